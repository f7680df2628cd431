// The status bar: layout, timer, hand-over between screens, taps, the clock
// texts, and the battery, line-power, PA-temperature and GPS icons fed from
// fixture files and simulator replies.
#include "ScopedGlobal.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"
#include "SimReplies.h"

#include "foundation/GPS.h"
#include "instrument/LinePowerLimit.h"
#include "shell/ModelSpecific_V3.h"
#include "foundation/Status.h"
#include "core/Global.h"
#include "instrument/IconBar.h"
#include "instrument/PowerIcons.h"
#include "toolkit/frm_WarningOK.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>

namespace {

// The tests feed an IconBar from fixture files, simulator replies and a GPS reading they write
// themselves, then check both the icons' fields and their painted pixels. They trigger refreshes
// by calling Update or UpdateIcons instead of waiting for the bar's timer. Battery and line power
// can be read as soon as Update returns, while the PA temperature comes back later and is
// announced by PollShown, so those tests must run the event loop. Warning boxes and status screens
// are modal and are answered from a short timer while the work that opened them is still going on.
const QColor Black(0, 0, 0), Green(0, 255, 0), Yellow(255, 255, 0), Red(255, 0, 0);

// The match is exact, so blended edge pixels do not count. It serves where the colour matters but
// not its place.
bool hasColor(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

// Stands for "nothing was drawn" in these tests. An image without pixels passes too.
bool isAllBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Black)
                return false;
    return true;
}

// Grabbing renders the widget through its own paint code even when it is not on the screen, so
// icons can be checked without showing the bar.
QImage shot(QWidget* w)
{
    return w->grab().toImage();
}

// Runs work while clicking OK on every shared warning box that shows; returns
// "caption|text" of each box in the order shown.
QStringList answeringWarnings(const std::function<void()>& work)
{
    QStringList shown;
    QTimer answer;
    // The timer also fires in the event loop that a modal box runs, which is what lets a box be
    // answered while the work is blocked on it.
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == Gp_WarningOK) {
            // The texts are taken before the click, since the shared box may be closed and filled
            // anew afterwards.
            shown << Gp_WarningOK->windowTitle() + "|" + Gp_WarningOK->lbl_Message->text();
            clickButton(Gp_WarningOK, "btn_OK");
        }
    });
    answer.start();
    work();
    // A box the work showed is answered before the next work.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Gp_WarningOK->isVisible(); }, 5000));
    return shown;
}

// One tick of the PA-temperature icon: starts its poll and waits until the
// icon has shown what the poll brought back.
void pollShown(PA_Temp_Icon* icon)
{
    STATUS_WaitForPoll();
    // The spy has to exist before the poll starts. Its wait counts only signals that arrive while
    // it runs the event loop, so the result must come in after Update has returned.
    QSignalSpy shown(icon, &PA_Temp_Icon::PollShown);
    icon->Update();
    EXPECT_TRUE(shown.wait(15000)) << "the poll never came back";
}

// Runs work while closing every status screen that opens; returns how many did.
int answeringStatusScreens(const std::function<void()>& work)
{
    // Tells status screens from other modal windows by object name. A click closes the screen, so
    // the next timer tick does not count it again.
    int opened = 0;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == "StatusForm") {
            ++opened;
            clickButton(modal, "PushButton30");
        }
    });
    answer.start();
    work();
    return opened;
}

// The order of the members matters: the status bar helper needs the root, and bar is read from the
// helper, so each is declared after what it uses. They are destroyed in the reverse order.
class StatusBar : public ::testing::Test {
protected:
    // The check sits in SetUp because a fatal assertion cannot be used in a constructor; when it
    // fails here, the test body does not run.
    void SetUp() override { ASSERT_TRUE(sim.ok()) << sim.why(); }
    TestRoot root;
    HwSim sim;
    TestStatusBar fixture{root};
    IconBar* bar = fixture.bar;
};

}  // namespace

TEST(StatusBarClock, TimeLineForBothFormats)
{
    // Format 1 is the 24-hour clock and 2 the 12-hour one; the other two values tried give an
    // empty text. Hours have no leading zero and minutes have two digits. In format 2 hour 0 reads
    // 12 AM, 12 reads 12 PM and 13 reads 1 PM.
    struct Case {
        int format;
        int hour, minute;
        const char* text;
    } cases[] = {
        {1, 9, 5, "Time: 9:05"},     {1, 17, 30, "Time: 17:30"},  {1, 0, 0, "Time: 0:00"},
        {2, 0, 7, "Time: 12:07 AM"}, {2, 1, 5, "Time: 1:05 AM"},  {2, 11, 59, "Time: 11:59 AM"},
        {2, 12, 0, "Time: 12:00 PM"}, {2, 13, 5, "Time: 1:05 PM"}, {2, 23, 59, "Time: 11:59 PM"},
        {0, 9, 5, ""},               {3, 13, 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time_Icon::TimeLine(c.format, QTime(c.hour, c.minute)).toStdString(), c.text)
            << c.format << " " << c.hour << ":" << c.minute;
    EXPECT_EQ(Time_Icon::DateLine(QDate(2024, 3, 1)).toStdString(), "Fri Mar 1 2024");
}

TEST_F(StatusBar, IconsInTheirCreationOrderAndPlaces)
{
    // A QRect made from two points includes both corners: the battery icon from (770, 3) to (794,
    // 36) is 25 pixels wide and 34 high.
    struct Place {
        QWidget* icon;
        QRect rect;  // left, top, right, bottom inclusive
    } places[] = {
        {bar->BattIcon, QRect(QPoint(770, 3), QPoint(794, 36))},
        {bar->LinePowerIcon, QRect(QPoint(680, 3), QPoint(764, 36))},
        {bar->PATempIcon, QRect(QPoint(620, 3), QPoint(669, 36))},
        {bar->GPSIcon, QRect(QPoint(570, 3), QPoint(603, 36))},
        {bar->PrtScrIcon, QRect(QPoint(0, 0), QPoint(59, 39))},
        {bar->TitleIcon, QRect(QPoint(250, 0), QPoint(549, 39))},
        {bar->TimeIcon, QRect(QPoint(70, 0), QPoint(179, 39))},
    };
    // Children come back in the order they were added to the bar, so the table above fixes the
    // creation order too.
    QList<QWidget*> icons = bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // A fatal check, because the loop indexes both lists up to 7.
    ASSERT_EQ(icons.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(icons[i], places[i].icon) << i;
        EXPECT_EQ(places[i].icon->geometry(), places[i].rect) << i;
    }
    EXPECT_EQ(bar->objectName(), "Icon Bar");
    EXPECT_EQ(bar->TitleIcon->Title, "Title");
    EXPECT_FALSE(bar->UpdateTimer->isActive());
}

TEST_F(StatusBar, CompactLayoutReplacesThePowerIcons)
{
    // Must come before the table is filled: it replaces three of the icons, and pointers read
    // earlier would be to the old ones.
    EXPECT_EQ(bar->ConfigIcons(), 0);
    struct Place {
        QWidget* icon;
        QRect rect;  // left, top, right, bottom inclusive
    } places[] = {
        {bar->LinePowerIcon, QRect(QPoint(90, 5), QPoint(114, 16))},
        {bar->BattIcon, QRect(QPoint(123, 3), QPoint(152, 16))},
        {bar->PATempIcon, QRect(QPoint(60, 3), QPoint(89, 16))},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.icon->parentWidget(), bar);
        EXPECT_EQ(p.icon->geometry(), p.rect) << p.icon->objectName().toStdString();
    }
    // Still seven children, so the replaced icons are gone and not merely hidden.
    EXPECT_EQ(bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 7);
    // A warning raised by the poll would block the test, so it is answered; its text does not
    // matter here.
    answeringWarnings([&] {
        QSignalSpy shown(bar->PATempIcon, &PA_Temp_Icon::PollShown);
        bar->UpdateIcons();
        EXPECT_TRUE(shown.wait(15000));
    });  // the new icons take the ticks
}

TEST_F(StatusBar, ScreensHandTheBarOverAndItRunsOnlyWhileHeld)
{
    QWidget first, second;
    bar->Attach(&first, "PIM vs. Time", "PIMvsTime");
    EXPECT_EQ(bar->parentWidget(), &first);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 800, 40));
    // The holder is never shown, so isVisible would be false; isVisibleTo asks whether the bar
    // would appear along with it.
    EXPECT_TRUE(bar->isVisibleTo(&first));
    EXPECT_EQ(bar->TitleIcon->Title, "PIM vs. Time");
    EXPECT_EQ(bar->PrtScrIcon->FileNamePrefix, "PIMvsTime");
    EXPECT_TRUE(bar->UpdateTimer->isActive());
    EXPECT_EQ(bar->UpdateTimer->interval(), 2500);
    EXPECT_FALSE(bar->UpdateTimer->isSingleShot());
    // The icons' data first refresh one period later.
    EXPECT_EQ(bar->BattIcon->Charge, -1);
    EXPECT_EQ(bar->LinePowerIcon->OnLinePower, 0);

    // Attaching to another screen needs no Release in between: parent and title change in one
    // call.
    bar->Attach(&second, "DTF/DTP", "DTX");  // taken over while held
    EXPECT_EQ(bar->parentWidget(), &second);
    EXPECT_EQ(bar->TitleIcon->Title, "DTF/DTP");

    // Besides stopping the timer and clearing the file name prefix, this takes the bar away from
    // its parent. Otherwise the widget would delete the bar as its child at the end of the test.
    bar->Release();
    EXPECT_EQ(bar->parentWidget(), nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->UpdateTimer->isActive());
    EXPECT_EQ(bar->PrtScrIcon->FileNamePrefix, "");
    EXPECT_TRUE(second.findChildren<IconBar*>().isEmpty());
}

// A screen that is deleted while it holds the bar takes the bar with it: the
// global no longer points at it.
TEST(StatusBarLifetime, DeletedWithItsHolderClearsTheGlobal)
{
    TestRoot root;
    TestStatusBar statusBar(root);
    auto* holder = new QWidget;
    statusBar.bar->Attach(holder, "PIM vs. Time", "PIMvsTime");
    // Without this the null check below could pass on a global that was never set.
    ASSERT_EQ(Gp_IconBar, statusBar.bar);
    delete holder;
    EXPECT_EQ(Gp_IconBar, nullptr);
    statusBar.bar = nullptr;  // gone with its holder
}

TEST_F(StatusBar, TapsOpenTheStatusScreenExceptOnClockAndSnapshotButton)
{
    QWidget screen;
    screen.resize(800, 600);
    bar->Attach(&screen, "Main Menu", "MainMenu");
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    for (QWidget* target : std::initializer_list<QWidget*>{bar, bar->TitleIcon, bar->BattIcon, bar->LinePowerIcon,
                                                           bar->PATempIcon, bar->GPSIcon}) {
        // The bar itself has to be tapped where no icon lies: x = 210 is between the clock, which
        // ends at 179, and the title, which starts at 250.
        const QPoint spot = target == bar ? QPoint(210, 20) : target->rect().center();
        EXPECT_EQ(answeringStatusScreens([&] { QTest::mouseClick(target, Qt::LeftButton, {}, spot); }), 1)
            << target->objectName().toStdString();
    }

    QWidget* dialogParent = nullptr;
    // Records the parent instead of opening the dialog, which shows that the tap on the clock
    // reached its own handler. The hook refers to a local and is cleared before the test ends.
    Time_Icon::OpenDateTimeDialog = [&](QWidget* parent) { dialogParent = parent; };
    EXPECT_EQ(answeringStatusScreens([&] {
                  QTest::mouseClick(bar->TimeIcon, Qt::LeftButton);
                  QTest::mouseClick(bar->PrtScrIcon, Qt::LeftButton);
              }),
              0);
    EXPECT_EQ(dialogParent, bar->TimeIcon);
    Time_Icon::OpenDateTimeDialog = nullptr;
    // The screen is a local widget and would take the bar with it if it still held it.
    bar->Release();
}

TEST_F(StatusBar, BatteryChargeAndColourFromTheSmartBattery)
{
    // The charge is the 0x0d entry: green from 40, yellow from 20 to 39, red below. A file without
    // that entry gives -2 and a missing bus -1, both drawn as nothing. The level's top row fits 33
    // - 28 * charge / 100 with the product's fraction dropped: 39 gives 10.92, so 10 and row 23,
    // while 40 gives 11.2, so 11 and row 22.
    struct Case {
        const char* registers;  // 0b.txt; null: no bus at all
        int charge;
        QColor color;
        int top;  // first filled row of the level
    } cases[] = {
        {"0x0d 100\n", 100, Green, 5}, {"0x0d 50\n", 50, Green, 19}, {"0x0d 40\n", 40, Green, 22},
        {"0x0d 39\n", 39, Yellow, 23}, {"0x0d 20\n", 20, Yellow, 28}, {"0x0d 19\n", 19, Red, 28},
        {"0x0d 0\n", 0, Red, 33},      {"0x08 2982\n", -2, Black, -1}, {nullptr, -1, Black, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registers ? c.registers : "no bus");
        // Clears what the case before wrote; for the null case this leaves no bus at all.
        std::filesystem::remove_all(root.host("/dev/i2c/0"));
        if (c.registers)
            root.write("/dev/i2c/0/0b.txt", c.registers);
        bar->BattIcon->Update();
        EXPECT_EQ(bar->BattIcon->Charge, c.charge);
        EXPECT_DOUBLE_EQ(STATUS_BattCharge, c.charge);
        QImage image = shot(bar->BattIcon);
        if (c.charge < 0) {
            EXPECT_TRUE(isAllBlack(image));
            continue;
        }
        EXPECT_EQ(image.pixelColor(12, c.top), c.color);
        EXPECT_EQ(image.pixelColor(12, 33), c.color);
        // The row above the level must be empty, except at full charge, where the level starts at
        // row 5 and nothing above it is checked.
        if (c.top > 6) {
            EXPECT_EQ(image.pixelColor(12, c.top - 1), Black);
        }
        EXPECT_EQ(image.pixelColor(24, 20), c.color);  // the body's right side
        EXPECT_EQ(image.pixelColor(12, 0), c.color);   // the terminal
    }
}

TEST_F(StatusBar, LinePowerFromTheOnlineFileFeedsTheLinePowerLimit)
{
    const std::string file = "/sys/class/power_supply/qel-ac-charge/online";
    // The flag is the reverse of the file: "0" means on line power and gives 1, while "1", an
    // empty file and other text give 0. With no file the call returns -1 and leaves the flag as it
    // was.
    struct Case {
        const char* contents;  // null: no file
        int flag;              // OnLinePower afterwards, starting from 1
        int result;
    } cases[] = {
        {"0\n", 1, 0}, {"1\n", 0, 0}, {"", 0, 0}, {"x", 0, 0}, {nullptr, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents ? c.contents : "no file");
        std::filesystem::remove(root.host(file));
        if (c.contents)
            root.write(file, c.contents);
        // Starting from 1 makes a written 0 visible and shows that a missing file changes nothing.
        int flag = 1;
        EXPECT_EQ(bar->LinePowerIcon->SYSFS_GetMainStatus(&flag), c.result);
        EXPECT_EQ(flag, c.flag);
    }
    root.write(file, "0\n");
    bar->LinePowerIcon->Update();
    EXPECT_EQ(LINEPOWER_OnLinePower(), 1);
    EXPECT_TRUE(hasColor(shot(bar->LinePowerIcon), Green));
    root.write(file, "1\n");
    bar->LinePowerIcon->Update();
    EXPECT_EQ(LINEPOWER_OnLinePower(), 0);
    EXPECT_TRUE(isAllBlack(shot(bar->LinePowerIcon)));
}

TEST(StatusBarPATemperature, ColourThresholds)
{
    // The limits belong to the cooler colour: 50.0 is still green and 60.0 still yellow. An alarm
    // gives red even at 25.0.
    struct Case {
        double temperature;
        bool alarm;
        QColor color;
    } cases[] = {
        {25.0, false, Green}, {50.0, false, Green}, {50.1, false, Yellow}, {60.0, false, Yellow},
        {60.1, false, Red},   {25.0, true, Red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PA_Temp_Icon::TemperatureColor(c.temperature, c.alarm), c.color) << c.temperature << " " << c.alarm;
}

TEST_F(StatusBar, PATemperatureFromTheServerShownInItsColour)
{
    // No alarm is reported, so the red below can come only from the temperature. The reply is in
    // thousandths of a degree: 61000 becomes 61.0.
    simReply(sim, "alarms", "OK 0\n");
    simReply(sim, "pastemp", "OK 61000\n");
    pollShown(bar->PATempIcon);
    EXPECT_DOUBLE_EQ(bar->PATempIcon->Temperature, 61.0);
    QImage hot = shot(bar->PATempIcon);
    EXPECT_TRUE(hasColor(hot, Red));
    EXPECT_FALSE(hasColor(hot, Green));

    simReply(sim, "pastemp", "OK 50000\n");
    pollShown(bar->PATempIcon);
    EXPECT_TRUE(hasColor(shot(bar->PATempIcon), Green));
}

TEST_F(StatusBar, ShutDownBoxShowsOnceOnEachRisingEdge)
{
    simReply(sim, "pastemp", "OK 45000\n");
    const QString box = "PAs Too Hot|Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!";
    // Any of the nonzero replies used here counts as an alarm. The box comes on the change from 0:
    // the first 1 shows it, the repeated 1 does not, 0 rearms it and 2 shows it again.
    const char* alarms[] = {"OK 1\n", "OK 1\n", "OK 0\n", "OK 2\n"};
    const int boxes[] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        simReply(sim, "alarms", alarms[i]);
        QStringList shown = answeringWarnings([&] { pollShown(bar->PATempIcon); });
        ASSERT_EQ(shown.size(), boxes[i]) << "tick " << i;
        if (boxes[i]) {
            EXPECT_EQ(shown[0], box);
        }
    }
}

TEST_F(StatusBar, HotPowerWarningShowsOnceEachTimeTheConditionBegins)
{
    EXPECT_FALSE(bar->PATempIcon->HotPowerCheck);
    MODSPC_LoadModelInfo();  // every model turns the check on: 43.0 dBm from 50.0 C
    EXPECT_TRUE(bar->PATempIcon->HotPowerCheck);
    EXPECT_DOUBLE_EQ(bar->PATempIcon->HotPowerLimit, 43.0);
    EXPECT_DOUBLE_EQ(bar->PATempIcon->HotTempLimit, 50.0);
    simReply(sim, "alarms", "OK 0\n");
    const QString box = "PAs Too Hot|Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!";
    // The condition holds from 50.0 degrees up, that limit included, but only for a target above
    // 43.0 dBm. So 50.0 with 43.5 warns, 55.0 stays quiet because the condition already held, 49.9
    // ends it, 50.0 with exactly 43.0 does not begin it, and 43.1 does.
    struct Tick {
        const char* temperature;
        double target;
        bool exceeded;
        int boxes;
    } ticks[] = {
        {"OK 50000\n", 43.5, true, 1},  {"OK 55000\n", 43.5, true, 0}, {"OK 49900\n", 43.5, false, 0},
        {"OK 50000\n", 43.0, false, 0}, {"OK 50000\n", 43.1, true, 1},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(std::string(t.temperature) + " " + std::to_string(t.target));
        simReply(sim, "pastemp", t.temperature);
        // The target must be set before the poll, because the icon judges the power when the
        // result is shown.
        fixture.testPoint.TargetTxPower = t.target;
        QStringList shown = answeringWarnings([&] { pollShown(bar->PATempIcon); });
        EXPECT_EQ(bar->PATempIcon->HotPowerExceeded, t.exceeded);
        ASSERT_EQ(shown.size(), t.boxes);
        if (t.boxes) {
            EXPECT_EQ(shown[0], box);
        }
    }
}

TEST(StatusBarUnmonitored, NoPAPollNoPaintNoWarning)
{
    TestRoot root;
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    TestStatusBar fixture(root, 0);
    // An alarm and 70 degrees would both bring out red and a warning on a monitored model, so the
    // silence below comes from the model alone.
    simReply(sim, "alarms", "OK 1\n");
    simReply(sim, "pastemp", "OK 70000\n");
    root.write("/sys/class/power_supply/qel-ac-charge/online", "1");
    QStringList shown = answeringWarnings([&] { fixture.bar->UpdateIcons(); });
    EXPECT_TRUE(shown.isEmpty());
    for (const std::string& r : sim.requests())
        EXPECT_EQ(r.find("pastemp"), std::string::npos) << r;
    EXPECT_TRUE(isAllBlack(shot(fixture.bar->PATempIcon)));

    // The icon itself polls but shows and warns nothing on such a model.
    answeringWarnings([&] { pollShown(fixture.bar->PATempIcon); });
    // Proves that the poll did reach the simulator, so the black icon is not just one that was
    // never refreshed.
    EXPECT_FALSE(sim.requests().empty());
    EXPECT_TRUE(isAllBlack(shot(fixture.bar->PATempIcon)));
}

TEST_F(StatusBar, UpdateIconsPollsThePATemperatureOnMonitoredModels)
{
    simReply(sim, "alarms", "OK 0\n");
    simReply(sim, "pastemp", "OK 42000\n");
    // Requests made earlier are skipped, so the comparison covers this one refresh: first the
    // temperature, then the alarms.
    size_t mark = sim.requests().size();
    QSignalSpy shown(bar->PATempIcon, &PA_Temp_Icon::PollShown);
    bar->UpdateIcons();
    ASSERT_TRUE(shown.wait(15000));
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"get:pastemp\n", "get:alarms\n"}));
    EXPECT_DOUBLE_EQ(bar->PATempIcon->Temperature, 42.0);
}

TEST_F(StatusBar, GpsPictureByStateAndTheShownTime)
{
    GPS_Stop();  // the test writes the reading itself
    // Without a device the picture depends on whether there has been a fix: red if not, yellow if
    // so. A failed read or a missing position draws nothing, whatever the fix flag in these cases.
    struct Case {
        int status;
        unsigned char hasFixed;
        QColor color;  // Black: nothing drawn
    } cases[] = {
        {GPS_STATUS_FIX, 1, Green},        {GPS_STATUS_NO_FIX, 0, Yellow},   {GPS_STATUS_NO_DEVICE, 0, Red},
        {GPS_STATUS_NO_DEVICE, 1, Yellow}, {GPS_STATUS_READ_FAILED, 1, Black}, {GPS_STATUS_NO_POSITION, 0, Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The reading is shared with the GPS code, so its fields are changed together under the
        // lock, which is given back before the icon paints.
        pthread_mutex_lock(&GPS_ThreadMutex);
        GPS_LastReading.Status = c.status;
        GPS_LastReading.HasFixed = c.hasFixed;
        // The time varies with the status, so the check on DisplayedFixTime can tell this reading
        // from one with another status.
        GPS_LastReading.FixTime = 1700000000 + c.status;
        pthread_mutex_unlock(&GPS_ThreadMutex);
        // There is no Update call: painting alone brings the icon's Location up to date, which the
        // checks below depend on.
        QImage image = shot(bar->GPSIcon);
        if (c.color == Black) {
            EXPECT_TRUE(isAllBlack(image));
        } else {
            EXPECT_EQ(image.pixelColor(17, 4), c.color);
        }
        EXPECT_EQ(bar->GPSIcon->Location.Status, c.status);
        EXPECT_EQ(bar->GPSIcon->Location.DisplayedFixTime, 1700000000 + c.status);
    }
}

TEST(StatusBarPictures, MissingPicturesLeaveTheIconsBlack)
{
    TestRoot root;
    Hardware hardware;
    ScopedGlobal hardwareObject(Gp_Hardware, &hardware);
    // Capturing starts before the bar is built, so load errors are caught whether they come from
    // the constructor or from painting.
    testing::internal::CaptureStdout();
    {
        IconBar bar;
        GPS_Stop();
        pthread_mutex_lock(&GPS_ThreadMutex);
        // A fix would normally draw the green picture, so a black icon here is due to the missing
        // file and not to the GPS state.
        GPS_LastReading.Status = GPS_STATUS_FIX;
        pthread_mutex_unlock(&GPS_ThreadMutex);
        EXPECT_TRUE(isAllBlack(shot(bar.GPSIcon)));
        EXPECT_TRUE(isAllBlack(shot(bar.PrtScrIcon)));
    }
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* line : {"Error Loading /pim/img/gps_red_V3.bmp", "Error Loading /pim/img/gps_yellow_V3.bmp",
                             "Error Loading /pim/img/gps_green_V3.bmp", "Error Loading /pim/img/prtscr.bmp"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}
