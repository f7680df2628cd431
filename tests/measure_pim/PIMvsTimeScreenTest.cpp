// The PIM-vs-time screen against the simulated hardware server: the set-up
// sent by show(), the timed run and its end, Stop and setting changes that
// erase the plot, the clamps and the buzzer, the alarms, the refused start
// and a failed reading; the remote side: mailbox events, RMT_Set/RMT_Get and
// the arrays from another thread during a test, and the JSON test time.
#include "GuiThreadRequests.h"
#include "PIMvsTimeFixture.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "ScreenReport.h"
#include "ScopedGlobal.h"
#include "SimReplies.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "instrument/Hardware.h"
#include "instrument/LinePowerLimit.h"
#include "foundation/GraphDocument.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/ReportNeedFlags.h"
#include "foundation/Status.h"
#include "foundation/VSWR.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

std::string key(const std::string& request)
{
    const size_t end = request.find_first_of(" \n");
    return request.substr(0, end);
}

}  // namespace

TEST_F(PIMvsTimeScreen, ShowSendsTonesPowerAndReceiveFrequencyInOrder)
{
    const size_t mark = sim.requests().size();
    form->show();
    DrainHardwareQueue();
    std::vector<std::string> keys;
    for (const std::string& r : sim.requests(mark))
        if (r.find(":tx") != std::string::npos || r.find(":rx") != std::string::npos)
            keys.push_back(key(r));
    EXPECT_EQ(keys, (std::vector<std::string>{"set:txfreq[1]", "get:txfreq[1]", "set:txfreq[2]", "get:txfreq[2]",
                                              "set:txlevel[1]", "set:txlevel[2]", "set:rxfreq", "get:rxfreq"}));
    EXPECT_EQ(form->btn_P->text(), "P: 20.0 dBm");
    EXPECT_EQ(form->btn_F1->text(), "F1: 869.0 MHz");
    EXPECT_EQ(form->btn_IM->text(), "IM:3");
    EXPECT_TRUE(shown(form->btn_StartPlot));
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    EXPECT_EQ(GLOBAL_GetActiveWindow(), ActiveWindow::PIMvsTime);
    form->Exit();
}

TEST_F(PIMvsTimeScreen, TimedRunEndsWithRecordPlotOffered)
{
    form->show();
    form->CTestTime = 2;
    QElapsedTimer clock;
    clock.start();
    form->Start();
    EXPECT_TRUE(shown(form->btn_StopPlot));
    EXPECT_FALSE(shown(form->btn_StartPlot));
    EXPECT_FALSE(shown(form->btn_Exit));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 1; }, 2000));
    EXPECT_GE(clock.elapsed(), 240);
    EXPECT_DOUBLE_EQ(pim().at(0)->X, 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0; }, 5000));

    const int n = pim().count();
    EXPECT_GE(n, 7);
    EXPECT_LE(n, 11);
    for (int i = 1; i < n; ++i)
        EXPECT_GE(pim().at(i)->X - pim().at(i - 1)->X, 0.19);
    EXPECT_LE(pim().at(n - 1)->X, 2.0);  // the tick past the time plots nothing
    EXPECT_EQ(rloss().count(), n);
    EXPECT_TRUE(form->HaveData);
    EXPECT_TRUE(shown(form->btn_ReportPlot));
    EXPECT_TRUE(shown(form->btn_StartPlot));
    EXPECT_FALSE(shown(form->btn_StopPlot));
    // No further reading comes: the engine's worker, their only source, has
    // ended; with its switch-off, the RF-on sign went.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Engine().Running(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(pim().count(), n);
    EXPECT_FALSE(shown(form->PIC_RF_On));

    double out = 0;
    EXPECT_EQ(form->RMT_Get(10, &out), 0);
    EXPECT_NEAR(out, -90.0, 0.01);
    EXPECT_EQ(form->RMT_Get(11, &out), 0);
    EXPECT_NEAR(out, -110.0, 0.01);
    double head[3];
    int count = 0;
    EXPECT_EQ(form->GetSCPI_DoubleData(503, head, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(head[0], 0.0);
    EXPECT_DOUBLE_EQ(head[2], n);

    // A setting change erases the plot and the offer.
    answerModalClick("PIMvsTimeConfig", "btn_OK");
    form->ConfigPlot();
    EXPECT_EQ(pim().count(), 0);
    EXPECT_FALSE(form->HaveData);
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    EXPECT_EQ(form->RMT_Get(10, &out), 4);
    form->Exit();
}

// The test-time dialog opened on a finished test: Cancel leaves the test as
// it was (plot, minimum and maximum, Record Plot, which records it) and sends
// nothing. On a running test the tap stops it first, as every setting change
// does, and Cancel leaves it stopped with its plot erased.
TEST_F(PIMvsTimeScreen, TestTimeCancelKeepsAFinishedTestAndStopsARunningOne)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    form->show();
    form->CTestTime = 1;
    form->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0; }, 5000));
    ASSERT_TRUE(form->HaveData);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Engine().Running(); }, 5000));
    DrainHardwareQueue();
    const int n = pim().count();
    ASSERT_GE(n, 3);
    double lowest = 0, highest = 0;
    ASSERT_EQ(form->RMT_Get(11, &lowest), 0);
    ASSERT_EQ(form->RMT_Get(10, &highest), 0);

    size_t mark = sim.requests().size();
    answerModalClick("PIMvsTimeConfig", "btn_Cancle");
    form->ConfigPlot();
    DrainHardwareQueue();
    EXPECT_TRUE(sim.requests(mark).empty());
    EXPECT_EQ(pim().count(), n);
    EXPECT_EQ(rloss().count(), n);
    EXPECT_TRUE(form->HaveData);
    EXPECT_TRUE(shown(form->btn_ReportPlot));
    EXPECT_TRUE(shown(form->btn_StartPlot));
    EXPECT_EQ(form->CTestTime, 1);
    double out = 0;
    EXPECT_EQ(form->RMT_Get(11, &out), 0);
    EXPECT_DOUBLE_EQ(out, lowest);
    EXPECT_EQ(form->RMT_Get(10, &out), 0);
    EXPECT_DOUBLE_EQ(out, highest);
    RPTUI_RecordLabelHook = [](std::string* label, std::string* comment) {
        *label = "Port 1";
        *comment = "";
        return 1;
    };
    form->RecoredReading();
    RPTUI_RecordLabelHook = {};
    const std::string file = root.host("/pim/reports/Active.report");
    EXPECT_EQ(reportRows(file, "SELECT TestPoint FROM PIM_RLoss_Point WHERE PIMvsTime = 1"),
              (std::vector<std::string>{"Port 1"}));

    form->CTestTime = 20;
    firstPoint();
    answerModalClick("PIMvsTimeConfig", "btn_Cancle");
    form->ConfigPlot();
    EXPECT_EQ(form->Running.load(), 0);
    EXPECT_EQ(pim().count(), 0);
    EXPECT_FALSE(form->HaveData);
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    EXPECT_TRUE(shown(form->btn_StartPlot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Engine().Running(); }, 5000));
    DrainHardwareQueue();
    EXPECT_EQ(sim.exchange("get:txonoff[1]\n"), "OK 0\n");
    EXPECT_EQ(sim.exchange("get:txonoff[2]\n"), "OK 0\n");
    SQLREP_CloseCurrentDataBase();
    form->Exit();
}

TEST_F(PIMvsTimeScreen, StopErasesThePlot)
{
    form->show();
    form->CTestTime = 20;
    firstPoint();
    form->Stop();
    EXPECT_EQ(pim().count(), 0);
    EXPECT_FALSE(form->HaveData);
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    // No reading after the stop: the engine's worker has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Engine().Running(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(pim().count(), 0);
    form->Exit();
}

// The test ended by its time, by Stop or by showing the screen again, its
// switch-off held back by the server: the RF-on sign stays, steady, and goes
// only once the tones have been read back off.
TEST_F(PIMvsTimeScreen, RfSignGoesOnlyOnceTheSwitchOffIsConfirmed)
{
    const struct {
        const char* name;
        int testTime;
        std::function<void()> end;
    } cases[] = {
        {"test time", 1, [] {}},
        {"Stop", 30, [&] { form->Stop(); }},
        {"shown again", 30, [&] { form->show(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->show();
        form->CTestTime = c.testTime;
        firstPoint();
        ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 600"), "OK");
        const size_t mark = sim.requests().size();
        c.end();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0; }, 3000));
        EXPECT_TRUE(shown(form->PIC_RF_On));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(form->PIC_RF_On); }, 3000));
        const std::vector<std::string> r = sim.requests(mark);
        EXPECT_NE(std::find(r.begin(), r.end(), "get:txonoff[2]\n"), r.end());
        EXPECT_FALSE(form->Engine().Running());
    }
    form->Exit();
}

TEST_F(PIMvsTimeScreen, ClampsByUnits)
{
    form->show();
    form->CTestTime = 20;
    const struct {
        double level, rloss;
        int pimUnits, vswrUnits;
        double pimPlotted, rightPlotted;
    } cases[] = {
        {-55, 15, 1, 1, -60, 15},      {-150, 15, 1, 1, -140, 15},  {-55, 15, 0, 1, -80, 15},
        {-150, 30, 0, 1, -160, 24},    {-90, -12, 1, 1, -90, 18.1}, {-90, -5, 1, 1, -90, 0},
        {-90, -5, 1, 2, -90, 9},       {-90, 0.5, 1, 2, -90, 9},    {-90, 30, 1, 2, -90, 1.065},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.rloss << " " << c.pimUnits << c.vswrUnits);
        scenario(R"({"return_loss_db": )" + std::to_string(c.rloss) + R"(, "interferers": [{"freq_mhz": 844.0, "level_dbm": )" +
                 std::to_string(c.level) + "}]}");
        tp().Units = c.pimUnits;
        SavedSettings.VSWR_Units = c.vswrUnits;
        firstPoint();
        EXPECT_NEAR(pim().at(0)->Y, c.pimPlotted, 0.01);
        ASSERT_GE(rloss().count(), 1);
        EXPECT_NEAR(rloss().at(0)->Y, c.rightPlotted, 0.01);
        form->Stop();
    }
}

TEST_F(PIMvsTimeScreen, BuzzerAtTheFailLimitAndJustAbove)
{
    form->show();
    form->CTestTime = 20;
    for (double level : {-77.0, -76.9}) {
        scenario(R"({"interferers": [{"freq_mhz": 844.0, "level_dbm": )" + std::to_string(level) + "}]}");
        root.write("/dev/pwm", "");
        firstPoint();
        const std::string pwm = root.read("/dev/pwm");
        if (level > -77.0)
            EXPECT_NE(pwm.find("1 2000"), std::string::npos) << pwm;
        else
            EXPECT_EQ(pwm.find("1 2000"), std::string::npos) << pwm;
        form->Stop();
    }
    // Muted: nothing sounds.
    buzzer->Mute = true;
    root.write("/dev/pwm", "");
    firstPoint();
    EXPECT_EQ(root.read("/dev/pwm").find("1 2000"), std::string::npos);
    form->Stop();
}

TEST_F(PIMvsTimeScreen, VSWRAlarmAndFailedReadingStopTheTest)
{
    form->show();
    form->CTestTime = 20;
    rx.RevPowerAlarmLevel = 25.0;
    scenario(R"({"return_loss_db": -12})");
    QString text;
    answerModal("Warining OK", [&](QWidget* box) {
        text = box->windowTitle();
        clickButton(box, "btn_OK");
    });
    form->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0; }, 3000));
    EXPECT_EQ(text, "VSWR Too High !!! ");
    EXPECT_FALSE(rx.VSWR_Alarm);
    EXPECT_FALSE(form->HaveData);
    EXPECT_EQ(pim().count(), 0);

    rx.RevPowerAlarmLevel = 100.0;
    sim.send("sim.fault rxmagangfwdrev ERROR 5");
    text.clear();
    answerModal("Warining OK", [&](QWidget* box) {
        text = box->windowTitle();
        clickButton(box, "btn_OK");
    });
    form->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty() && form->Running.load() == 0; }, 3000));
    EXPECT_EQ(text, "Hardware Error");
    EXPECT_FALSE(form->HaveData);
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    form->Exit();
}

// A remote client's bad command and refusal while the VSWR end's box is up:
// the box keeps its text, the alarm stays set until it is answered, and the
// client's boxes come after it, in turn.
TEST_F(PIMvsTimeScreen, TheVSWREndBoxKeepsItsTextWhenRemoteErrorsArrive)
{
    form->show();
    form->CTestTime = 20;
    rx.RevPowerAlarmLevel = 25.0;
    scenario(R"({"return_loss_db": -12})");
    auto showing = [] {
        return Gp_WarningOK->isVisible()
                   ? Gp_WarningOK->windowTitle() + "|" + Gp_WarningOK->findChild<QLabel*>("lbl_Message")->text()
                   : QString();
    };
    const QString vswr =
        "VSWR Too High !!! |VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!";
    form->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showing() == vswr; }, 3000)) << showing().toStdString();
    EXPECT_EQ(form->Running.load(), 0);
    std::thread client([] {
        MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::CommandError, "SCPI Command Error",
                          "SCPI Command Error !!!\nPIM:BOGUS 1");
        MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, RMT_CAPTION_REFUSED, RMT_TEXT_NOT_DTX);
    });
    client.join();
    QCoreApplication::sendPostedEvents();  // the client's boxes reach the GUI thread
    EXPECT_EQ(showing(), vswr);
    EXPECT_TRUE(rx.VSWR_Alarm);
    QStringList shown;
    while (QTest::qWaitFor([] { return Gp_WarningOK->isVisible(); }, 300)) {
        shown << showing();
        clickButton(Gp_WarningOK, "btn_OK");
        if (shown.size() == 1) {
            EXPECT_FALSE(rx.VSWR_Alarm);
        }
    }
    EXPECT_EQ(shown, QStringList({vswr, "SCPI Command Error|SCPI Command Error !!!\nPIM:BOGUS 1",
                                  QString(RMT_CAPTION_REFUSED) + "|" + RMT_TEXT_NOT_DTX}));
}

// Start pressed once the failed reading's box is answered, while that run's
// switch-off is still held back by the server: the new test begins after the
// switch-off and its read-back, with no "Busy" box.
TEST_F(PIMvsTimeScreen, StartWhileAFailedRunStillSwitchesOffBeginsAfterIt)
{
    form->show();
    form->CTestTime = 30;
    firstPoint();
    QString text;
    answerModal("Warining OK", [&](QWidget* box) {
        text = box->windowTitle();
        clickButton(box, "btn_OK");
    });
    ASSERT_EQ(sim.send("sim.fault txonoff[1]@1 delay 1000"), "OK");
    const size_t mark = sim.requests().size();
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev@1 ERROR 5"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 3000));
    EXPECT_EQ(text, "Hardware Error");
    ASSERT_TRUE(form->Engine().Running());  // its switch-off is held back
    // Any box from here on (a "Busy" refusal) is noted and answered.
    QString busy;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == "Warining OK" && modal->isVisible()) {
            busy = modal->windowTitle() + "|" + modal->findChild<QLabel*>("lbl_Message")->text();
            clickButton(modal, "btn_OK");
        }
    });
    watch.start(5);
    form->Start();
    EXPECT_EQ(form->Running.load(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 1; }, 5000));
    EXPECT_EQ(busy.toStdString(), "");
    const std::vector<std::string> r = sim.requests(mark);
    const auto readBack = std::find(r.begin(), r.end(), "get:txonoff[2]\n");
    ASSERT_NE(readBack, r.end());
    EXPECT_NE(std::find(readBack, r.end(), "set:txonoff[1] 1\n"), r.end());
    form->Stop();
}

TEST_F(PIMvsTimeScreen, AlarmsAndOutOfBandRefuseTheStart)
{
    form->show();
    const struct {
        double im;
        bool paAlarm;
        const char* caption;
    } cases[] = {{844.0, true, "PAs Too Hot"}, {860.0, false, "Frequency Error"}};
    for (const auto& c : cases) {
        tp().IMFrequency = c.im;
        STATUS_PAsTempShutDown_Alarm = c.paAlarm;
        QString caption;
        answerModal("Warining OK", [&](QWidget* box) {
            caption = box->windowTitle();
            clickButton(box, "btn_OK");
        });
        const size_t mark = sim.requests().size();
        form->Start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !caption.isEmpty(); }, 5000));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(form->Running.load(), 0);
        for (const std::string& r : sim.requests(mark))
            EXPECT_EQ(r.find("txonoff"), std::string::npos) << r;
    }
    form->Exit();
}

// The out-of-band start's box is never waited in: a tapped Start tells it
// in its turn, a remote start as a refusal, so the mailbox event returns at
// once and the mailbox takes the next command.
TEST_F(PIMvsTimeScreen, AnOutOfBandStartTellsItsBoxWithoutWaitingInIt)
{
    form->RegisterRemote();
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote" : "tapped");
        if (remote)
            GLOBAL_RemoteHooks.pvtShowRemote();
        else
            form->show();
        tp().IMFrequency = 860.0;
        bool returned = false, answeredAfterReturn = false;
        QString seen;
        answerModal("Warining OK", [&](QWidget* box) {
            answeredAfterReturn = returned;
            seen = box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text();
            clickButton(box, "btn_OK");
        });
        const size_t mark = sim.requests().size();
        if (remote) {
            QCoreApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_START));
            QCoreApplication::sendPostedEvents(form.get(), RMT_EVENT_TYPE);
        } else {
            form->Start();
        }
        returned = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
        EXPECT_TRUE(answeredAfterReturn);
        EXPECT_EQ(seen.toStdString(), "Frequency Error|IM Frequency out of range.\nPlease adjust frequency.");
        EXPECT_EQ(form->Running.load(), 0);
        for (const std::string& r : sim.requests(mark))
            EXPECT_EQ(r.find("txonoff"), std::string::npos) << r;
    }
    form->Local();
    form->Exit();
}

TEST_F(PIMvsTimeScreen, MailboxEventsAndRemoteLayout)
{
    form->RegisterRemote();
    ASSERT_TRUE(GLOBAL_RemoteHooks.pvtShowRemote);
    GLOBAL_RemoteHooks.pvtShowRemote();
    EXPECT_TRUE(shown(form->btn_Local));
    EXPECT_FALSE(shown(form->btn_StartPlot));
    EXPECT_FALSE(shown(form->btn_Exit));

    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_START));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 1; }, 3000));
    EXPECT_TRUE(GLOBAL_RemoteHooks.pvtRunning());
    EXPECT_TRUE(shown(form->btn_Local));
    EXPECT_FALSE(shown(form->btn_StopPlot));

    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_STOP));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0; }, 2000));
    EXPECT_EQ(pim().count(), 0);

    // An unknown code and another event type change nothing.
    QApplication::postEvent(form.get(), new RemoteCommandEvent(77));
    QApplication::postEvent(form.get(), new QEvent(QEvent::Type(1235)));
    QApplication::processEvents();

    // Noise run: the receiver is read with the tones off, no return-loss point.
    tp().Units = 0;
    const size_t mark = sim.requests().size();
    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_NOISE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 2; }, 3000));
    EXPECT_EQ(form->btn_P->text(), "Tx Off");
    EXPECT_EQ(rloss().count(), 0);
    // The dBm reading is kept apart from the plotted dBc value.
    EXPECT_NEAR(pim().at(0)->Y, -110.0, 0.01);
    EXPECT_NEAR(pim().at(1)->Y, -110.0, 0.01);
    for (const std::string& r : sim.requests(mark))
        EXPECT_EQ(r.find("set:txonoff[1] 1"), std::string::npos) << r;

    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_LEAVE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isHidden(); }, 2000));
    EXPECT_EQ(form->Running.load(), 0);
    EXPECT_EQ(form->InRemote.load(), 0);
}

TEST_F(PIMvsTimeScreen, RemoteSettingAndQueriesFromAnotherThreadDuringATest)
{
    form->RegisterRemote();
    form->show();
    form->CTestTime = 30;
    firstPoint();

    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread scpi([&] {
        std::vector<double> values(5050);
        for (int i = 0; i < 50; ++i) {
            int count = -1;
            if (form->GetSCPI_DoubleData(501, values.data(), &count) != 0 || count < 0 || count > 5050)
                ++bad;
            for (int k = 0; k < count; ++k)
                if (values[k] > -60.0 || values[k] < -140.0)
                    ++bad;
            double out = 0;
            if (form->RMT_Get(7, &out) != 0)
                ++bad;
            QThread::msleep(10);
        }
        double nan = std::nan("");
        if (form->RMT_Set(5, nan) == 0 || form->RMT_Set(5, 241) == 0 || form->RMT_Set(5, 1.5) == 0)
            ++bad;
        if (form->RMT_Set(9, 4) != 3)
            ++bad;
        if (form->RMT_Set(5, 45.9) != 0)
            ++bad;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    scpi.join();
    EXPECT_EQ(bad.load(), 0);
    double out = 0;
    EXPECT_EQ(form->RMT_Get(5, &out), 0);
    EXPECT_DOUBLE_EQ(out, 45.0);
    // The stop and refresh follow on the GUI thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0; }, 2000));
    EXPECT_EQ(pim().count(), 0);
    EXPECT_DOUBLE_EQ(form->Graph->XMax, 45.0);
    EXPECT_EQ(form->RMT_Get(42, &out), 2);
    int count = 0;
    EXPECT_EQ(form->GetSCPI_DoubleData(600, &out, &count), 3);
    form->Exit();
}

TEST_F(PIMvsTimeScreen, JsonTestTime)
{
    std::string reply;
    form->CTestTime = 10;
    EXPECT_EQ(form->PVT_RMT_GetSetting(&reply), 0);
    EXPECT_EQ(reply, R"({"PRL_TestTime":10.00,"PRL_VsTime":1})");

    const struct {
        const char* settings;
        int rc;
        int time;
        const char* reply;
    } cases[] = {
        {R"({"PRL_TestTime":12.7})", 0, 12, ""},
        {R"({})", 0, 12, ""},  // a missing member changes nothing
        {R"({"PRL_TestTime":500})", -1, 12, "Error -1: In PVT_RMT_SetSetting"},
        {R"({"PRL_TestTime":"x"})", -1, 12, "Error -1: In PVT_RMT_SetSetting"},
        {R"({"PRL_TestTime":1})", -1, 12, "Error -1: In PVT_RMT_SetSetting"},
    };
    for (const auto& c : cases) {
        json_error_t error;
        json_t* s = json_loads(c.settings, 0, &error);
        ASSERT_NE(s, nullptr);
        reply = "stale";
        EXPECT_EQ(form->PVT_RMT_SetSetting(s, &reply), c.rc) << c.settings;
        EXPECT_EQ(form->CTestTime, c.time) << c.settings;
        EXPECT_EQ(reply, c.reply) << c.settings;
        json_decref(s);
    }
}

TEST_F(PIMvsTimeScreen, RecordPlotRowsAndGraph)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    VSWR vswr;
    vswr.Enabled = true;
    Gp_VSWR = &vswr;
    int asked = 0;
    RPTUI_RecordLabelHook = [&](std::string* label, std::string* comment) {
        *label = "Port " + std::to_string(++asked);
        *comment = "ok";
        return asked == 3 ? 0 : 1;  // the third recording is cancelled
    };
    form->show();
    // What a record files is the test the engine holds: its peak and its
    // worst return loss as measured.
    auto finishedPlot = [&] { finishedTest(-80.0, 9.0); };
    finishedPlot();
    SQLREP_PRLT_NeedNewTestInfo = 1;
    form->RecoredReading();
    form->RecoredReading();
    form->RecoredReading();  // cancelled: nothing
    tp().SetTxPower(30.0);   // a new test's set-up row follows
    finishedPlot();
    form->RecoredReading();

    const std::string file = root.host("/pim/reports/Active.report");
    EXPECT_EQ(reportRows(file, "SELECT PowerLevel FROM PIM_RLoss WHERE PIMvsTime = 1"),
              (std::vector<std::string>{"20.0", "30.0"}));
    EXPECT_EQ(reportRows(file, "SELECT TestPoint, PIM, PeakPIM, RLoss, PassFail, SweepTime, hex(substr(Graph, 1, 4)) "
                         "FROM PIM_RLoss_Point WHERE PIMvsTime = 1 ORDER BY ID"),
              (std::vector<std::string>{"Port 1|-80.0|-80.0|9.0|2.0|10.0|89504E47",
                                        "Port 2|-80.0|-80.0|9.0|2.0|10.0|89504E47",
                                        "Port 4|-80.0|-80.0|9.0|2.0|10.0|89504E47"}));
    EXPECT_EQ(reportRows(file, "SELECT COUNT(DISTINCT PIM_RLossID) FROM PIM_RLoss_Point"), (std::vector<std::string>{"2"}));

    // An erased plot is never recorded.
    form->Stop();
    form->RecoredReading();
    EXPECT_EQ(reportRows(file, "SELECT COUNT(*) FROM PIM_RLoss_Point"), (std::vector<std::string>{"3"}));

    // A graph picture that cannot be written refuses the record with the
    // report-error box; the older record likewise.
    finishedPlot();
    std::filesystem::remove_all(root.host("/pim/reports/temp"));
    root.write("/pim/reports/temp", "not a folder");
    for (int older : {0, 1}) {
        QString caption;
        answerModal("Warining OK", [&](QWidget* box) {
            caption = box->windowTitle();
            clickButton(box, "btn_OK");
        });
        if (older)
            EXPECT_EQ(form->RecoredReadingOldUsinPimVsTime(), -1);
        else
            form->RecoredReading();
        EXPECT_EQ(caption, "Report Error") << older;
    }
    EXPECT_EQ(reportRows(file, "SELECT COUNT(*) FROM PIM_RLoss_Point"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(reportRows(file, "SELECT COUNT(*) FROM PIMvsTime"), (std::vector<std::string>{"0"}));

    RPTUI_RecordLabelHook = {};
    Gp_VSWR = nullptr;
    SQLREP_CloseCurrentDataBase();
    form->Exit();
}

TEST_F(PIMvsTimeScreen, RecordPVTFromAClientsGraphFile)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    const std::string file = root.host("/pim/reports/Active.report");

    Graph doc;
    ASSERT_EQ(doc.Initialize(), 0);
    doc.Data->NumberOfYs = 2;
    doc.Data->AppendDataPoint2(0.0, -50.0, 3.0);
    doc.Data->AppendGap();
    doc.Data->AppendDataPoint2(1.0, -150.0, 30.0);
    doc.Config->YL_Units = 1;
    doc.Config->YR_Units = 3;
    doc.Setup->PRL_TestTime = 20.0;
    std::string text;
    ASSERT_EQ(doc.ToJSON_String(&text), 0);
    ASSERT_EQ(text.find('\n'), std::string::npos);
    root.write("/pim/reports/temp/pvt.json", text + "\n");

    // The screen's own plot and units stay as they are.
    form->show();
    pim().append(new DPoint(0.0, -90.0));
    auto request = [&](const std::string& graphFile) {
        json_t* r = json_pack("{s:s, s:s, s:s, s:s, s:s}", "CMD", "PRL-Do", "Do", "Record-PVT", "Label", "Remote 1",
                              "Comment", "c", "GraphFile", graphFile.c_str());
        std::string reply = "stale";
        EXPECT_EQ(form->RMT_RecordPoint(r, &reply), 0);
        EXPECT_EQ(reply, "");
        json_decref(r);
    };
    SQLREP_PRLT_NeedNewTestInfo = 1;
    request("/pim/reports/temp/pvt.json");
    EXPECT_EQ(reportRows(file, "SELECT TestPoint, PIM, RLoss, PassFail, SweepTime, hex(substr(Graph, 1, 4)) FROM PIM_RLoss_Point"),
              (std::vector<std::string>{"Remote 1|-60.0|3.0|3.0|20.0|89504E47"}));
    EXPECT_EQ(pim().count(), 1);
    EXPECT_EQ(SavedSettings.VSWR_Units, 1);

    // Refused, missing or unparsable files record nothing.
    root.write("/pim/reports/temp/bad.json", "{not json\n");
    root.write("/pim/outside.json", text + "\n");
    for (const char* path : {"/pim/reports/temp/none.json", "/pim/reports/temp/../../outside.json", "/pim/outside.json",
                             "/pim/reports/temp/bad.json"})
        request(path);
    EXPECT_EQ(reportRows(file, "SELECT COUNT(*) FROM PIM_RLoss_Point"), (std::vector<std::string>{"1"}));
    SQLREP_CloseCurrentDataBase();
    form->Exit();
}

TEST_F(PIMvsTimeScreen, ToneKeypadsStopTheTestAndOpenTheImChoice)
{
    bar->hardware.IM_EitherSide = 0;
    gen.NumberOfBands = 1;
    form->show();
    form->CTestTime = 20;
    const struct {
        int tone;
        const char* typed;  // nullptr: the keypad is left with Esc
        double f1, f2;
        const char* request;
    } cases[] = {
        {1, "880.3", 880.4, 894.0, "set:txfreq[1] 880400\n"},
        {2, nullptr, 880.4, 894.0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone);
        firstPoint();
        SQLREP_PRLT_NeedNewTestInfo = 0;
        QString caption, im7;
        bool imDialog = false;
        answerModal("dlg_EnterNumber", [&](QWidget* pad) {
            caption = Gp_NumericKeyPad->windowTitle();
            answerModal("SelectIM", [&](QWidget* dialog) {
                imDialog = true;
                im7 = dialog->findChild<QLabel*>("lbl_IM7")->text();
                clickButton(dialog, "rb_IM7");
                clickButton(dialog, c.typed ? "btn_OK" : "btn_Cancel");
            });
            if (c.typed) {
                Gp_NumericKeyPad->lbl_Value->setText(c.typed);
                clickButton(pad, "btn_Ent");
            } else {
                clickButton(pad, "btn_Esc");
            }
        });
        const size_t mark = sim.requests().size();
        c.tone == 1 ? form->SetF1() : form->SetF2();
        DrainHardwareQueue();
        EXPECT_EQ(caption, c.tone == 1 ? "Set Tone 1 Frequency" : "Set Tone 2 Frequency");
        EXPECT_TRUE(imDialog);
        // The test stopped and its plot is gone, whatever the keypad did.
        EXPECT_EQ(form->Running.load(), 0);
        EXPECT_EQ(pim().count(), 0);
        EXPECT_FALSE(shown(form->btn_ReportPlot));
        EXPECT_DOUBLE_EQ(tp().F1, c.f1);
        EXPECT_DOUBLE_EQ(tp().F2, c.f2);
        if (c.request) {
            const auto r = sim.requests(mark);
            EXPECT_NE(std::find(r.begin(), r.end(), c.request), r.end());
            EXPECT_NE(std::find(r.begin(), r.end(), "set:rxfreq 839600\n"), r.end());
            EXPECT_EQ(im7, "839.6");
            EXPECT_EQ(tp().IM, 7);
            EXPECT_NEAR(tp().IMFrequency, 839.6, 1e-9);
            EXPECT_EQ(form->btn_F1->text(), "F1: 880.4 MHz");
            EXPECT_EQ(form->btn_IM->text(), "IM:7");
            EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);
        } else {
            EXPECT_EQ(tp().IM, 7);  // the cancelled choice keeps the order
        }
    }
    form->Exit();
}

TEST_F(PIMvsTimeScreen, PowerKeypadAndEitherSideImChoice)
{
    form->show();
    form->CTestTime = 20;
    firstPoint();
    tp().NeedCal = false;
    SQLREP_PRLT_NeedNewTestInfo = 0;
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("30");
        clickButton(pad, "btn_Ent");
    });
    size_t mark = sim.requests().size();
    form->SetP();
    DrainHardwareQueue();
    EXPECT_EQ(form->Running.load(), 0);
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 30.0);
    EXPECT_TRUE(tp().NeedCal);
    EXPECT_EQ(form->btn_P->text(), "P: 30.0*dBm");  // levelling is due
    auto r = sim.requests(mark);
    EXPECT_NE(std::find(r.begin(), r.end(), "set:txlevel[1] 30000\n"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "set:txlevel[2] 30000\n"), r.end());
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);

    // Esc keeps the power.
    answerModalClick("dlg_EnterNumber", "btn_Esc");
    form->SetP();
    EXPECT_DOUBLE_EQ(tp().TargetTxPower, 30.0);

    // Either-side models: the low/high dialog stores the choice itself; a
    // product outside the receive bands is stored, not tuned, and shown red.
    bar->hardware.IM_EitherSide = 1;
    SQLREP_PRLT_NeedNewTestInfo = 0;
    answerModal("SelectIMHL", [&](QWidget* dialog) {
        clickButton(dialog, "rb_IM3H");
        clickButton(dialog, "btn_OK");
    });
    mark = sim.requests().size();
    form->SetIM();
    DrainHardwareQueue();
    EXPECT_EQ(tp().IM_Side, 1);
    EXPECT_NEAR(tp().IMFrequency, 919.0, 1e-9);
    for (const std::string& req : sim.requests(mark))
        EXPECT_EQ(req.find("set:rxfreq"), std::string::npos) << req;
    EXPECT_EQ(form->btn_IM->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);
    form->Exit();
}

TEST_F(PIMvsTimeScreen, ScaleDialogsFromTheGraph)
{
    form->show();
    form->CTestTime = 20;
    firstPoint();
    SQLREP_PRLT_NeedNewTestInfo = 0;
    // Cancel after switching the units: nothing is copied back, but the test
    // stopped.
    QString fail;
    answerModal("ConfigPimSCale", [&](QWidget* d) {
        fail = d->findChild<QPushButton*>("btn_GY_Boundary")->text();
        clickButton(d, "rbtn_dBc");
        clickButton(d, "btn_Cancle");
    });
    form->ConfigPIM();
    EXPECT_EQ(fail, "-77dBm");
    EXPECT_EQ(tp().Units, 1);
    EXPECT_EQ(form->Running.load(), 0);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 0);

    // OK takes units, limits and the buzzer; the axes follow (dBc against
    // the rounded power of 20 dBm).
    answerModal("ConfigPimSCale", [&](QWidget* d) {
        fail = d->findChild<QPushButton*>("btn_YR_Boundary")->text();
        clickButton(d, "rbtn_dBc");
        clickButton(d, "rbtn_BuzzerOff");
        clickButton(d, "btn_OK");
    });
    form->ConfigPIM();
    EXPECT_EQ(fail, "-97dBm");
    EXPECT_EQ(tp().Units, 0);
    EXPECT_EQ(tp().BuzzerOn, 0);
    EXPECT_TRUE(buzzer->Mute);
    EXPECT_EQ(form->Graph->PIMInDBm, 0);
    EXPECT_DOUBLE_EQ(form->Graph->Y1Min, -160.0);
    EXPECT_DOUBLE_EQ(form->Graph->PIMTrace->Limit2, -117.0);
    EXPECT_EQ(SQLREP_PRLT_NeedNewTestInfo, 1);

    // The return-loss scale: a meter dialog of its own; a running test goes on.
    firstPoint();
    QString title;
    answerModal("ConfigRLossScale", [&](QWidget* d) {
        title = d->windowTitle();
        clickButton(d, "btn_Cancle");
    });
    form->ConfigRLoss();
    EXPECT_EQ(title, "Set Return Loss Scale");
    EXPECT_EQ(form->Running.load(), 1);
    EXPECT_FALSE(shown(form->btn_ReportPlot));
    form->Stop();
    form->Exit();
}

TEST_F(PIMvsTimeScreen, SetUpSectionRoundTrip)
{
    const std::string path = "/pim/setups/pvt.set";
    auto set = [&](int mode, int time, int dcTime, int dcEvery, int dcAvg) {
        form->Mode = mode;
        form->CTestTime = time;
        form->DCTestTime = dcTime;
        form->DCTestEvery = dcEvery;
        form->DCAvg = dcAvg;
    };
    set(1, 45, 60, 5, 3);
    ASSERT_EQ(INI_OpenWriteFile(path.c_str()), 0);
    EXPECT_EQ(form->SaveSetUpData(), 0);
    INI_CloseWriteFile();
    EXPECT_EQ(root.read("/pim/setups/pvt.set"),
              "\n[PIMvsTimeTest]\nMode = 1\nCTestTime = 45\nDCTestTime = 60\nDCTestEvery = 5\nDCAvg = 3\n");

    set(0, 10, 30, 1, 10);
    ASSERT_EQ(INI_OpenReadFile(path.c_str()), 0);
    EXPECT_EQ(form->LoadSetUpData(), 0);
    INI_CloseReadFile();
    EXPECT_EQ(form->Mode, 1);
    EXPECT_EQ(form->CTestTime, 45);
    EXPECT_EQ(form->DCTestTime, 60);
    EXPECT_EQ(form->DCTestEvery, 5);
    EXPECT_EQ(form->DCAvg, 3);
    // The next showing runs continuously again.
    form->show();
    EXPECT_EQ(form->Mode, 0);
    EXPECT_DOUBLE_EQ(form->Graph->XMax, 45.0);
    form->Exit();

    // A file without the section leaves the values.
    root.write("/pim/setups/other.set", "\n[GLOBAL]\nRev = 302\n");
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/other.set"), 0);
    form->LoadSetUpData();
    INI_CloseReadFile();
    EXPECT_EQ(form->CTestTime, 45);
    EXPECT_EQ(form->DCAvg, 3);
}

// A time or count the keypads would refuse is skipped like a missing key and
// the key beside it still loads; the next showing plots over the time kept.
TEST_F(PIMvsTimeScreen, SetUpValuesTheKeypadsRefuseAreSkipped)
{
    form->RegisterRemote();  // the state manager's participant among the rest
    ScopeExit unregister([] { STATE_RegisterParticipant(SETUP_PIM_VS_TIME, {}, {}); });
    const struct {
        const char* line;
        int PIMvsTime_Form::*field;
        int kept;
    } cases[] = {
        {"CTestTime = -1", &PIMvsTime_Form::CTestTime, 45},
        {"CTestTime = 1e308", &PIMvsTime_Form::CTestTime, 45},
        {"CTestTime = nan", &PIMvsTime_Form::CTestTime, 45},
        {"CTestTime = 241", &PIMvsTime_Form::CTestTime, 45},
        {"CTestTime = 1.5", &PIMvsTime_Form::CTestTime, 45},
        {"DCTestTime = 481", &PIMvsTime_Form::DCTestTime, 60},
        {"DCTestEvery = 0", &PIMvsTime_Form::DCTestEvery, 5},
        {"DCAvg = inf", &PIMvsTime_Form::DCAvg, 3},
        {"DCAvg = 4294967298", &PIMvsTime_Form::DCAvg, 3},  // 2 once cut to 32 bits
        {"DCAvg = 7 tests", &PIMvsTime_Form::DCAvg, 3},
        // The modes the test-time dialog offers are 0 and 1 only.
        {"Mode = 7", &PIMvsTime_Form::Mode, 1},
        {"Mode = 10", &PIMvsTime_Form::Mode, 1},
        {"Mode = -1", &PIMvsTime_Form::Mode, 1},
        {"Mode = 0.5", &PIMvsTime_Form::Mode, 1},
        {"Mode = 1e10", &PIMvsTime_Form::Mode, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        form->Mode = 1;
        form->CTestTime = 45;
        form->DCTestTime = 60;
        form->DCTestEvery = 5;
        form->DCAvg = 3;
        const bool time = c.field == &PIMvsTime_Form::CTestTime;
        root.write("/pim/setups/bad.set", std::string("\n[GLOBAL]\nRev = 302\n\n[PIMvsTimeTest]\n") + c.line + "\n" +
                                              (time ? "DCAvg = 8" : "CTestTime = 30") + "\n");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(STATE_ReadFile("/pim/setups/bad.set"));
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find(' '));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("PIMvsTime_Form::LoadSetUpData(): " + key + " refused\n"),
                  std::string::npos);
        EXPECT_EQ((*form).*c.field, c.kept);
        EXPECT_EQ(time ? form->DCAvg : form->CTestTime, time ? 8 : 30);
    }
    // Either mode the dialog offers loads.
    for (int mode : {0, 1}) {
        form->Mode = 1 - mode;
        root.write("/pim/setups/mode.set", "\n[PIMvsTimeTest]\nMode = " + std::to_string(mode) + "\n");
        ASSERT_TRUE(STATE_ReadFile("/pim/setups/mode.set"));
        EXPECT_EQ(form->Mode, mode);
    }
    // A time at the keypad's limits loads, cut to whole seconds as it cuts them.
    root.write("/pim/setups/good.set", "\n[PIMvsTimeTest]\nCTestTime = 240\nDCTestTime = 2.9\n");
    ASSERT_TRUE(STATE_ReadFile("/pim/setups/good.set"));
    EXPECT_EQ(form->CTestTime, 240);
    EXPECT_EQ(form->DCTestTime, 2);
    form->show();
    EXPECT_DOUBLE_EQ(form->Graph->XMax, 240.0);
    form->Exit();
}

TEST_F(PIMvsTimeScreen, OlderRecordIntoThePIMvsTimeTable)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    VSWR vswr;
    vswr.Enabled = true;
    Gp_VSWR = &vswr;
    bool cancel = false;
    RPTUI_RecordLabelHook = [&](std::string* label, std::string* comment) {
        *label = "Old";
        *comment = "c";
        return cancel ? 0 : 1;
    };
    form->show();
    // No finished test: nothing.
    EXPECT_EQ(form->RecoredReadingOldUsinPimVsTime(), 0);
    tp().Units = 0;  // the plot in dBc: the peak is recorded in dBm
    finishedTest(-90.0, 14.0);
    ASSERT_DOUBLE_EQ(pim().last()->Y, -110.0);
    EXPECT_EQ(form->RecoredReadingOldUsinPimVsTime(), 0);
    cancel = true;
    EXPECT_EQ(form->RecoredReadingOldUsinPimVsTime(), 0);

    const std::string file = root.host("/pim/reports/Active.report");
    EXPECT_EQ(reportRows(file, "SELECT TestPoint, F1, F2, FIM, PowerLevel, IM, TestLength, HaveVSWR, PIM, RLoss, "
                         "PIMPassFail, hex(substr(Graph, 1, 4)) FROM PIMvsTime"),
              (std::vector<std::string>{"Old|869.0|894.0|844.0|20.0|3|10.0|1|-90.0|14.0|2|89504E47"}));
    RPTUI_RecordLabelHook = {};
    Gp_VSWR = nullptr;
    SQLREP_CloseCurrentDataBase();
    form->Exit();
}

// Every request of the screen goes out from the hardware queue or the
// engine's worker, never from the GUI thread: show, the tone and power
// keypads with the IM choice, start, stop, the mailbox's commands and an
// exit while a test runs. What they send still arrives, in order, and the
// exit leaves the tones off after the last reading.
TEST_F(PIMvsTimeScreen, NoRequestFromTheGuiThread)
{
    bar->hardware.IM_EitherSide = 0;
    gen.NumberOfBands = 1;
    form->RegisterRemote();
    form->CTestTime = 20;
    GuiThreadRequests rec;
    const size_t mark = sim.requests().size();

    form->show();
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        answerModal("SelectIM", [&](QWidget* dialog) {
            clickButton(dialog, "rb_IM3");
            clickButton(dialog, "btn_OK");
        });
        Gp_NumericKeyPad->lbl_Value->setText("893.6");
        clickButton(pad, "btn_Ent");
    });
    form->SetF2();
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("30");
        clickButton(pad, "btn_Ent");
    });
    form->SetP();
    bar->hardware.IM_EitherSide = 1;
    answerModal("SelectIMHL", [&](QWidget* dialog) {
        clickButton(dialog, "rb_IM3L");
        clickButton(dialog, "btn_OK");
    });
    form->SetIM();
    firstPoint();
    form->Stop();

    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_START));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 1; }, 3000));
    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_STOP));
    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_REFRESH));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0; }, 2000));
    EXPECT_EQ(form->RMT_Set(5, 12), 0);
    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_NOISE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 1; }, 3000));
    QApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_LEAVE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isHidden(); }, 2000));

    // Left during a test: started from the keypad and left at once.
    form->show();
    form->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pim().count() >= 1; }, 3000));
    form->Exit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Engine().Running(); }, 3000));
    DrainHardwareQueue();
    EXPECT_EQ(rec.Taken(), std::vector<std::string>{});

    const std::vector<std::string> r = sim.requests(mark);
    auto has = [&](const char* request) { return std::find(r.begin(), r.end(), request) != r.end(); };
    EXPECT_TRUE(has("set:txfreq[2] 893600\n"));
    EXPECT_TRUE(has("set:rxfreq 844400\n"));
    EXPECT_TRUE(has("set:txlevel[2] 30000\n"));
    EXPECT_TRUE(has("set:txonoff[1] 1\n"));
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(r.end() - 4, r.end()),
              (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "get:txonoff[1]\n",
                                        "get:txonoff[2]\n"}));
    EXPECT_EQ(tp().IM_Side, 0);
    EXPECT_NEAR(tp().IMFrequency, 844.4, 1e-9);
}

// The line-power box of a start is never waited in (answered from the event
// loop the test runs, not one of the box's own): a tapped start's is told in
// its turn, a remote start's as a notice.
TEST_F(PIMvsTimeScreen, NoStartWaitsInTheLinePowerBox)
{
    bar->hardware.ACPowerLimitOn = true;
    bar->hardware.ACPowerTxLimit = 43;
    LINEPOWER_SetOnLinePowerSource([] { return 1; });
    tp().TargetTxPower = 44.0;
    simReply(sim, "rxnos", "OK 64\n");
    form->RegisterRemote();
    form->CTestTime = 20;
    const int level = QThread::currentThread()->loopLevel();
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote" : "tapped");
        if (remote)
            GLOBAL_RemoteHooks.pvtShowRemote();
        else
            form->show();
        DrainHardwareQueue();
        int levelAtAnswer = -1;
        QString text;
        answerModal("Warining OK", [&](QWidget* box) {
            levelAtAnswer = QThread::currentThread()->loopLevel();
            text = box->findChild<QLabel*>("lbl_Message")->text();
            clickButton(box, "btn_OK");
        });
        if (remote)
            QCoreApplication::postEvent(form.get(), new RemoteCommandEvent(RMT_CMD_PVT_START));
        else
            form->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return levelAtAnswer >= 0 && pim().count() >= 1; }, 10000));
        EXPECT_EQ(text.toStdString(), "When running on AC power above 43.0 dBm \nthe mode is switched from Low Noise to Normal");
        EXPECT_EQ(levelAtAnswer, level);
        form->Stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Running.load() == 0 && !MeasurementSlot::Held(); }, 5000));
    }
    LINEPOWER_SetOnLinePowerSource(nullptr);
    form->Local();
    form->Exit();
}

// On line power above the model's limit, a start and a new power first take
// the receiver out of its low-noise mode: the sample count is read and set
// to 16 from the hardware queue, before the tones go on, and the box follows.
TEST_F(PIMvsTimeScreen, LinePowerLimitSwitchesTheSamplesFromTheQueue)
{
    bar->hardware.ACPowerLimitOn = true;
    bar->hardware.ACPowerTxLimit = 43;
    LINEPOWER_SetOnLinePowerSource([] { return 1; });
    tp().TargetTxPower = 44.0;
    simReply(sim, "rxnos", "OK 64\n");
    form->show();
    form->CTestTime = 20;
    DrainHardwareQueue();
    std::vector<QString> boxes;
    auto answerBox = [&] {
        answerModal("Warining OK", [&](QWidget* box) {
            boxes.push_back(box->findChild<QLabel*>("lbl_Message")->text());
            clickButton(box, "btn_OK");
        });
    };
    GuiThreadRequests rec;
    size_t mark = sim.requests().size();
    answerBox();
    firstPoint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, 3000));
    form->Stop();
    auto keys = [&](size_t from) {
        std::vector<std::string> out;
        for (const std::string& r : sim.requests(from))
            if (r.find("rxnos") != std::string::npos || r.find("txonoff") != std::string::npos ||
                r.find("txlevel") != std::string::npos)
                out.push_back(r);
        return out;
    };
    std::vector<std::string> k = keys(mark);
    ASSERT_GE(k.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 4),
              (std::vector<std::string>{"get:rxnos\n", "set:rxnos 16\n", "set:txonoff[1] 1\n", "set:txonoff[2] 1\n"}));

    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        Gp_NumericKeyPad->lbl_Value->setText("45");
        answerBox();
        clickButton(pad, "btn_Ent");
    });
    DrainHardwareQueue();
    mark = sim.requests().size();
    form->SetP();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, 3000));
    EXPECT_EQ(keys(mark), (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n", "set:txlevel[1] 45000\n",
                                                    "set:txlevel[2] 45000\n", "get:rxnos\n", "set:rxnos 16\n"}));
    for (const QString& text : boxes)
        EXPECT_EQ(text, "When running on AC power above 43.0 dBm \nthe mode is switched from Low Noise to Normal");
    EXPECT_EQ(rec.Taken(), std::vector<std::string>{});
    LINEPOWER_SetOnLinePowerSource(nullptr);
    form->Exit();
}

// A finished test keeps the level it measured. A units change the screen
// shows (its scale dialog, a remote client's change with the screen
// refreshed) erases the plot and withdraws the test from every view, as
// every setting changed on the screen does; a change it does not show (a
// remote client's while another screen is up) keeps it, and every view
// gives it in the units of now against the power it was measured at, while
// a record files the level measured.
TEST_F(PIMvsTimeScreen, AUnitsChangeReadsTheTestAsMeasured)
{
    openActiveReport();
    if (HasFatalFailure())
        return;
    RPTUI_RecordLabelHook = [](std::string* label, std::string* comment) {
        *label = "Units";
        *comment = "";
        return 1;
    };
    struct Case {
        const char* name;
        int from;  // the units the test is measured in
        std::function<void(PIMvsTime_Form&, PimTestPoint&)> change;
        bool kept;
    };
    auto scaleDialog = [](PIMvsTime_Form& f, PimTestPoint&) {
        answerModal("ConfigPimSCale", [](QWidget* d) {
            clickButton(d, "rbtn_dBc");
            clickButton(d, "btn_OK");
        });
        f.ConfigPIM();
    };
    auto remoteShown = [](PIMvsTime_Form& f, PimTestPoint& t) {
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            t.Units = 0;
        }
        QCoreApplication::postEvent(&f, new RemoteCommandEvent(RMT_CMD_PVT_REFRESH));
        QCoreApplication::processEvents();
    };
    auto remoteElsewhere = [](int units) {
        return [units](PIMvsTime_Form&, PimTestPoint& t) {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            t.Units = units;
        };
    };
    const Case cases[] = {
        {"scale dialog, dBm to dBc", 1, scaleDialog, false},
        {"remote, the screen refreshed", 1, remoteShown, false},
        {"remote, dBm to dBc, another screen up", 1, remoteElsewhere(0), true},
        {"remote, dBc to dBm, another screen up", 0, remoteElsewhere(1), true},
    };
    const std::string file = root.host("/pim/reports/Active.report");
    auto array = [&](int id) {
        std::vector<double> values(5050, 0.0);
        int count = -1;
        EXPECT_EQ(form->GetSCPI_DoubleData(id, values.data(), &count), 0);
        values.resize(size_t(std::max(count, 0)));
        return values;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tp().Units = c.from;
        form->show();
        // -90 dBm at 20 dBm a tone: -110 dBc.
        finishedTest(-90.0, 15.0);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<double> head = array(503);
        ASSERT_EQ(head.size(), 3u);
        ASSERT_GT(head[2], 0.0);
        const int rows = std::stoi(reportRows(file, "SELECT COUNT(*) FROM PIM_RLoss_Point")[0]);

        c.change(*form, tp());
        double dBm = 0.0, dBc = 0.0;
        const int valueDBm = form->RMT_Get(10, &dBm);
        const int valueDBc = form->RMT_Get(11, &dBc);
        form->RecoredReading();
        const std::vector<std::string> recorded =
            reportRows(file, "SELECT PIM, PeakPIM, PassFail FROM PIM_RLoss_Point ORDER BY ID DESC LIMIT 1");
        const int rowsAfter = std::stoi(reportRows(file, "SELECT COUNT(*) FROM PIM_RLoss_Point")[0]);
        if (!c.kept) {
            EXPECT_EQ(pim().count(), 0);
            EXPECT_FALSE(form->HaveData);
            EXPECT_TRUE(array(501).empty());
            EXPECT_EQ(array(503), (std::vector<double>{0.0, 0.0, 0.0}));
            EXPECT_EQ(valueDBm, 4);
            EXPECT_EQ(rowsAfter, rows);
            continue;
        }
        const double now = tp().Units == 0 ? -110.0 : -90.0;
        const std::vector<double> pimNow = array(501);
        EXPECT_EQ(pimNow, std::vector<double>(size_t(head[2]), now));
        EXPECT_EQ(array(503), head);
        EXPECT_EQ(valueDBm, 0);
        EXPECT_EQ(valueDBc, 0);
        EXPECT_DOUBLE_EQ(dBm, -90.0);
        EXPECT_DOUBLE_EQ(dBc, -110.0);
        EXPECT_EQ(rowsAfter, rows + 1);
        EXPECT_EQ(recorded, (std::vector<std::string>{"-90.0|-90.0|2.0"}));
    }
    RPTUI_RecordLabelHook = {};
    form->Exit();
}

// What a test is measured with is its run's own copy of its inputs, as a
// start now would copy them: the finished test's text is the one of now
// until an input changes. Each input the run sends or measures with changes
// it; what only shapes when the test ends or how it is shown does not.
TEST_F(PIMvsTimeScreen, EachInputOfTheRunIsInWhatItIsMeasuredWith)
{
    form->show();
    finishedTest(-90.0, 15.0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(form->Engine().ResultSettings().empty());
    EXPECT_EQ(form->Engine().ResultSettings(), form->Engine().MeasuredWith());
    struct Case {
        const char* name;
        std::function<void()> change;
        bool measured;
    };
    const Case cases[] = {
        {"tone 1", [&] { tp().F1 = 870.0; }, true},
        {"tone 2", [&] { tp().F2 = 893.0; }, true},
        {"power", [&] { tp().TargetTxPower = 30.0; }, true},
        {"IM frequency", [&] { tp().IMFrequency = 845.0; }, true},
        {"IM order", [&] { tp().IM = 5; }, true},
        {"IM side", [&] { tp().IM_Side = 1; }, true},
        {"sample count", [&] { std::thread([&] { rx.SetSettingsSamples(128); }).join(); }, true},
        {"test time", [&] { form->CTestTime = 30; }, false},
        {"PIM units", [&] { tp().Units = 0; }, false},
        {"limits",
         [&] {
             tp().PassIMLevel = -100.0;
             tp().MargIMLevel = -80.0;
         },
         false},
        {"VSWR units", [&] { SavedSettings.VSWR_Units = 2; }, false},
    };
    for (const Case& c : cases) {
        const std::string before = form->Engine().MeasuredWith();
        c.change();
        EXPECT_EQ(form->Engine().MeasuredWith() != before, c.measured) << c.name;
    }
    form->Exit();
}
