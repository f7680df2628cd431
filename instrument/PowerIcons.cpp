#include "instrument/PowerIcons.h"

#include "foundation/D-SmartBattery.h"
#include "instrument/Hardware.h"
#include "foundation/PAC9540B.h"
#include "foundation/Status.h"
#include "foundation/PimTestPoint.h"
#include "platform/DevicePath.h"
#include "core/Global.h"
#include "toolkit/MessageBoxes.h"

#include <QPainter>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const BatteryBus = "/dev/i2c/0";
const char* const OnlineFile = "/sys/class/power_supply/qel-ac-charge/online";

}  // namespace

// ---- Battery ----------------------------------------------------------------

Batt_Icon::Batt_Icon(QWidget* parent, const char* name)
    : IconBase(parent, name)
{
    PAC9540B_SetMultiplexer(BatteryBus, 4);
}

void Batt_Icon::Update()
{
    Charge = D_SBATT_ReadChargePercent(BatteryBus, D_SBATT_Address);
    STATUS_BattCharge = Charge;
    repaint();
}

QColor Batt_Icon::ChargeColor(int charge)
{
    if (charge <= 19)
        return QColor(255, 0, 0);
    if (charge <= 39)
        return QColor(255, 255, 0);
    return QColor(0, 255, 0);
}

void Batt_Icon::paintEvent(QPaintEvent*)
{
    ICON_Paint(this, [this](QPainter& p) {
        if (Charge < 0)
            return;
        const int W = width() - 1, H = height() - 1;
        const QColor color = ChargeColor(Charge);
        p.setPen(QPen(color, 1));
        // Body, then the terminal on top.
        p.drawLine(0, H, W, H);
        p.drawLine(W, H, W, 5);
        p.drawLine(0, H, 0, 5);
        p.drawLine(0, 5, W, 5);
        p.drawLine(7, 0, W - 7, 0);
        p.drawLine(7, 0, 7, 5);
        p.drawLine(W - 7, 0, W - 7, 5);
        // Level: a full battery fills from the body's top line down.
        const int top = H - (Charge * (H - 5)) / 100;
        p.fillRect(0, top, W, H - top + 1, color);
    });
}

// ---- Line power -------------------------------------------------------------

LinePower_Icon::LinePower_Icon(QWidget* parent, const char* name)
    : QWidget(parent)
{
    ICON_Setup(this, name);
}

int LinePower_Icon::SYSFS_GetMainStatus(int* onLinePower)
{
    int fd = ::open(platform::devicePath(OnlineFile).c_str(), O_RDONLY);
    if (fd < 0) {
        // The trace names the file without its leading "/".
        printf("Error Opening: %s\n", OnlineFile + 1);
        return -1;
    }
    char first = 0;
    ssize_t n = ::read(fd, &first, 1);
    ::close(fd);
    // The supply's online line reads 0 while line power is present.
    *onLinePower = (n == 1 && first == '0') ? 1 : 0;
    return 0;
}

int LinePower_Icon::SYSFS_GetChargingStatus(int*)
{
    return 0;
}

void LinePower_Icon::Update()
{
    SYSFS_GetMainStatus(&OnLinePower);
    repaint();
}

void LinePower_Icon::paintEvent(QPaintEvent*)
{
    ICON_Paint(this, [this](QPainter& p) {
        p.setPen(QColor(0, 255, 0));
        p.setFont(ICON_Font(24));
        if (OnLinePower == 1)
            p.drawText(0, height() - 8, "~AC");
        if (Charging == 1)
            p.drawText(55, height() - 8, "->");
    });
}

// ---- PA temperature ---------------------------------------------------------

PA_Temp_Icon::PA_Temp_Icon(QWidget* parent, const char* name)
    : QWidget(parent)
{
    ICON_Setup(this, name);
}

QColor PA_Temp_Icon::TemperatureColor(double temperature, bool shutDownAlarm)
{
    if (temperature > 60.0 || shutDownAlarm)
        return QColor(255, 0, 0);
    if (temperature > 50.0)
        return QColor(255, 255, 0);
    return QColor(0, 255, 0);
}

// The poll runs on a worker of its own; a tick while one is under way is
// skipped, and the icon shows the last value until the poll comes back.
void PA_Temp_Icon::Update()
{
    STATUS_PollInBackground(this, [this] {
        ShowPoll();
        emit PollShown();
    });
}

// The flags change before a box is shown: the box's event loop keeps the
// bar's timer running, and a nested poll then finds the edge already taken
// and does not open the same box again.
void PA_Temp_Icon::ShowPoll()
{
    Temperature = STATUS_PAsTemp;
    const bool alarm = STATUS_PAsTempShutDown_Alarm;
    if (Gp_Hardware->PATempMonitor == 0)
        return;
    repaint();

    const bool risen = alarm && !LastShutDownAlarm;
    LastShutDownAlarm = alarm;
    if (risen)
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!");

    const bool hotAtPower = HotPowerCheck && Temperature >= HotTempLimit && Gp_LastPIMTestPoint->TargetTxPower > HotPowerLimit;
    if (!hotAtPower) {
        HotPowerExceeded = false;
    } else if (!HotPowerExceeded) {
        HotPowerExceeded = true;
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!");
    }
}

void PA_Temp_Icon::paintEvent(QPaintEvent*)
{
    ICON_Paint(this, [this](QPainter& p) {
        if (Gp_Hardware->PATempMonitor != 1)
            return;
        p.setPen(TemperatureColor(Temperature, STATUS_PAsTempShutDown_Alarm));
        p.setFont(ICON_Font(24));
        p.drawText(0, height() - 8, QString::number(Temperature, 'g', 2) + "c");
    });
}
