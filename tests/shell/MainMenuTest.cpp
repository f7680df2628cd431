// The main menu: the active report left from the previous run, the buttons
// and the screens they open, the remote-mode box with its outside program,
// and SCPI direct mode through the mailbox against the simulator.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "ModalAnswer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/FilesGlobals.h"
#include "files/ManageResources_Form.h"
#include "files/ManageState_Form.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/IconBar.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/DAS_Menu_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "reports/SQLReport.h"
#include "reportui/RenameReport_Form.h"
#include "reportui/ViewReport_Form.h"
#include "toolkit/DTextView.h"
#include "shell/MainMenu.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QApplication>
#include <atomic>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <memory>
#include <thread>

namespace {

const char* const Active = "/pim/reports/Active.report";

// Everything the main menu reaches, published through the Gp_ globals for
// one test and cleared afterwards.
class MenuWorld {
public:
    // The member objects exists before this body runs, so the instrument it sets up is there when
    // the screens are built.
    explicit MenuWorld(const TestRoot& root)
    {
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        Gp_PIM_RLoss_Form = prl = new PIM_RLOSS_From(nullptr, "PIM and RLoss");
        Gp_PIMvsTime_Form = pvt = new PIMvsTime_Form(nullptr, "Pim vs Time");
        {
            // The program builds this screen during start-up, where its
            // switch-off may wait on the hardware server.
            CLIENT_BlockingAllowed allow("the screen is built as at start-up");
            Gp_FreqSweep_Form = sweep = new FreqSweep_Form(nullptr, "Freq Sweep");
        }
        Gp_DAS_Menu_Form = das = new DAS_Menu_Form(nullptr, "DAS Menu");
        Gp_ManageResources_Form = resources = new ManageResources_Form(nullptr, nullptr);
        MSGBOX_CreateSharedBoxes();
    }
    ~MenuWorld()
    {
        // The body runs before the members are destroyed, so the screens go while objects and
        // buzzer still exist. The pointers are cleared afterwards, so that none is left pointing
        // at a deleted screen.
        for (QWidget* w : std::initializer_list<QWidget*>{prl, pvt, sweep, das, resources})
            delete w;
        Gp_PIM_RLoss_Form = nullptr;
        Gp_PIMvsTime_Form = nullptr;
        Gp_FreqSweep_Form = nullptr;
        Gp_DAS_Menu_Form = nullptr;
        Gp_ManageResources_Form = nullptr;
        Gp_Buzzer = nullptr;
    }

    InstrumentObjects objects;
    std::unique_ptr<Buzzer> buzzer;
    PIM_RLOSS_From* prl;
    PIMvsTime_Form* pvt;
    FreqSweep_Form* sweep;
    DAS_Menu_Form* das;
    ManageResources_Form* resources;
};

// Writes a report file at a device path with the given header state.
void writeReport(const std::string& path, int blank, int changed, const char* name)
{
    // Goes through the global SQL_SiteInfo: the new database is made first, then the header fields
    // are set and written into it. A failed ASSERT leaves this function alone, not the calling
    // test.
    ASSERT_EQ(SQLREP_CreateNewReportDB(path), 0);
    SQL_SiteInfo.Blank = blank;
    SQL_SiteInfo.Changed = changed;
    std::snprintf(SQL_SiteInfo.ReportName, sizeof SQL_SiteInfo.ReportName, "%s", name);
    std::snprintf(SQL_SiteInfo.Site, sizeof SQL_SiteInfo.Site, "%s", "Old Site");
    ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
}

// The defaults are neither 0 nor 1, so a header that could not be read cannot pass for a valid
// one.
struct Header {
    bool read = false;
    int blank = -1, changed = -1;
    std::string name, site, date;
};

Header header(const std::string& path)
{
    Header h;
    // Loads into the global SQL_SiteInfo, overwriting what it held; the fields are copied out so
    // that a later load does not change the result.
    if (SQLREP_OpenReportAndLoadReportInfo(path) != 0)
        return h;
    h.read = true;
    h.blank = SQL_SiteInfo.Blank;
    h.changed = SQL_SiteInfo.Changed;
    h.name = SQL_SiteInfo.ReportName;
    h.site = SQL_SiteInfo.Site;
    h.date = SQL_SiteInfo.Date;
    return h;
}

std::vector<std::string> savedReports(const TestRoot& root)
{
    std::vector<std::string> names;
    // Goes by name and extension alone, so a directory called Site_7_A.report counts too; the case
    // with the failing move relies on that.
    for (const auto& e : std::filesystem::directory_iterator(root.host("/pim/reports")))
        if (e.path().extension() == ".report" && e.path().filename() != "Active.report")
            names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, and the cases compare complete lists.
    std::sort(names.begin(), names.end());
    return names;
}

bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, so timers, paints and calls queued for the GUI thread proceed
    // between the checks. done is evaluated once more on return, with no events handled in
    // between.
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

// Counts the paint events of a widget (seen before the widget paints; a
// wait on the count returns after the paint).
struct PaintCount : QObject {
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.ok()) << sim.why(); }
    TestRoot root;
    HwSim sim;
    // Declared last, so it is built after the root and the simulator and destroyed before them.
    MenuWorld world{root};
};

}  // namespace

// The report left from the previous run, against the files afterwards. In
// every case a new blank, stamped active report is made.
TEST_F(MainMenuTest, ActiveReportFromThePreviousRun)
{
    // Names the path through the dialogs: None expects no dialog, while the OkFail and OkReplace
    // values also answer the boxes that follow the first OK.
    enum Answer { None, Ok, Cancel, OkFailThenCancel, OkReplaceYes, OkReplaceNoThenCancel };
    // prepare leaves the files as the previous run would have; saved lists what must lie beside
    // the active report once the menu is built.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        Answer answer;
        std::vector<std::string> saved;  // report files beside Active.report afterwards
    } cases[] = {
        {"no report", [] {}, None, {}},
        {"unchanged", [] { writeReport(Active, 0, 0, "Kept"); }, None, {}},
        {"blank though changed", [] { writeReport(Active, 1, 1, "Kept"); }, None, {}},
        {"changed, OK", [] { writeReport(Active, 0, 1, "Site 7/A"); }, Ok, {"Site_7_A.report"}},
        {"changed, OK replaces an older save after Yes",
         [&] {
             root.write("/pim/reports/Site_7_A.report", "older save");
             writeReport(Active, 0, 1, "Site 7/A");
         },
         OkReplaceYes,
         {"Site_7_A.report"}},
        {"changed, No keeps the older save and asks for a name again",
         [&] {
             root.write("/pim/reports/Site_7_A.report", "older save");
             writeReport(Active, 0, 1, "Site 7/A");
         },
         OkReplaceNoThenCancel,
         {"Site_7_A.report"}},
        {"changed, Cancel", [] { writeReport(Active, 0, 1, "Site 7/A"); }, Cancel, {}},
        {"changed, the move fails",
         [&] {
             // A file inside makes Site_7_A.report a directory that is not empty, so the report
             // cannot be moved onto that name.
             root.write("/pim/reports/Site_7_A.report/inside", "x");
             writeReport(Active, 0, 1, "Site 7/A");
         },
         OkFailThenCancel,
         {"Site_7_A.report"}},
    };
    // Compared letter for letter with the box, so the spelling and the line break have to match
    // the program's text.
    const QString replace = "question Confirm Overwrite Report | \"Site_7_A\" Allready exists \nDo you want to overwrite?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root.host("/pim/reports"));
        std::filesystem::create_directories(root.host("/pim/reports/temp"));
        c.prepare();
        // Emptied after prepare, so the 0 read in the rename dialog must have been written while
        // the menu was starting.
        root.write("/dev/pwm", "");

        QStringList seen;  // dialogs in the order shown, with what they showed
        // Arms an answer for the next warning box. button and after are captured by value because
        // these parameters are gone when the box opens; after runs before the click, so that an
        // answer for the following dialog is ready in time.
        auto question = [&](const char* button, std::function<void()> after) {
            answerModal("Warning Box", [&seen, button, after](QWidget* box) {
                seen << "question " + box->windowTitle() + " | " + box->findChild<QLabel*>("lbl_Message")->text();
                if (after)
                    after();
                clickButton(box, button);
            });
        };
        auto renameAgainAndCancel = [&] {
            answerModal("frm_RenameReport", [&](QWidget* again) {
                seen << "rename again " + static_cast<RenameReport_Form*>(again)->FileName;
                clickButton(again, "PushButton1_2");
            });
        };
        if (c.answer != None) {
            answerModal("frm_RenameReport", [&](QWidget* d) {
                auto* rename = static_cast<RenameReport_Form*>(d);
                seen << "rename " + rename->FileName + " | " + rename->lbl_Prompt->text() + " | " +
                            rename->lbl_From->text() + " | buzzer " + QString::fromStdString(root.read("/dev/pwm"));
                // Cancel ends the exchange at the first box; the old report is then replaced by a
                // blank one and nothing is saved.
                if (c.answer == Cancel) {
                    clickButton(d, "PushButton1_2");
                    return;
                }
                // The follow-up answer is armed before OK is pressed below, since that click can
                // open the next box at once.
                if (c.answer == OkReplaceYes)
                    question("btn_OK", nullptr);
                if (c.answer == OkReplaceNoThenCancel)
                    question("btn_Cancel", renameAgainAndCancel);
                if (c.answer == OkFailThenCancel) {
                    // The chain is replace question, OK, failure warning, then the rename dialog
                    // once more, which is cancelled. The question and the warning both arm their
                    // successor before they are closed.
                    question("btn_OK", [&] {
                        answerModal("Warining OK", [&](QWidget* box) {
                            seen << "warning " + box->windowTitle() + " | " +
                                        static_cast<frm_WarningOK*>(box)->lbl_Message->text();
                            renameAgainAndCancel();
                            clickButton(box, "btn_OK");
                        });
                    });
                }
                clickButton(d, "PushButton1");
            });
        }
        // The constructor itself handles the left-over report and shows the dialogs, so the
        // answers above had to be armed first.
        MainMenu menu;

        // The space and the slash of "Site 7/A" both turn into underscores; the same name is
        // offered, used for the file and stored as the report's name.
        const QString rename = "rename Site_7_A | An Autosave report was found on startup. |              "
                               "Do you want to save it?  | buzzer 0\n";
        if (c.answer == None)
            EXPECT_TRUE(seen.isEmpty()) << seen.join("; ").toStdString();
        else if (c.answer == OkFailThenCancel)
            EXPECT_EQ(seen, QStringList({rename, replace, "warning Copying Report | Can't save the report as Site_7_A",
                                         "rename again Site_7_A"}));
        else if (c.answer == OkReplaceYes)
            EXPECT_EQ(seen, QStringList({rename, replace}));
        else if (c.answer == OkReplaceNoThenCancel)
            EXPECT_EQ(seen, QStringList({rename, replace, "rename again Site_7_A"}));
        else
            EXPECT_EQ(seen, QStringList({rename}));

        EXPECT_EQ(savedReports(root), c.saved);
        // The saved report keeps its site and its changed mark of 1; the name is rewritten from
        // Site 7/A to Site_7_A.
        if (c.answer == Ok || c.answer == OkReplaceYes) {
            Header kept = header("/pim/reports/Site_7_A.report");
            EXPECT_TRUE(kept.read);
            EXPECT_EQ(kept.site, "Old Site");
            EXPECT_EQ(kept.name, "Site_7_A");
            EXPECT_EQ(kept.changed, 1);
        }
        if (c.answer == OkReplaceNoThenCancel) {
            // The older save is plain text and no database, so unchanged content proves that it
            // was not written over.
            EXPECT_EQ(root.read("/pim/reports/Site_7_A.report"), "older save");
        }
        if (c.answer == OkFailThenCancel) {
            EXPECT_TRUE(std::filesystem::is_directory(root.host("/pim/reports/Site_7_A.report")));
        }
        Header fresh = header(Active);
        EXPECT_TRUE(fresh.read);
        EXPECT_EQ(fresh.blank, 1);
        EXPECT_EQ(fresh.changed, 0);
        EXPECT_EQ(fresh.name, "");
        EXPECT_EQ(fresh.site, "");
        EXPECT_FALSE(fresh.date.empty()) << "the new report carries the date it was made";
        EXPECT_EQ(SQLREP_ImageLoadDir, "/pim/reports/temp");
        EXPECT_EQ(SQLREP_ImageSaveDir, "/pim/reports/temp");
    }
}

// An active report whose header cannot be read is kept under a name of its
// own, asked nothing about, and named in the trace; a new active report starts.
TEST_F(MainMenuTest, UnreadableActiveReportIsKept)
{
    std::filesystem::create_directories(root.host("/pim/reports/temp"));
    root.write(Active, "not a report at all");
    root.write("/dev/pwm", "");
    testing::internal::CaptureStdout();
    {
        MainMenu menu;
    }
    const std::string trace = testing::internal::GetCapturedStdout();
    const std::vector<std::string> saved = savedReports(root);
    ASSERT_EQ(saved.size(), 1u);
    const std::string& kept = saved[0];
    EXPECT_TRUE(std::regex_match(kept, std::regex("Unreadable_[0-9]{8}_[0-9]{6}\\.report"))) << kept;
    EXPECT_EQ(root.read("/pim/reports/" + kept), "not a report at all");
    EXPECT_NE(trace.find("Active Report unreadable, kept as /pim/reports/" + kept + "\n"), std::string::npos)
        << trace;
    EXPECT_TRUE(header(Active).read);

    // A second one in the same second gets a name of its own.
    root.write(Active, "another unreadable one");
    // The last 7 characters of kept are ".report"; without them and with _2 added, the next name
    // in line is occupied too. A menu started in the same second has to go past both files.
    root.write("/pim/reports/" + kept.substr(0, kept.size() - 7) + "_2.report", "taken");
    {
        MainMenu menu;
    }
    EXPECT_EQ(root.read("/pim/reports/" + kept), "not a report at all");
    // At least three: kept, its _2 neighbour and the new one, whether or not the clock has moved
    // on to another second.
    EXPECT_GE(savedReports(root).size(), 3u);
}

TEST_F(MainMenuTest, WidgetsOfTheNormalMode)
{
    MainMenu menu;
    EXPECT_EQ(menu.size(), QSize(800, 600));
    EXPECT_TRUE(menu.windowFlags() & Qt::FramelessWindowHint);
    // A child counts as visible only once its window is shown, so this comes before the checks.
    menu.show();
    const QStringList hidden = {"btn_Exit_SCPI_Direct", "btn_Direct_TxOff", "lbl_SCPIDirect",
                                "btn_Shut_Down",        "TextLabel1",       "btn_Tavexo"};
    const QStringList shown = {"btn_PIM_RLoss", "btn_PIM_vs_Time",     "btn_Freq_Sweep",      "btn_IM_Sweep",
                               "btn_DTX",       "btn_DAS",             "btn_CLoss",           "btn_DTF",
                               "btn_ManageReports", "btn_ManageSnapshots", "btn_ManageResources",
                               "btn_Configure", "btn_QuickStartGuide"};
    for (const QString& name : hidden)
        EXPECT_FALSE(menu.findChild<QWidget*>(name)->isVisible()) << name.toStdString();
    for (const QString& name : shown) {
        auto* b = menu.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        EXPECT_TRUE(b->isVisible()) << name.toStdString();
        EXPECT_EQ(b->size(), QSize(134, 174)) << name.toStdString();
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->icon().isNull()) << "a picture button";
    }
    EXPECT_EQ(menu.btn_PIM_RLoss->pos(), QPoint(15, 50));
    EXPECT_EQ(menu.btn_QuickStartGuide->pos(), QPoint(655, 420));
    EXPECT_TRUE(menu.EventLoopTimer->isActive());
    EXPECT_FALSE(menu.TxBlinkTimer->isActive());
}

// Each screen button shows its screen; the PIM-vs-time button first sets the
// screen to local use.
TEST_F(MainMenuTest, ButtonsShowTheirScreens)
{
    MainMenu menu;
    menu.show();
    // Set to 1 so that the 0 checked at the end has to come from the button.
    world.pvt->InRemote = 1;
    struct Case {
        QPushButton* button;
        QWidget* screen;
    } cases[] = {
        {menu.btn_PIM_RLoss, world.prl},        {menu.btn_PIM_vs_Time, world.pvt},
        {menu.btn_Freq_Sweep, world.sweep},     {menu.btn_IM_Sweep, Gp_PIMSweep2_Form},
        {menu.btn_DTX, Gp_DTX_Form},            {menu.btn_DAS, world.das},
        {menu.btn_CLoss, Gp_CLoss_Form},        {menu.btn_ManageResources, world.resources},
        {menu.btn_Configure, &menu.Config},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.screen->isVisible()) << c.button->objectName().toStdString();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_TRUE(c.screen->isVisible()) << c.button->objectName().toStdString();
        c.screen->hide();
    }
    EXPECT_EQ(world.pvt->InRemote, 0);
}

// A run that holds the measurement slot without its screen showing (a remote
// client's sweep) is asked to stop before a measurement button opens its
// screen, and the screen's set-up goes out after that run's switch-off.
TEST_F(MainMenuTest, MeasurementButtonsStopARunThatHoldsTheSlotFirst)
{
    MainMenu menu;
    menu.show();
    MeasurementSlot::Clear();
    struct Case {
        QPushButton* button;
        QWidget* screen;
        bool ownSetUp;  // the set-up is this test's to check
    } cases[] = {
        {menu.btn_PIM_RLoss, world.prl, true},          {menu.btn_PIM_vs_Time, world.pvt, true},
        {menu.btn_Freq_Sweep, world.sweep, true},       {menu.btn_IM_Sweep, Gp_PIMSweep2_Form, true},
        {menu.btn_DTX, Gp_DTX_Form, false},             {menu.btn_CLoss, Gp_CLoss_Form, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // The screen opened in the previous pass may still be giving back its own hold.
        ASSERT_TRUE(waitFor([] { return !MeasurementSlot::Held(); }));
        int stops = 0;
        // Starts as true, so the check after the click fails if the stop callback was not run.
        bool shownAtStop = true;
        MeasurementSlot::Hold remote = 0;
        // Plays the remote run: on the stop request it marks itself as ending and posts the
        // switch-off, which gives the slot back when done. remote is declared beforehand, because
        // the callback reads it by reference after Take has filled it in.
        remote = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote, [&] {
            ++stops;
            shownAtStop = c.screen->isVisible();
            MeasurementSlot::MarkEnding(remote);
            // The job takes a copy of the hold, as it runs later on the queue, apart from this
            // pass's variables.
            HardwareQueue::Instance().Post([hold = remote] {
                {
                    // The inner block releases the hardware lock before the slot is given back, so
                    // the job does not hold both at that moment.
                    std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                    Gp_Generator->TurnOff();
                }
                MeasurementSlot::GiveBack(hold);
            });
        });
        ASSERT_NE(remote, 0u);
        const size_t from = sim.requests().size();
        QObject guard;  // a "Busy" box (the run not asked to stop) fails the test instead of waiting
        // guard is the timer's context object: when it is destroyed at the end of the pass, a
        // timer still running is dropped and cannot close boxes of the next pass.
        QTimer::singleShot(2000, &guard, [] { rejectOpenModals(); });
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(shownAtStop);
        EXPECT_TRUE(c.screen->isVisible());
        DrainHardwareQueue();
        const std::vector<std::string> r = sim.requests(from);
        if (c.ownSetUp) {
            // Two switch-offs of the ended run and at least one request of the screen's set-up;
            // the check below fixes the two at the front.
            ASSERT_GE(r.size(), 3u);
            EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 2),
                      (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"}));
        }
        c.screen->hide();
        DrainHardwareQueue();
    }
    MeasurementSlot::Clear();
}

// The per-use dialogs: each opens modally under its name and is released.
TEST_F(MainMenuTest, ManagersOpenForOneUse)
{
    MainMenu menu;
    menu.show();
    for (const char* button : {"btn_ManageReports", "btn_ManageSnapshots"}) {
        QString opened;
        // std::string is needed for the comparison, as == on two char pointers would compare
        // addresses. The dialog names are written as the program spells them.
        answerModal(button == std::string("btn_ManageReports") ? "Report Maneger" : "SnapShot Maneger",
                    [&](QWidget* d) {
                        opened = d->objectName();
                        static_cast<QDialog*>(d)->reject();
                    });
        QTest::mouseClick(menu.findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_FALSE(opened.isEmpty()) << button;
        // Searches the top-level widgets by name; it is polled, since the deletion may wait for
        // the event loop.
        const auto released = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == opened)
                    return false;
            return true;
        };
        EXPECT_TRUE(waitFor(released)) << "released after use";
    }
}

TEST_F(MainMenuTest, QuickStartGuideShowsTheGuide)
{
    root.write("/pim/QSG/QSG.html", "<html><body><h1>Quick start</h1><p>Connect the cable.</p></body></html>");
    MainMenu menu;
    menu.show();
    QTest::mouseClick(menu.btn_QuickStartGuide, Qt::LeftButton);
    ViewReport_Form* viewer = nullptr;
    // The viewer is found by its type among the top-level widgets. It opens without blocking, as
    // the click has already returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<ViewReport_Form*>(w))
            viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->View->toPlainText().contains("Connect the cable."));
    // QPointer turns null when the object is deleted, so the release can be checked without
    // touching a dangling pointer.
    QPointer<ViewReport_Form> gone = viewer;
    QTest::mouseClick(viewer->btn_Exit, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return gone.isNull(); })) << "the viewer is released when closed";
}

// Remote mode: the outside program runs while the box shows, then the tones
// go off and the program is stopped. A missing program still shows the box.
TEST_F(MainMenuTest, RemoteModeRunsTheRemoteProgram)
{
    // The script runs as a separate program and needs the real path of the log, not the device
    // path.
    const std::string log = root.host("/remote.log");
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "missing");
        // Both are removed in each pass, so the second one finds no program and no log from the
        // first.
        std::filesystem::remove(root.host("/pim/bin/Remote"));
        std::filesystem::remove(log);
        if (installed) {
            // The script logs its argument count, then loops until TERM arrives, where the trap
            // logs TERM and exits. The short sleep matters: the shell runs the trap after the
            // current command ends, here within about 0.05 s.
            root.write("/pim/bin/Remote", "#!/bin/sh\necho \"args:$#\" >> '" + log +
                                              "'\ntrap 'echo TERM >> \"" + log +
                                              "\"; exit 0' TERM\nwhile :; do sleep 0.05; done\n");
            std::filesystem::permissions(root.host("/pim/bin/Remote"), std::filesystem::perms::owner_all);
        }
        MainMenu menu;
        menu.show();
        const size_t mark = sim.requests().size();
        QString caption, message;
        answerModal("In Remote Mode", [&](QWidget* box) {
            caption = box->windowTitle();
            message = box->findChild<QLabel*>("lbl_Message")->text();
            // OK is pressed after the script has logged its start, so the stop that follows meets
            // a running program.
            if (installed)
                waitFor([&] { return root.read("/remote.log").find("args:0") != std::string::npos; });
            clickButton(box, "btn_OK");
        });
        QTest::mouseClick(menu.btn_DTF, Qt::LeftButton);
        EXPECT_EQ(caption, "Remote Mode");
        EXPECT_EQ(message, "In Remote Mode");
        HardwareQueue::Instance().WaitForAll();  // the switch-off goes through the queue
        std::vector<std::string> requests = sim.requests(mark);
        EXPECT_FALSE(requests.empty()) << "the tones are switched off";
        // The exact text shows one start without arguments and one stop by TERM; a missing program
        // leaves no log, but requests must go out all the same.
        if (installed)
            EXPECT_EQ(root.read("/remote.log"), "args:0\nTERM\n");
        else
            EXPECT_FALSE(root.exists("/remote.log"));
    }
}

// Direct mode through the mailbox: command 9 from a server thread changes
// the widgets and starts the blink poll; the indicator blinks while the
// hardware server transmits; command 10 brings the normal mode back.
TEST_F(MainMenuTest, DirectModeThroughTheMailbox)
{
    MainMenu menu;
    menu.show();
    const size_t mark = sim.requests().size();
    std::thread server([&] { menu.ExecuteCommand(9, nullptr); });
    // join blocks the GUI thread without running events, so it returns only because command 9 does
    // not wait for that thread. The mode change itself comes later and is polled for.
    server.join();
    ASSERT_TRUE(waitFor([&] { return GLOBAL_RemoteMailbox.InDirectMode(); }));
    EXPECT_TRUE(menu.lbl_SCPIDirect->isVisible());
    EXPECT_TRUE(menu.btn_Exit_SCPI_Direct->isVisible());
    for (QWidget* w : {menu.btn_PIM_RLoss, menu.btn_PIM_vs_Time, menu.btn_Freq_Sweep, menu.btn_IM_Sweep,
                       menu.btn_Configure, menu.btn_ManageReports, menu.btn_QuickStartGuide, menu.btn_ManageResources})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : {menu.btn_DTX, menu.btn_DAS, menu.btn_CLoss, menu.btn_DTF, menu.btn_ManageSnapshots})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    std::vector<std::string> requests = sim.requests(mark);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), "set:scpi_direct_on \n");
    EXPECT_EQ(GLOBAL_RemoteMailbox.Pending(), 0);

    // Not transmitting: the indicator stays hidden. Transmitting: it blinks.
    EXPECT_TRUE(waitFor([&] { return sim.requests(mark).size() >= 3; }));
    // At least two more requests have followed the switch to direct mode by now, so the hidden
    // indicator is not merely one whose poll has yet to run.
    EXPECT_FALSE(menu.btn_Direct_TxOff->isVisible());
    {
        CLIENT_BlockingAllowed allow("the test switches the tone on itself");
        ASSERT_EQ(MEAS_IdleSwitchOn(Gp_Generator, GEN_Tone1), 0);
    }
    bool shown = waitFor([&] { return menu.btn_Direct_TxOff->isVisible(); });
    // The && skips the second wait if the indicator did not appear, as its hidden state would then
    // prove nothing.
    bool hiddenAgain = shown && waitFor([&] { return !menu.btn_Direct_TxOff->isVisible(); });
    EXPECT_TRUE(shown && hiddenAgain) << "the indicator blinks";

    // A failed read keeps the indicator as it is.
    ASSERT_TRUE(waitFor([&] { return menu.btn_Direct_TxOff->isVisible(); }));
    // The fault makes get:directtxon fail until sim.clear; the indicator was waited for just
    // before, so it is visible when the fault is set.
    ASSERT_EQ(sim.send("sim.fault directtxon Error"), "OK");
    // One poll at a time, the next one timed from the answer: once a second
    // request is in the log, the first failed answer has been taken (a good
    // one would hide the indicator).
    const size_t failed = sim.requests().size();
    ASSERT_TRUE(waitFor([&] {
        const auto r = sim.requests(failed);
        return std::count(r.begin(), r.end(), "get:directtxon\n") >= 2;
    }));
    EXPECT_TRUE(menu.btn_Direct_TxOff->isVisible());
    ASSERT_EQ(sim.send("sim.clear"), "OK");

    // Command 9 again changes nothing; command 10 leaves.
    std::thread again([&] {
        menu.ExecuteCommand(9, nullptr);
        // This call blocks its thread until the command is done, so it runs on a second thread
        // while the GUI thread keeps handling events in the loop below. Joining first would leave
        // both waiting for each other.
        menu.ExecuteCommandWait(10, nullptr);
    });
    while (GLOBAL_RemoteMailbox.InDirectMode())
        QTest::qWait(10);
    again.join();
    EXPECT_FALSE(menu.lbl_SCPIDirect->isVisible());
    EXPECT_FALSE(menu.btn_Exit_SCPI_Direct->isVisible());
    EXPECT_TRUE(menu.btn_PIM_RLoss->isVisible());
    // The indicator may be visible when the mode ends, so its hiding is waited for, at most 1 s.
    EXPECT_TRUE(waitFor([&] { return !menu.btn_Direct_TxOff->isVisible(); }, 1000));
    requests = sim.requests(mark);
    // Exactly one switch-on since mark shows that the repeated command 9 sent nothing.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "set:scpi_direct_on \n"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "set:scpi_direct_off \n"), 1);
}

// The exit button of direct mode leaves on the GUI thread, without the
// mailbox, once the hardware server has switched.
TEST_F(MainMenuTest, ExitButtonLeavesDirectMode)
{
    MainMenu menu;
    menu.show();
    GLOBAL_RemoteMailbox.ExecuteCommand(9);
    ASSERT_TRUE(waitFor([&] { return GLOBAL_RemoteMailbox.InDirectMode(); }));
    // Marked after direct mode was entered, so the count covers the exit alone.
    const size_t mark = sim.requests().size();
    QTest::mouseClick(menu.btn_Exit_SCPI_Direct, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !GLOBAL_RemoteMailbox.InDirectMode(); }));
    const auto requests = sim.requests(mark);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "set:scpi_direct_off \n"), 1);
    EXPECT_TRUE(menu.btn_Configure->isVisible());
    EXPECT_FALSE(menu.btn_Exit_SCPI_Direct->isVisible());
}

// The menu takes back a status bar that nobody holds whenever it paints, and
// leaves a bar that a screen holds where it is.
TEST(MainMenuStatusBar, TakenBackWhenUnheld)
{
    TestRoot root;
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    TestStatusBar statusBar(root);
    IconBar* bar = statusBar.bar;
    MainMenu menu;
    menu.show();
    // The menu takes the bar while painting, so this needs the event loop to run.
    ASSERT_TRUE(waitFor([&] { return bar->parentWidget() == &menu; }));
    EXPECT_EQ(bar->TitleIcon->Title, "Main Menu");
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 800, 40));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->UpdateTimer->isActive());

    QWidget screen(nullptr, Qt::Window);
    screen.resize(800, 600);
    bar->Attach(&screen, "PIM vs. Time", "PIMvsTime");
    // Waiting for a real paint gives the check meaning: update() merely schedules one, and without
    // it the bar would stay put anyway.
    PaintCount painted(&menu);
    menu.update();
    ASSERT_TRUE(waitFor([&] { return painted.count > 0; }));
    EXPECT_EQ(bar->parentWidget(), &screen) << "a held bar stays with its screen";

    bar->Release();
    menu.update();
    ASSERT_TRUE(waitFor([&] { return bar->parentWidget() == &menu; }));
    EXPECT_EQ(bar->TitleIcon->Title, "Main Menu");
    // menu is destroyed before statusBar, and a Qt parent deletes the children it still has, so
    // the bar is released first.
    bar->Release();
}

// A remote set-up load from a server thread reads the file on the GUI thread;
// a name that is no plain file name loads nothing.
TEST_F(MainMenuTest, RemoteSetupLoadReadsTheNamedFile)
{
    MainMenu menu;
    // The hook supplies the file extension, so "Remote1" stands for Remote1.setup_700C. It is
    // global and therefore reset at the end.
    STATE_SetupFileExt = [] { return QString("setup_700C"); };
    PimTestPoint* point = Gp_LastPIMTestPoint;
    ASSERT_NE(point, nullptr);
    ASSERT_NE(Gp_Generator, nullptr);
    // The range spans 745.6 to 769.4, so the saved 761.0 and the interim 750.0 are both within it.
    Gp_Generator->F1_MinFreq[0] = 745.6;  // the tone's range of the model
    Gp_Generator->F1_MaxFreq[0] = 769.4;
    point->F1 = 761.0;
    ASSERT_TRUE(STATE_WriteFile("/pim/setups/Remote1.setup_700C"));
    point->F1 = 750.0;

    // Calls the load from another thread while this one runs events, since the file is read on the
    // GUI thread; joining at once would block both. rc is atomic as two threads use it, and -1
    // stands for not answered yet.
    auto loadFrom = [&](const char* name) {
        std::atomic<int> rc{-1};
        std::thread server([&] { rc = menu.SCPI_SetupLoad(name); });
        while (rc == -1)
            QTest::qWait(10);
        server.join();
        return rc.load();
    };
    // The path would lead to the same file, yet nothing is loaded. The return value is 0 as with a
    // real load, so F1 is what tells the two apart.
    EXPECT_EQ(loadFrom("../setups/Remote1"), 0);
    EXPECT_DOUBLE_EQ(point->F1, 750.0);
    EXPECT_EQ(loadFrom("Remote1"), 0);
    EXPECT_DOUBLE_EQ(point->F1, 761.0);
    STATE_SetupFileExt = nullptr;
}
