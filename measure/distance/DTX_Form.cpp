// The distance screen itself: construction, showing and leaving, the buttons,
// the graph refresh and recording into the report. The state file's sections
// are the engine's (DTX_EngineState.cpp).
// The flows of the two measurement halves are in DTX_Measure.cpp, the remote
// side in DTX_Remote.cpp; the measurement itself is the engine's
// (DTX_Engine.h).
#include "measure/distance/DTX_Form.h"

#include "core/ActiveWindow.h"
#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/LoadSaveSetting.h"
#include "foundation/Buzzer.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "instrument/IconBar.h"
#include "measure/distance/DTX_Graph.h"
#include "measure/distance/DistanceFormTools.h"
#include "measure/distance/ReflectionSweep.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "reportui/RecordFlow.h"
#include "reportui/ReportManeger_Form.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSignalBlocker>

#include <cstdio>

std::function<void(QWidget*)> DTX_Form::OpenReportMenuHook;

DTX_Form::DTX_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_DTX(parent, name, Qt::Window | Qt::FramelessWindowHint)
    , Remote(Engine,
             DTX_Remote::View{this, [this] { UpdateScreen(); }, [this] { UpdateGraph(); }, [this] { ClearGraph(); },
                              [this] { btn_Exit_Clicked(); },
                              [this](const std::string& label, const std::string& comment) {
                                  return record(label, comment);
                              }})
    , boxes_(this, Engine, [this] { Engine.Cancel(); })
{
    FORM_BlankCursor(this, true);
    DistanceGraph = new DTX_Graph(this, "Graph1");
    DistanceGraph->setGeometry(5, 45, 625, 500);
    connect(DistanceGraph, &DTX_Graph::ConfigXAxis, this, &DTX_Form::ConfigX_Axis);
    connect(DistanceGraph, &DTX_Graph::ConfigPIMAxis, this, &DTX_Form::ConfigPIM_Y_Axis);
    FORM_BlankCursor(DistanceGraph, true);
    btn_StartPlot->hide();
    btn_StopPlot->hide();
    btn_ReportPlot->hide();
    PIC_RF_On->hide();
    Engine.TransmitCheck = DTX_Remote::TransmitCheck;
    connectView();
    Engine.RemoteChanged = [this] { UpdateScreen(); };
    // The held result (the engines' base): measured with its run's copy of
    // its inputs; its data goes from the graph when a measurement's first
    // reading replaces it or a change of those inputs withdraws it.
    Engine.MeasuredWith = [this] { return Engine.MeasuredText(Gp_Receiver); };
    Engine.OnResultReplaced = [this] { UpdateScreen(); };
    Engine.OnResultWithdrawn = [this] { UpdateScreen(); };
    Engine.OnOffUnconfirmed = [this] { boxes_.ShowMayBeOn(Engine.Calibrates()); };
}

DTX_Form::~DTX_Form()
{
    // Whatever the screen started ends: a flow, a start waiting for the
    // slot, the run under way (at its next point). The jobs handed to the
    // hardware queue use the devices, which may go after the screen.
    if (const HardwareQueue::Ticket ended = Engine.EndFlow())
        lastTicket_ = ended;
    boxes_.Drop();
    Engine.End();
    HardwareQueue::Instance().WaitFor(lastTicket_);
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    if (GLOBAL_RemoteHooks.dtxScreen == this) {
        RemoteHooks& h = GLOBAL_RemoteHooks;
        h.dtxScreen = nullptr;
        h.dtxBusy = nullptr;
        h.dtxShow = nullptr;
        h.dtxSet = nullptr;
        h.dtxGet = nullptr;
        h.dtxGetData = nullptr;
    }
}

void DTX_Form::warn(const char* caption, const char* text)
{
    MSGBOX_Tell(MsgBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text));
}

// ---- Showing and leaving -------------------------------------------------------

void DTX_Form::show()
{
    AttachIconBar();
    // The units and the halves' switches are read under the lock (Change
    // takes it): SCPI and JSON clients change them.
    Engine.Change([this] { Engine.Settings.Distance_Units = SavedSettings.DistanceUnits == 2 ? 1 : 2; });
    bool dtp, dtf;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        dtp = Engine.Settings.DTP_Active;
        dtf = Engine.Settings.DTF_Active;
    }
    chk_DTP_Active->setChecked(dtp);
    chk_DTF_Active->setChecked(dtf);
    if (const PimTestPoint* tp = Gp_LastPIMTestPoint) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DistanceGraph->PIMTrace->Limit2 = tp->PassIMLevel;
        DistanceGraph->PIMTrace->Limit1 = tp->MargIMLevel;
    }
    UpdateScreen();
    QWidget::show();
    GLOBAL_SetActiveWindow(ActiveWindow::DTX);
    if (Engine.CalLoadedFromFile.exchange(false)) {
        warn("Saved Cal",
             "You are using previously saved Calibration DATA.\nAccuracy of measurement may be affected.\n"
             "For better accuracy recalibrate!!!");
    }
}

int DTX_Form::AttachIconBar()
{
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "Tavexo", "Tavexo");
    return 0;
}

int DTX_Form::DetachIconBar()
{
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    return 0;
}

void DTX_Form::stopRun()
{
    // The flow's continuations go with it; the boxes it showed stay until
    // answered, and answer nothing.
    boxes_.Drop();
    if (const HardwareQueue::Ticket ended = Engine.EndFlow([this] { UpdateScreen(); }))
        lastTicket_ = ended;
}

void DTX_Form::btn_Exit_Clicked()
{
    stopRun();
    DetachIconBar();
    hide();
    GLOBAL_LeaveActiveWindow(ActiveWindow::DTX);
}

// ---- Refreshing ------------------------------------------------------------------

void DTX_Form::UpdateButtons()
{
    bool calibrated, result, rfOn, leftOn;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        calibrated = DTP_Calibrated || DTF_Calibrated;
        result = Engine.PimResult() || Engine.FaultResult();
        // On for a run of this screen's, or maybe on after whatever run or
        // way out of any screen could not have its switch-off confirmed.
        RF_On = (Engine.Running() && RF_On) || MEAS_TxMayBeOn();
        rfOn = RF_On;
        leftOn = Engine.OffLeftOn();
    }
    // While the transmitter may still be on and no run goes on, Stop (the
    // retry of the switch-off) takes Start's place, where it lies under it.
    btn_StartPlot->setVisible(calibrated && !leftOn);
    btn_StopPlot->setVisible(calibrated || rfOn);
    btn_ReportPlot->setVisible(result);
    PIC_RF_On->setVisible(rfOn);
}

void DTX_Form::UpdateScreen()
{
    UpdateButtons();
    UpdateGraph();
    double power;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        power = Engine.Settings.DTP_TxPowerLevel;
    }
    btn_P->setText(QString::asprintf("P: %.1f dBm", power));
}

void DTX_Form::btn_Stop_Clicked()
{
    if (!Engine.OffLeftOn() || Engine.Holding())
        return;
    // RF ON, the buttons and the result follow the transmitter's state.
    lastTicket_ = Engine.StopThenOff(Gp_Generator, GEN_Tones, this, [this] { UpdateScreen(); });
}

void DTX_Form::chk_DTP_Changed()
{
    const bool on = chk_DTP_Active->isChecked();
    // Refused while a run is under way: the box shows the setting again.
    if (!Engine.Change([this, on] { Engine.Settings.DTP_Active = on; })) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const QSignalBlocker quiet(chk_DTP_Active);
        chk_DTP_Active->setChecked(Engine.Settings.DTP_Active);
    }
    UpdateScreen();
}

void DTX_Form::chk_DTF_Changed()
{
    const bool on = chk_DTF_Active->isChecked();
    // Refused while a run is under way: the box shows the setting again.
    if (!Engine.Change([this, on] { Engine.Settings.DTF_Active = on; })) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const QSignalBlocker quiet(chk_DTF_Active);
        chk_DTF_Active->setChecked(Engine.Settings.DTF_Active);
    }
    UpdateScreen();
}

int DTX_Form::UpdateGraph()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const PimTestPoint* tp = Gp_LastPIMTestPoint;
        // Data is shown against the power it was measured at.
        const double P = Engine.ShownPower();
        const bool dBc = tp && tp->Units == 0;
        DTX_Graph* g = DistanceGraph;
        g->PIMTrace->clear();
        g->RLossTrace->clear();
        g->ShowPIM = Engine.Settings.DTP_Active;
        g->ShowRLoss = Engine.Settings.DTF_Active;
        g->ShowAntenna = Engine.Settings.DisplayAntenna;
        g->PIMUnits = dBc ? 0 : 1;
        const double pass = tp ? tp->PassIMLevel : -97.0;
        const double fail = tp ? tp->MargIMLevel : -77.0;
        const double shift = dBc ? DTOOL_RoundToFloat(P) : 0.0;
        if (Engine.Settings.DTP_Active) {
            g->PIMTrace->Limit2 = pass - shift;
            g->PIMTrace->Limit1 = fail - shift;
            g->PIMTrace->YUnits = dBc ? "dBc" : "dBm";
            g->SetYScale(1, -140.0 - shift, -60.0 - shift);
        }
        // Data is drawn only as a result: with the transmitter known off.
        if (Engine.PimResult()) {
            for (int i = 0; i < DTP_DistanceData.NumberOfPoints; ++i) {
                const Point_Distance& p = DTP_DistanceData.Points[i];
                g->PIMTrace->append(new DPoint(p.GetDistance(Engine.Settings.Distance_Units),
                                               DTX_Engine::ShownPimLevel(p.Value, dBc, P)));
            }
        }
        if (Engine.FaultResult()) {
            // What is drawn is held to the plot's range; the engine's data
            // stay as measured, whatever refresh ran.
            const double low = -(g->Y2Min + 0.25);
            const double high = -g->Y2Max;
            for (int i = 0; i < DTF_DistanceData.NumberOfPoints; ++i) {
                const Point_Distance& p = DTF_DistanceData.Points[i];
                double value = p.Value;
                if (value < low)
                    value = low;
                if (value > high)
                    value = high;
                g->RLossTrace->append(new DPoint(p.GetDistance(Engine.Settings.Distance_Units), -value));
            }
        }
        const double scale = Engine.Settings.Distance_Units == DIST_Meters ? 1.0 : DTOOL_FeetPerMetre;
        g->SetXScale(Engine.Settings.Graph_StartDistance * scale, Engine.Settings.Graph_EndDistance * scale);
        g->SetDistanceUnits(Engine.Settings.Distance_Units == DIST_Meters ? 1 : 0);
        if (Engine.Settings.DisplayAntenna)
            g->AntennaPosition = Engine.Settings.AntennaDistance * scale;
    }
    DistanceGraph->Paint(QString());
    return 0;
}

void DTX_Form::ClearGraph()
{
    DistanceGraph->Clear();
}

// ---- Buttons ----------------------------------------------------------------------

void DTX_Form::btn_SetP_Clicked()
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    pad->setCap("Tx power Level");
    pad->SetPrompt("Tx Power");
    pad->setUnits("dBm");
    pad->SetLimits(20.0, 46.0);
    pad->setValue(Engine.Settings.DTP_TxPowerLevel);
    if (pad->exec() != 1)
        return;
    const double v = pad->getValue();
    if (!DTX_Settings::PowerAllowed(v))
        return;
    if (!Engine.Change([this, v] { Engine.Settings.DTP_TxPowerLevel = v; })) {
        std::printf("DTX_Form::btn_SetP_Clicked(): refused, a distance sweep is running\n");
        return;
    }
    btn_P->setText(QString::asprintf("P: %.1f dBm", v));
}

void DTX_Form::btn_LoadSaveSetting_Clicked()
{
    stopRun();
    STATE_LoadSaveSetting({}, true, [this] { show(); });
}

void DTX_Form::btn_OpenReportMenu_Clicked()
{
    stopRun();
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    if (OpenReportMenuHook) {
        OpenReportMenuHook(this);
        return;
    }
    ReportManeger_Form manager(this, "Report Maneger", 1);
    manager.exec();
}

void DTX_Form::ConfigPIM_Y_Axis()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    ConfigScale3Range_Form dialog(this, "ConfigPimSCale", true);
    dialog.PassLimit = tp->PassIMLevel;
    dialog.FailLimit = tp->MargIMLevel;
    dialog.DefaultPassLimit = -97.0;
    dialog.DefaultFailLimit = -77.0;
    dialog.DefaultUnits = 0;
    dialog.DisplayUnits = tp->Units;
    dialog.TxPower = DTOOL_RoundToFloat(tp->TargetTxPower);
    dialog.BuzzerEnabled = tp->BuzzerOn;
    dialog.Update();
    if (dialog.exec() == 0)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        tp->SetLimits(dialog.PassLimit, dialog.FailLimit);
        DistanceGraph->PIMTrace->Limit2 = dialog.PassLimit;
        DistanceGraph->PIMTrace->Limit1 = dialog.FailLimit;
        tp->Units = dialog.DisplayUnits;
        tp->SetBuzzer(dialog.BuzzerEnabled != 0);
        if (Gp_Buzzer)
            Gp_Buzzer->Mute = dialog.BuzzerEnabled == 0;
    }
    UpdateScreen();
}

// ---- Recording ----------------------------------------------------------------------

int DTX_Form::record(const std::string& label, const std::string& comment)
{
    return RPTUI_StoreRecord(DistanceGraph, [&](const std::string& file) {
        return Engine.AddRecord(label, comment, file, DistanceGraph->Y2Min, DistanceGraph->Y2Max);
    });
}

void DTX_Form::btn_RecoredReading_Clicked()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    RPTUI_RecordReading(DistanceGraph, [this](const std::string& label, const std::string& comment, const std::string& file) {
        return Engine.AddRecord(label.substr(0, 259), comment.substr(0, 259), file, DistanceGraph->Y2Min,
                                DistanceGraph->Y2Max);
    });
}
