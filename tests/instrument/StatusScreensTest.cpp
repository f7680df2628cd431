// The status and alarms screen with readings from the simulator, the
// backlight file, and the GPS details dialog's texts.
#include "ScopedGlobal.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "SimReplies.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "instrument/GPSData_Form.h"
#include "foundation/Status.h"
#include "instrument/Status_Form.h"
#include "core/Global.h"
#include "instrument/IconBar.h"
#include "instrument/PowerIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>
#include <map>

namespace {

// Runs the real dialogs against a simulated hardware server and a scratch file tree, and compares
// the texts they end up showing. A modal exec() blocks, so a test first registers a handler with
// answerModal; the handler reads or operates the open dialog and then clicks its closing button,
// which lets exec() return. Battery charge and GPS location are set directly in the program's own
// state, while temperatures, locks and voltage come from simulator replies. This absolute path is
// looked up below the scratch root, so a test must write the file first if it needs the control to
// exist.
const char* const Backlight = "/sys/class/backlight/qel-pwm-backlight/brightness";

// Opens a status screen, reads every label's text and visibility once its
// readings are shown, and closes it with its exit button.
std::map<std::string, std::string> statusScreenTexts()
{
    std::map<std::string, std::string> texts;
    // The handler fills the map by reference while exec() below is blocking, so it has to be
    // registered before the form is run.
    answerModal("StatusForm", [&](QWidget* d) {
        // The readings arrive from the hardware queue after the screen shows.
        auto* screen = static_cast<Status_Form*>(d);
        // A timeout is recorded without leaving the handler, so the exit button is still clicked
        // and exec() can return.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->ReadingsShown; }, 15000));
        // Visibility is taken relative to the dialog, so "(hidden)" marks labels the form itself
        // hides, whatever text they hold.
        for (QLabel* l : d->findChildren<QLabel*>())
            texts[l->objectName().toStdString()] = l->isVisibleTo(d) ? l->text().toStdString() : "(hidden)";
        clickButton(d, "PushButton30");
    });
    Status_Form form;
    EXPECT_EQ(form.exec(), 1);
    return texts;
}

// Member order matters: root is built before the status bar that takes it, and destruction runs in
// reverse, so the bar goes first and the battery charge global is released last.
class StatusScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test body be skipped, so no test runs against a simulator
        // that did not start.
        ASSERT_TRUE(sim.ok()) << sim.why();
    }
    ScopedGlobal<std::atomic<double>> charge{STATUS_BattCharge, -1};
    TestRoot root;
    HwSim sim;
    TestStatusBar fixture{root};
};

}  // namespace

TEST_F(StatusScreen, ReadingsFromTheServer)
{
    // Replies are in thousandths: 51250 is shown as 51.25 and 48000 as 48, without trailing zeros.
    simReply(sim, "patemp[1]", "OK 51250\n");
    simReply(sim, "patemp[2]", "OK 48000\n");
    // 5 is binary 101, one bit per lock; the clear middle bit is what makes tone 1 read as not
    // locked.
    simReply(sim, "pllslocked", "OK 5\n");  // receiver and tone 2 locked
    simReply(sim, "supplyvoltage", "OK 27100\n");
    STATUS_BattCharge = 57;
    auto texts = statusScreenTexts();
    // Looking up a name the form does not have yields an empty string, so a renamed label fails
    // the comparison.
    EXPECT_EQ(texts["lbl_PA1_Temp"], "51.25 c");
    EXPECT_EQ(texts["lbl_PA2_Temp"], "48 c");
    EXPECT_EQ(texts["lbl_TX1_PLL"], "Not Locked !!!");
    EXPECT_EQ(texts["lbl_TX2_PLL"], "Locked");
    EXPECT_EQ(texts["lbl_RxPLL"], "Locked");
    EXPECT_EQ(texts["lbl_Voltage"], "27.1 Vdc");
    EXPECT_EQ(texts["lbl_BattCharge"], "57 %");
    EXPECT_EQ(texts["lbl_Alarms"], "(hidden)");
    EXPECT_EQ(texts["lbl_4_2_2_2"], "(hidden)");
}

TEST_F(StatusScreen, BatteryTexts)
{
    // Negative charges mean no battery, while 0 is a real reading; the cases sit on both sides of
    // that boundary.
    const std::pair<double, const char*> cases[] = {{-1, "No Batt"}, {-2, "No Batt"}, {0, "0 %"}, {100, "100 %"}};
    for (const auto& c : cases) {
        STATUS_BattCharge = c.first;
        EXPECT_EQ(statusScreenTexts()["lbl_BattCharge"], c.second) << c.first;
    }
}

TEST_F(StatusScreen, ServerGoneShowsZerosAndUnlocked)
{
    // The readings now fail, yet the screen must still finish its round: statusScreenTexts waits
    // for ReadingsShown in this case too.
    sim.stop();
    auto texts = statusScreenTexts();
    EXPECT_EQ(texts["lbl_PA1_Temp"], "0 c");
    EXPECT_EQ(texts["lbl_PA2_Temp"], "0 c");
    for (const char* pll : {"lbl_TX1_PLL", "lbl_TX2_PLL", "lbl_RxPLL"})
        EXPECT_EQ(texts[pll], "Not Locked !!!") << pll;
    EXPECT_EQ(texts["lbl_Voltage"], "0 Vdc");
}

// Does not use the fixture, because the status bar has to be built with 0 as its second argument.
TEST(StatusScreenUnmonitored, PARowsHiddenOthersInPlace)
{
    TestRoot root;
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    TestStatusBar fixture(root, 0);
    // Taken after the status bar is built, so that only requests made from here on are compared.
    size_t mark = sim.requests().size();
    auto texts = statusScreenTexts();
    for (const char* hidden : {"lbl_2", "lbl_3", "lbl_PA1_Temp", "lbl_PA2_Temp"})
        EXPECT_EQ(texts[hidden], "(hidden)") << hidden;
    EXPECT_EQ(texts["lbl_TX1_PLL"], "Locked");
    // The exact list shows that the temperatures are not even requested, rather than just hidden.
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"get:pllslocked\n", "get:supplyvoltage\n"}));
}

TEST_F(StatusScreen, BrightnessStepsWriteTheBacklightFile)
{
    root.write(Backlight, "100");
    Status_Form form;
    QSpinBox* spin = form.slid_Brightness;
    // The file holds 100, so 75 shows that the control does not take its starting value from the
    // file.
    EXPECT_EQ(spin->value(), 75);
    std::vector<std::string> written;
    // Steps of 5 from 75 reach 100 on the fifth; the sixth is held at the maximum and the file
    // keeps 100.
    for (int i = 0; i < 6; ++i) {
        spin->stepUp();
        written.push_back(root.read(Backlight));
    }
    EXPECT_EQ(written, (std::vector<std::string>{"80", "85", "90", "95", "100", "100"}));
    spin->setValue(40);
    EXPECT_EQ(root.read(Backlight), "40");
    // 10 is below the control's minimum, so it is raised to 25.
    spin->setValue(10);
    EXPECT_EQ(spin->value(), 25);
    EXPECT_EQ(Status_Form().slid_Brightness->value(), 75);  // a new opening starts at 75
}

TEST_F(StatusScreen, MissingBacklightFileIsNotCreated)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(SetLCD_Brightness(60), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error Opening LCD Brightness Control. Setting Brighness To 60"), std::string::npos);
    EXPECT_FALSE(root.exists(Backlight));
}

TEST(LinePowerIcon, MissingOnlineFileTracesItsPath)
{
    TestRoot root;  // holds no power-supply files
    LinePower_Icon icon;
    // Starts at 1 so that the last check can tell an untouched output from one cleared on failure.
    int flag = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(icon.SYSFS_GetMainStatus(&flag), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error Opening: sys/class/power_supply/qel-ac-charge/online\n");
    EXPECT_EQ(flag, 1);
}

TEST_F(StatusScreen, FailedBacklightWriteIsReported)
{
    // A control that takes no value: every write fails with "no space".
    root.write(Backlight, "");
    // The write above put a regular file at this place; it must go before a link can take its
    // name.
    ASSERT_EQ(::unlink(root.host(Backlight).c_str()), 0);
    // The link can be opened, so the failure comes from the write and not from the missing-file
    // branch.
    ASSERT_EQ(::symlink("/dev/full", root.host(Backlight).c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SetLCD_Brightness(60), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error Writing LCD Brightness Control"),
              std::string::npos);
}

TEST_F(StatusScreen, GpsButtonOpensTheGpsDetails)
{
    bool opened = false;
    answerModal("StatusForm", [&](QWidget* status) {
        // Registered before the click below, since that click opens the second modal dialog.
        answerModal("frm_GPSData", [&](QWidget* gps) {
            opened = true;
            clickButton(gps, "btn_OK");
            // Deferred to the event loop, so the outer screen is not closed from inside the inner
            // dialog's handler.
            QTimer::singleShot(0, [status] { clickButton(status, "PushButton30"); });
        });
        clickButton(status, "btn_GPS_Status");
    });
    Status_Form form;
    form.exec();
    EXPECT_TRUE(opened);
}

TEST_F(StatusScreen, GpsDetailsTexts)
{
    _GPS_Location_ never{};
    never.Status = GPS_STATUS_NO_DEVICE;
    _GPS_Location_ lost{};
    lost.Status = GPS_STATUS_NO_DEVICE;
    lost.HasFixed = 1;
    lost.Latitude = {48, 7.038, 'N'};
    lost.Longitude = {11, 31.0, 'E'};
    // In seconds: 150 is shown as 2.5 minutes, and only when the fix is lost; the locked copy
    // keeps the age but shows none.
    lost.Age = 150;
    lost.DisplayedFixTime = QDateTime(QDate(2024, 3, 1), QTime(14, 3, 7)).toSecsSinceEpoch();
    _GPS_Location_ locked = lost;
    locked.Status = GPS_STATUS_FIX;
    _GPS_Location_ noFields = locked;  // a fix sent with empty coordinate fields
    // A zero hemisphere letter prints nothing, which leaves the trailing space in the expected
    // texts.
    noFields.Latitude = {0, 0, 0};
    noFields.Longitude = {0, 0, 0};

    struct Case {
        _GPS_Location_ reading;
        const char* status;
        const char* latitude;
        const char* longitude;
        const char* time;
    } cases[] = {
        {never, "Can't find GPS device", "GPS Data Not Available", "GPS Data Not Available", "GPS Data Not Available"},
        {lost, "Can't find GPS device  (Last Valid Reading 2.5 Min Ago)", "Latitude: 48 deg 7.0380' N",
         "Longitude: 11 deg 31.0000' E", "Data Taken: Fri Mar 1 2024 @ 14:03:07"},
        {locked, "GPS Locked", "Latitude: 48 deg 7.0380' N", "Longitude: 11 deg 31.0000' E",
         "Data Taken: Fri Mar 1 2024 @ 14:03:07"},
        {noFields, "GPS Locked", "Latitude: 0 deg 0.0000' ", "Longitude: 0 deg 0.0000' ",
         "Data Taken: Fri Mar 1 2024 @ 14:03:07"},
    };
    // One form serves all cases, so each reading must replace the texts left by the one before.
    GPSData_Form form;
    for (const Case& c : cases) {
        form.ShowReading(c.reading);
        EXPECT_EQ(form.lbl_GPS_Status->text().toStdString(), c.status);
        EXPECT_EQ(form.lbl_GPS_Latitude->text().toStdString(), c.latitude);
        EXPECT_EQ(form.lbl_GPS_Longitude->text().toStdString(), c.longitude);
        EXPECT_EQ(form.lbl_GPS_Time->text().toStdString(), c.time);
    }
    // 7 stands for a status without a text of its own and must fall through to the unknown error.
    const std::pair<int, const char*> others[] = {{GPS_STATUS_NO_FIX, "GPS not locked"},
                                                   {GPS_STATUS_READ_FAILED, "Error reading GPS"},
                                                   {GPS_STATUS_NO_POSITION, "GPS Timeout Error"},
                                                   {7, "GPS (unknown) Error"}};
    for (const auto& o : others) {
        never.Status = o.first;
        form.ShowReading(never);
        EXPECT_EQ(form.lbl_GPS_Status->text().toStdString(), o.second);
    }
    EXPECT_FALSE(form.btn_Cancle->isVisibleTo(&form));
}

TEST_F(StatusScreen, GpsDetailsFollowTheStatusBarCopyUntilOK)
{
    // A reference to the icon's own location, so changing it in the handler changes what the open
    // dialog follows.
    _GPS_Location_& copy = fixture.bar->GPSIcon->Location;
    copy = _GPS_Location_{};
    copy.Status = GPS_STATUS_NO_FIX;
    QStringList seen;
    answerModal("frm_GPSData", [&](QWidget* d) {
        auto* status = d->findChild<QLabel*>("lbl_GPS_Status");
        seen << status->text();
        copy.Status = GPS_STATUS_FIX;
        // Nothing calls ShowReading here; the dialog has to pick up the new status by itself
        // within two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == "GPS Locked"; }, 2000));
        seen << status->text();
        clickButton(d, "btn_OK");
    });
    GPSData_Form form;
    EXPECT_EQ(form.exec(), 0);
    EXPECT_TRUE(form.Done);
    EXPECT_EQ(seen, (QStringList{"GPS not locked", "GPS Locked"}));
}

// Neither screen can be dismissed other than by its own button on the touch
// screen, so the Escape key leaves both open.
TEST_F(StatusScreen, EscapeDoesNotCloseTheScreens)
{
    for (const char* name : {"StatusForm", "frm_GPSData"}) {
        bool stillOpen = false;
        answerModal(name, [&](QWidget* d) {
            QTest::keyClick(d, Qt::Key_Escape);
            // Recorded before the button is clicked, because that click closes the dialog in any
            // case.
            stillOpen = d->isVisible();
            clickButton(d, std::string(name) == "StatusForm" ? "PushButton30" : "btn_OK");
        });
        if (std::string(name) == "StatusForm") {
            Status_Form form;
            form.exec();
        } else {
            GPSData_Form form;
            form.exec();
        }
        EXPECT_TRUE(stillOpen) << name;
    }
}
