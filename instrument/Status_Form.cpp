/*
 * Shows battery charge, PA temperatures, PLL locks and supply voltage, and sets the LCD
 * brightness. exec() fills the battery label from the value last published, posts the slower
 * readings to the hardware queue and then enters the dialog's event loop. The queued job writes to
 * a shared record, and its completion copies that record into the members and labels. The
 * brightness slider takes a separate path, straight to the backlight file.
 */
#include "instrument/Status_Form.h"

#include "instrument/GPSData_Form.h"
#include "instrument/Hardware.h"
#include "foundation/HardwareQueue.h"
#include "foundation/Status.h"
#include "platform/DevicePath.h"
#include "core/Global.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <QSpinBox>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Just the value 1 counts as locked; a state that stays at its initial 0 reads "Not Locked !!!".
QString lockText(char locked)
{
    return locked == 1 ? "Locked" : "Not Locked !!!";
}

}  // namespace

Status_Form::Status_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : StatusForm(parent, name, true, fl)
{
    lbl_4_2_2_2->hide();
    lbl_Alarms->hide();
    FORM_BlankCursor(this, true);
    FORM_IgnoreEscape(this);
}

int Status_Form::exec()
{
    // Read once and captured by both lambdas below, so the labels hidden, the temperatures read
    // and the texts filled in agree.
    const bool monitored = Gp_Hardware->PATempMonitor == 1;
    if (!monitored) {
        for (QLabel* l : {lbl_PA1_Temp, lbl_PA2_Temp, lbl_2, lbl_3})
            l->hide();
    }
    const double charge = STATUS_BattCharge;
    // STATUS_BattCharge carries the battery read's error codes as negative values: -1 when the bus
    // cannot be opened, -2 when the read failed.
    if (charge < 0)
        lbl_BattCharge->setText("No Batt");
    else
        lbl_BattCharge->setText(QString::number(charge, 'g', 4) + " %");

    // The readings come from the hardware queue: the screen opens at once
    // with its placeholders, and the labels fill when the answers are in.
    struct Readings {
        double pa1 = 0.0, pa2 = 0.0, volts = 0.0;
        char tx1 = 0, tx2 = 0, rx = 0;
    };
    // Shared ownership keeps the record alive until both lambdas are done with it, even after
    // exec() has returned. The first lambda uses no member or widget of the form, since it does
    // not run on the GUI thread.
    auto read = std::make_shared<Readings>();
    HardwareQueue::Instance().Post(
        [read, monitored] {
            if (monitored) {
                STATUS_GetPATemp(1, &read->pa1);
                STATUS_GetPATemp(2, &read->pa2);
            }
            STATUS_GetPLLState(&read->tx1, &read->tx2, &read->rx);
            STATUS_GetPsVoltage(&read->volts);
        },
        this,
        [this, read, monitored] {
            if (monitored) {
                PA1Temp = read->pa1;
                PA2Temp = read->pa2;
                lbl_PA1_Temp->setText(QString::number(PA1Temp, 'g', 4) + " c");
                lbl_PA2_Temp->setText(QString::number(PA2Temp, 'g', 4) + " c");
            }
            Tx1Locked = read->tx1;
            Tx2Locked = read->tx2;
            RxLocked = read->rx;
            lbl_TX1_PLL->setText(lockText(Tx1Locked));
            lbl_TX2_PLL->setText(lockText(Tx2Locked));
            lbl_RxPLL->setText(lockText(RxLocked));
            Voltage = read->volts;
            lbl_Voltage->setText(QString::number(Voltage, 'g', 4) + " Vdc");
            // Set last, when the members and labels hold the new readings.
            ReadingsShown = true;
        });
    // Blocks until the dialog closes, so the job has to be posted before it.
    return StatusForm::exec();
}

void Status_Form::slid_BrightnessChanged()
{
    printf("New Slider Value %d\n", slid_Brightness->value());
    SetLCD_Brightness(slid_Brightness->value());
}

void Status_Form::GPS_Status_Clicked()
{
    GPSData_Form gps;
    gps.exec();
}

int SetLCD_Brightness(int percent)
{
    const std::string path = platform::devicePath("/sys/class/backlight/qel-pwm-backlight/brightness");
    // Never created: a missing file means there is no backlight control.
    // Truncated, so a plain stand-in file holds only the last value.
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) {
        printf("Error Opening LCD Brightness Control. Setting Brighness To %d\n", percent);
        return -1;
    }
    // The number is written as plain decimal text without scaling or a line end: 70 becomes "70".
    const std::string text = std::to_string(percent);
    const ssize_t written = write(fd, text.data(), text.size());
    // Closed before the result is judged, so the descriptor is released after a short write too.
    // An error reported only on closing also counts as a failed write.
    const bool closed = close(fd) == 0;
    if (written != ssize_t(text.size()) || !closed) {
        printf("Error Writing LCD Brightness Control. Setting Brighness To %d\n", percent);
        return -1;
    }
    return 0;
}

int LCD_GetBrightness(int*)
{
    return 0;
}
