/*
 * Shows a full-screen PIM and return-loss meter driven by a small state machine. show() posts the
 * set-up, puts the window up and then stays inside RunLoop(), whose timer handler acts on State
 * and re-arms itself. The button slots only store a new State and wake that timer, so the work
 * happens in the handler. TxFlag and BlinkPhase carry the result on to the labels and to the frame
 * that paintEvent() draws.
 */
#include "measure/pim/PIM_RLOSS_2_Form.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "instrument/Meter3Range.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "toolkit/FormTools.h"
#include "toolkit/MyLable.h"

#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

QPalette colourPalette(const QColor& colour)
{
    QPalette pal;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Black goes into every role first, then the text roles get the colour; the other order
        // would wipe them out again.
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            pal.setColor(group, QPalette::ColorRole(role), Qt::black);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(group, role, colour);
    }
    return pal;
}

}  // namespace

PIM_RLOSS_2_Form::PIM_RLOSS_2_Form(QWidget* parent, const char* name, unsigned)
    : frm_LiveIM(parent, name, Qt::Window | Qt::FramelessWindowHint)
{
    setFixedSize(800, 600);
    RedPalette = colourPalette(QColor(255, 0, 0));
    GreenPalette = colourPalette(QColor(0, 255, 0));
    FORM_BlankCursor(this, true);

    // Meter and ValueLabel have no value before this call, which creates both as children of the
    // form.
    PIM_RLOSS_From::BuildMeter(this, QRect(0, 0, 160, 480), QRect(170, 10, 440, 140), &Meter, &ValueLabel);
}

void PIM_RLOSS_2_Form::setState(int state)
{
    State = state;
    // Outside RunLoop() tick_ is null and the state is only stored. Inside it, start(0) replaces
    // the wait in progress, so a press need not sit out the rest of the 350 ms.
    if (tick_)
        tick_->start(0);
}

void PIM_RLOSS_2_Form::show()
{
    PimTestPoint* t = Gp_LastPIMTestPoint;
    PIMValue = 0;
    RLossValue = 0;
    // The set-up goes out on the HardwareQueue (not while a measurement
    // holds the slot); the frequencies read back are shown when it comes
    // back.
    MEAS_PostIdle(
        [] {
            PIM_RLOSS_From::sendTones();
            PIM_RLOSS_From::tuneReceiver();
        },
        this, [this] { UpdateScreenParameters(); });
    Meter->PassLevel = t->PassIMLevel;
    Meter->FailLevel = t->MargIMLevel;
    UpdateScreenParameters();
    // Qualified, because a plain show() would call this method again.
    QWidget::show();
    State = 5;
    // Blocks here, still handling events, until state 2 quits the loop; only then does the form
    // close.
    RunLoop();
    close();
}

void PIM_RLOSS_2_Form::RunLoop()
{
    // The states are served by a timer in an event loop of the loop's own:
    // a simulated reading every 350 ms in state 1, at once on a new state.
    QEventLoop loop;
    QTimer tick;
    Generator* generator = Gp_Generator;
    auto generatorOff = [generator] { MEAS_IdleOff(generator); };
    tick.setSingleShot(true);
    double deadline = DTOOL_MonotonicSeconds();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        switch (State) {
        case 1:
            if (DTOOL_MonotonicSeconds() < deadline) {
                // The wait is cut to whole milliseconds, so the timer can fire just short of the
                // deadline. With 0.4 ms left the product truncates to 0, and max() makes it a 1 ms
                // wait.
                tick.start(std::max(1, int((deadline - DTOOL_MonotonicSeconds()) * 1000)));
                return;
            }
            PIMValue += 0.5;
            RLossValue -= 0.5;
            std::printf("Run State\n");
            UpdateScreenResults();
            UpdateIndicators();
            // Counted from the end of the update, so the time spent on the screen adds to the 350
            // ms.
            deadline = DTOOL_MonotonicSeconds() + 0.35;
            break;
        case 2:
            generatorOff();
            if (Gp_Buzzer)
                Gp_Buzzer->TurnOff();
            TxFlag = 0;
            // Returning without re-arming the timer leaves nothing pending when the loop ends.
            loop.quit();
            return;
        case 3:
            // Only the display changes to on here; no command goes to the generator.
            TxFlag = 1;
            UpdateScreenResults();
            UpdateIndicators();
            deadline = DTOOL_MonotonicSeconds();  // a new state is read at once
            State = 1;
            break;
        case 4:
            generatorOff();
            TxFlag = 0;
            UpdateScreenResults();
            UpdateIndicators();
            deadline = DTOOL_MonotonicSeconds();
            State = 1;
            break;
        case 5:
            deadline = DTOOL_MonotonicSeconds();
            btn_Off->hide();
            btn_On->show();
            State = 1;
            break;
        default:
            // Idle until a button changes the state.
            return;
        }
        // A deadline already reached gives 1 ms, and one just set 0.35 s ahead gives about 349 ms.
        tick.start(State == 1 ? std::max(1, int((deadline - DTOOL_MonotonicSeconds()) * 1000)) : 0);
    });
    tick_ = &tick;
    tick.start(0);
    loop.exec();
    // tick is a local, so the pointer must be cleared before it goes out of scope, or a later
    // setState() would use a dead timer.
    tick_ = nullptr;
}

void PIM_RLOSS_2_Form::UpdateScreenResults()
{
    Meter->SetValue(PIMValue, 1);
    lbl_RLoss->setText(TxFlag == 1 ? QString::asprintf("Return Loss = %.1f dB", RLossValue)
                                   : QString("Return Loss = --.- dB"));
}

void PIM_RLOSS_2_Form::UpdateIndicators()
{
    // Each call flips the phase, so the blinking follows the calls and has no timer of its own.
    BlinkPhase = BlinkPhase ? 0 : 1;
    if (TxFlag == 1) {
        lbl_RF_Sate->setPalette(GreenPalette);
        lbl_RF_Sate->setText(BlinkPhase ? "TX ON" : "");
    } else {
        lbl_RF_Sate->setPalette(RedPalette);
        lbl_RF_Sate->setText(BlinkPhase ? " TX OFF" : "TX OFF");
    }
    // The frame turns red in the same phase that shows "TX ON"; update() only schedules the
    // repaint that reads this flag.
    frameRed_ = TxFlag == 1 && BlinkPhase;
    update();
}

void PIM_RLOSS_2_Form::UpdateScreenParameters()
{
    const PimTestPoint* t = Gp_LastPIMTestPoint;
    // A target of 43 with NeedCal set reads "*43.0 dBm", on both power buttons.
    const QString power = QString(t->NeedCal ? "*" : "") + QString::asprintf("%.1f dBm", t->TargetTxPower);
    btn_P1->setText(power);
    btn_P2->setText(power);
    btn_F1->setText(QString::asprintf("%.1f MHz", t->F1));
    btn_F2->setText(QString::asprintf("%.1f MHz", t->F2));
    btn_IM->setText(QString::asprintf("IM%d @ %.1f MHz", t->IM, t->IMFrequency));
    btn_IM->setPalette(Gp_Receiver->FrequencyInRange(t->IMFrequency) == 1 ? GreenPalette : RedPalette);
}

void PIM_RLOSS_2_Form::paintEvent(QPaintEvent* event)
{
    frm_LiveIM::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(frameRed_ ? QColor(255, 0, 0) : QColor(255, 255, 255), 4));
    p.drawRect(167, 8, 445, 275);
}

void PIM_RLOSS_2_Form::btn_Exit_Clicked() { setState(2); }

void PIM_RLOSS_2_Form::btn_On_Clicked()
{
    btn_On->hide();
    btn_Off->show();
    setState(3);
}

void PIM_RLOSS_2_Form::btn_Off_Clicked()
{
    btn_Off->hide();
    btn_On->show();
    setState(4);
}

// The setting buttons lead to states the loop does not handle.
void PIM_RLOSS_2_Form::SetF1() { setState(6); }
// In such a state the timer is not re-armed, so the readings stand still until On, Off or Exit
// sets a handled one.
void PIM_RLOSS_2_Form::SetF2() { setState(7); }
void PIM_RLOSS_2_Form::SetP1() { setState(8); }
void PIM_RLOSS_2_Form::SetP2() { setState(9); }
void PIM_RLOSS_2_Form::SetIM() { setState(10); }
void PIM_RLOSS_2_Form::LoadSaveSetting() {}
void PIM_RLOSS_2_Form::RecoredReading() {}
void PIM_RLOSS_2_Form::btn_Report_Clicked() {}
