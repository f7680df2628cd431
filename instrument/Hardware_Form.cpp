#include "instrument/Hardware_Form.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/Receiver.h"
#include "foundation/VSWR.h"
#include "core/Global.h"
#include "toolkit/KeyPad.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Runs the numeric keypad from value; its value counts whether the entry was
// accepted or not (a cancelled entry gives the starting value back).
double enterOnKeyPad(double value, const char* units, const char* caption)
{
    Gp_NumericKeyPad->setValue(value);
    Gp_NumericKeyPad->setUnits(units);
    Gp_NumericKeyPad->setCap(caption);
    Gp_NumericKeyPad->exec();
    return Gp_NumericKeyPad->getValue();
}

// The service panel drives the hardware by hand and shows each answer as it
// comes; no screen or menu opens it. Only the request itself is allowed to
// wait: the keypad's and the processed events' nested loops are not.
template <class Request>
void ask(Request request)
{
    CLIENT_BlockingAllowed panel("the hardware service panel shows each answer at once");
    request();
}

}  // namespace

Hardware_From::Hardware_From(QWidget* parent, const char* name)
    : frm_Hardware(parent, name, Qt::Window | Qt::FramelessWindowHint)
{
    ReadingTimer.setSingleShot(true);
    connect(&ReadingTimer, &QTimer::timeout, this, &Hardware_From::GetReadings);
    ReadingTimer.start(250);
}

void Hardware_From::GetReadings()
{
    if (chk_RSSI->isChecked()) {
        ask([&] { Gp_Receiver->GetRSSI(&RSSI); });
        lbl_RSSI->setText(QString::asprintf("%.1f", RSSI));
    }
    if (chk_FWD->isChecked()) {
        ask([&] { Gp_VSWR->GetFwdPwr(&FwdPower); });
        lbl_FWD_Power->setText(QString::asprintf("%.1f dBm", FwdPower));
    }
    ReadingTimer.start(200);
}

void Hardware_From::btn_SetF1_Clicked()
{
    ask([&] { Gp_Generator->GetFrequency(1, &F1); });
    F1 = enterOnKeyPad(F1, "MHz", "Set  Feqency");
    ask([&] { Gp_Generator->SetFreq(1, F1); });
    ask([&] { Gp_Generator->GetFrequency(1, &F1); });
    btn_F1->setText(QString::asprintf("F1 = %.1f MHz", F1));
}

void Hardware_From::btn_SetF2_Clicked()
{
    F2 = enterOnKeyPad(F2, "MHz", "Set  Feqency");
    ask([&] { Gp_Generator->SetFreq(2, F2); });
    ask([&] { Gp_Generator->GetFrequency(2, &F2); });
    btn_F2->setText(QString::asprintf("F2 = %.1f MHz", F2));
}

void Hardware_From::btn_SetRxFreq_Clicked()
{
    ask([&] { Gp_Receiver->GetFrequency(&RxFreq); });
    RxFreq = enterOnKeyPad(RxFreq, "MHz", "Set Rx Frequency");
    ask([&] { Gp_Receiver->SetFrequency(RxFreq); });
    ask([&] { Gp_Receiver->GetFrequency(&RxFreq); });
    btn_Rx_Freq->setText(QString::asprintf("Rx Freq = %.1f MHz", RxFreq));
}

// The tones' switches go out only while no measurement holds the slot: on
// and off through the helpers of what is not a run.
void Hardware_From::switchTones(unsigned switches, bool on)
{
    if (on)
        ask([&] { MEAS_IdleSwitchOn(Gp_Generator, switches); });
    else
        ask([&] { MEAS_SendIdleOff(Gp_Generator, switches); });
}

void Hardware_From::chk_F1_OnOff_Changed() { switchTones(GEN_Tone1, chk_F1_OnOff->isChecked()); }

void Hardware_From::chk_F2_OnOff_Changed() { switchTones(GEN_Tone2, chk_F2_OnOff->isChecked()); }

void Hardware_From::chk_TxOnOff_Changed(int) { switchTones(GEN_Tones, chk_TX_OnOff->isChecked()); }

void Hardware_From::btn_SetTxPower()
{
    ReadingTimer.stop();
    QApplication::processEvents();
    chk_TX_OnOff->setChecked(false);
    TxPower = enterOnKeyPad(TxPower, "dBm", "Set Tx Power Per Channel");
    btn_TxPower->setText(QString::asprintf("Tx P = %.1f dBm/CH", TxPower));
    double achieved = 0.0;
    ask([&] { Gp_Generator->DoLevelPower(1, TxPower, &achieved, false); });
    btn_P1->setText(QString::asprintf("P1 = %.2f dBm", achieved));
    QApplication::processEvents();
    ask([&] { Gp_Generator->DoLevelPower(2, TxPower, &achieved, false); });
    btn_P2->setText(QString::asprintf("P2 = %.2fdBm", achieved));
    QApplication::processEvents();
    ReadingTimer.start(200);
}

void Hardware_From::btn_Exit_Clicked()
{
    close();
}
