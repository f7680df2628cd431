// The hardware identity: EEPROM images to identity and calibration state,
// the hardware server's firmware numbers, direct mode and the line-power limit.
#include "ModalAnswer.h"
#include "ScopedGlobal.h"
#include "SimReplies.h"
#include "TestRoot.h"
#include "instrument/Hardware.h"
#include "instrument/LinePowerLimit.h"
#include "foundation/Client.h"
#include "foundation/Receiver.h"
#include "foundation/PimTestPoint.h"
#include "core/Global.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QDate>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Builds the four bytes from the low one up, whatever the byte order of the machine. le32(301) is
// 0x12D and gives 2D 01 00 00.
std::string le32(int v)
{
    // The string starts at its full size of four, so zero bytes count as contents and do not cut
    // it short.
    std::string s(4, '\0');
    // The cast to unsigned keeps the shift well defined for negative values; -1 gives four FF
    // bytes.
    for (int i = 0; i < 4; ++i)
        s[i] = char((unsigned(v) >> (8 * i)) & 0xff);
    return s;
}

// An EEPROM image: the ID, 12 unused bytes, then the calibration record's fields.
std::string rawImage(int id, std::initializer_list<int> fields)
{
    // The fields start at offset 16. The gap holds a nonzero pattern, so a field read from the
    // wrong offset comes out as a huge number and not as a plausible zero.
    std::string s = le32(id) + std::string(12, '\x5a');
    for (int v : fields)
        s += le32(v);
    return s;
}

// Six fields in the order year, month, day for the calibration and then for the due date, which
// makes an image of 16 + 24 = 40 bytes.
std::string image(int id, QDate cal, QDate due)
{
    return rawImage(id, {cal.year(), cal.month(), cal.day(), due.year(), due.month(), due.day()});
}

// Runs LoadInfo on one image per case. The dates are relative to today, so the cases for due today
// and overdue by a day keep their meaning on whatever day the test runs.
TEST(HardwareIdentity, EepromImagesToIdentityAndCalibration)
{
    CLIENT_BlockingAllowed allow("the test drives the hardware identity itself");
    const QDate today = QDate::currentDate();
    const QDate calibrated = today.addYears(-1);
    // The ID and the calibration record are judged apart: an ID is expected even where the record
    // is bad or absent. In "unknown id" the explicit length 4 keeps the zero bytes of 0x145 = 325,
    // and substr(4) drops the ID that image() wrote. 30 February gives a null date, which makes
    // the calibration invalid although the due date lies far ahead.
    struct Case {
        const char* name;
        const char* file;  // nullptr: no EEPROM; "nobus": no bus at all
        std::string contents;
        int id;
        QDate cal;
        QDate due;
        bool valid;
    } cases[] = {
        {"product", "50.bin", image(301, calibrated, today.addYears(1)), 301, calibrated, today.addYears(1), true},
        {"unknown id", "50.bin", std::string("\x45\x01\x00\x00", 4) + image(0, calibrated, today).substr(4), 325,
         calibrated, today, true},  // due today still counts
        {"overdue", "50.bin", image(302, calibrated, today.addDays(-1)), 302, calibrated, today.addDays(-1), false},
        {"no calendar date", "50.bin", rawImage(303, {2024, 2, 30, 2099, 12, 31}), 303, QDate(), QDate(2099, 12, 31),
         false},
        {"erased", "50.bin", std::string(64, '\xff'), -1, QDate(), QDate(), false},
        {"blank", "50.bin", std::string(64, '\0'), 0, QDate(), QDate(), false},
        {"record missing", "50.bin", le32(304), 304, QDate(), QDate(), false},
        {"no EEPROM", nullptr, "", HARDWARE_UnknownID, QDate(), QDate(), false},
        {"no bus", "nobus", "", HARDWARE_UnknownID, QDate(), QDate(), false},
    };
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    // A new root and a new Hardware for each case, so neither an EEPROM file nor a loaded value
    // carries over to the next one.
    for (const auto& c : cases) {
        TestRoot root;
        // Another device's file makes the bus directory exist without an EEPROM in it. The "nobus"
        // case passes both branches and writes nothing.
        if (!c.file)
            root.write("/dev/i2c/0/0b.txt", "");
        else if (std::string(c.file) == "50.bin")
            root.write("/dev/i2c/0/50.bin", c.contents);
        Hardware hw;
        hw.LoadInfo();
        EXPECT_EQ(hw.HardwareID, c.id) << c.name;
        EXPECT_EQ(hw.CalDate, c.cal) << c.name;
        EXPECT_EQ(hw.CalDueDate, c.due) << c.name;
        EXPECT_EQ(hw.CalValid, c.valid) << c.name;
    }
}

// Loads three Hardware objects in turn against the same EEPROM file: with full replies, with two
// refused numbers, and with the server stopped.
TEST(HardwareIdentity, DateTextsAndFirmwareFromTheServer)
{
    CLIENT_BlockingAllowed allow("the test drives the hardware identity itself");
    TestRoot root;
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    root.write("/dev/i2c/0/50.bin", rawImage(308, {2024, 3, 1, 2099, 3, 1}));
    simReply(sim, "firmwarerevmajor", "OK 3\n");
    simReply(sim, "firmwarerevminor", "OK 0\n");
    simReply(sim, "firmwarerevbugfix", "OK 12\n");
    simReply(sim, "deviceid", "OK 4711\n");
    Hardware hw;
    hw.LoadInfo();
    EXPECT_EQ(hw.FirmwareRev, "3.0.12");
    EXPECT_EQ(hw.DeviceID, 4711);
    EXPECT_EQ(hw.GetCalDateString(), "Fri Mar 1 2024");
    EXPECT_EQ(hw.GetCalDueDateString(), "Sun Mar 1 2099");
    std::vector<std::string> expected = {"get:firmwarerevmajor\n", "get:firmwarerevminor\n",
                                         "get:firmwarerevbugfix\n", "get:deviceid\n"};
    // Compares the whole list, so the order counts, and so does the fact that each number is asked
    // for once.
    EXPECT_EQ(sim.requests(), expected);

    // A server that refuses some numbers and one that is not there at all.
    simReply(sim, "firmwarerevminor", "Error 1\n");
    simReply(sim, "deviceid", "ERROR 2\n");
    Hardware partly;
    partly.LoadInfo();
    EXPECT_EQ(partly.FirmwareRev, "3.0.12");  // "Error 1" is no value: 0
    // The revision text would read the same with the earlier reply "OK 0", so the number is
    // checked by itself as well.
    EXPECT_EQ(partly.FirmwareRevMinor, 0);
    EXPECT_EQ(partly.DeviceID, 0);
    sim.stop();
    Hardware absent;
    absent.LoadInfo();
    EXPECT_EQ(absent.FirmwareRev, "0.0.0");
    EXPECT_EQ(absent.DeviceID, 0);
    // The ID comes from the EEPROM file and does not depend on the server.
    EXPECT_EQ(absent.HardwareID, 308);
}

// The status tells the kind of reply: 0 for OK, 1 for "Error", 2 for "ERROR". The 5 after the word
// is not passed on.
TEST(HardwareIdentity, DirectModeRequests)
{
    CLIENT_BlockingAllowed allow("the test drives the hardware identity itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    Hardware hw;
    struct Case {
        const char* reply;
        int status;
    } cases[] = {{"OK\n", 0}, {"Error 5\n", 1}, {"ERROR 5\n", 2}};
    for (const auto& c : cases) {
        simReply(sim, "scpi_direct_on", c.reply);
        simReply(sim, "scpi_direct_off", c.reply);
        EXPECT_EQ(hw.SetToSCPI_DirectMode(), c.status) << c.reply;
        EXPECT_EQ(hw.SetToSCPI_NormalMode(), c.status) << c.reply;
    }
    auto requests = sim.requests();
    // Three cases with two calls each. It is an ASSERT because the next lines index into the list.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0], "set:scpi_direct_on \n");
    EXPECT_EQ(requests[1], "set:scpi_direct_off \n");
    EXPECT_EQ(hw.TestForNoTxOnACPower(), 0);
}

// The switch to 16 samples needs all of these at once: a model with the limit, line power, a
// target power above the limit and a count above 16.
TEST(HardwareIdentity, LinePowerLimit)
{
    CLIENT_BlockingAllowed allow("the test drives the hardware identity itself");
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    Receiver receiver;
    MSGBOX_CreateSharedBoxes();
    int onLinePower = 0;
    PimTestPoint point;
    // The power source installed below refers to a local variable. This guard removes it even when
    // a failed ASSERT leaves the test early.
    ScopeExit unwire([] { LINEPOWER_SetOnLinePowerSource(nullptr); });
    ScopedGlobal receiverObject(Gp_Receiver, &receiver);
    ScopedGlobal testPoint(Gp_LastPIMTestPoint, &point);
    LINEPOWER_SetOnLinePowerSource([&] { return onLinePower; });

    struct Case {
        bool limitOn;
        int online;
        double power;
        const char* samples;  // the server's "rxnos"
        bool switched;        // box shown and 16 samples set
    } cases[] = {
        {true, 1, 43.5, "OK 64\n", true},
        {true, 1, 43.0, "OK 64\n", false},  // not above the limit
        {true, 1, 43.5, "OK 16\n", false},  // already normal
        {true, 1, 43.5, "OK 4\n", false},
        {true, 0, 45.0, "OK 64\n", false},  // on battery
        {false, 1, 45.0, "OK 64\n", false}, // the model has no limit
        {true, 1, 43.5, "Error\n", false},  // no sample count: 0
    };
    for (const auto& c : cases) {
        Hardware hw;
        hw.ACPowerLimitOn = c.limitOn;
        hw.ACPowerTxLimit = 43;
        onLinePower = c.online;
        point.TargetTxPower = c.power;
        simReply(sim, "rxnos", c.samples);
        // Requests pile up over the cases; the mark lets each case look at its own.
        size_t mark = sim.requests().size();
        // Answers the warning box whenever it shows (its event loop runs the timer).
        int boxes = 0;
        // The call under test blocks while the box is open, so the answer has to come from a timer
        // started beforehand.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!Gp_WarningOK->isVisible())
                return;
            ++boxes;
            EXPECT_EQ(Gp_WarningOK->windowTitle(), "");
            EXPECT_EQ(Gp_WarningOK->findChild<QLabel*>("lbl_Message")->text(),
                      "When running on AC power above 43.0 dBm \nthe mode is switched from Low Noise to Normal");
            EXPECT_EQ(sim.requests(mark).size(), 1u);  // the box comes before the change
            clickButton(Gp_WarningOK, "btn_OK");
        });
        answer.start(10);
        // The result is 0 whether or not the count was switched, so the box and the requests have
        // to tell the cases apart.
        EXPECT_EQ(hw.TestAC_PowerLimitAndReconfig(), 0);
        auto requests = sim.requests(mark);
        EXPECT_EQ(boxes, c.switched ? 1 : 0) << c.power << " " << c.samples;
        if (c.switched) {
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[0], "get:rxnos\n");
            EXPECT_EQ(requests[1], "set:rxnos 16\n");
        } else {
            // rfind with position 0 matches at the start only. Reading the count is allowed here,
            // setting it is not.
            for (const auto& r : requests)
                EXPECT_EQ(r.rfind("set:", 0), std::string::npos) << c.power << " " << c.samples << ": " << r;
        }
    }
    LINEPOWER_SetOnLinePowerSource(nullptr);

    // Unwired, the instrument counts as on battery.
    Hardware hw;
    hw.ACPowerLimitOn = true;
    size_t mark = sim.requests().size();
    EXPECT_EQ(hw.TestAC_PowerLimitAndReconfig(), 0);
    // Not even the sample count is asked for when the instrument is on battery.
    EXPECT_EQ(sim.requests().size(), mark);
}

}  // namespace
