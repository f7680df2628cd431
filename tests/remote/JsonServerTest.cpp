#include "GuiThreadRequests.h"
#include "JsonRig.h"
#include "RemoteClient.h"

#include "foundation/Client.h"
#include "core/Global.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "toolkit/DRangeTrace.h"
#include "remote/JsonServer.h"
#include "reports/SQLReport.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The server thread handles each request under the application lock: the
// test changes and reads the state the requests touch under it too.
using AppLock = QMutexLocker<AppLockMutex>;

class JsonServer : public JsonRig {};

}  // namespace

TEST_F(JsonServer, ParameterRequests)
{
    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {R"({"CMD":"Get-Int","Parameter":1})", "2"},
        {R"({"CMD":"Get-Int","Parameter":2})", "!"},
        {R"({"CMD":"Get-Int","Parameter":6})", "1"},
        {R"({"CMD":"Get-Int","Parameter":1.0})", ""},  // an integer must be one
        {R"({"CMD":"Get-Int"})", ""},
        {R"({"CMD":"Get-Double","Parameter":2})", "698.000"},
        {R"({"CMD":"Get-Double","Parameter":5})", "798.000"},
        {R"({"CMD":"Get-Double","Parameter":8})", "769.400"},
        {R"({"CMD":"Get-Double","Parameter":12})", "732.600"},
        {R"({"CMD":"Get-Double","Parameter":6})", "!"},
        {R"({"CMD":"Get-String","Parameter":1})", "!"},
        {R"({"CMD":"Get-String"})", ""},
        {R"({"CMD":"get-int","Parameter":1})", ""},  // names are case-sensitive
        {R"({"CMD":"RPT-Set"})", ""},
        {R"({"CMD":"Unknown"})", ""},
        {R"({"Parameter":1})", ""},
        {R"({"CMD":5})", ""},
        {"not json", ""},
        {"[1,2]", ""},
        {"{\"CMD\":\"Get-Int\",\"Parameter\":1}\n", "2"},  // trailing white space
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonRequest(port, c.request), c.reply) << c.request;
}

TEST_F(JsonServer, RequestsSplitOversizedOrSilent)
{
    // A request the network delivers in pieces is read whole.
    EXPECT_EQ(jsonRequest(port, std::vector<std::string>{"{\"CMD\":\"Get-", "Int\",\"Parameter\":1}"}), "2");
    // Over the request limit: cut, so no reply; the next client is served.
    std::string big = "{\"CMD\":\"Get-Int\",\"Parameter\":1,\"Pad\":\"" + std::string(1200, 'x') + "\"}";
    EXPECT_EQ(jsonRequest(port, big), "");
    // A client that sends nothing is dropped after the receive timeout.
    REPSERV_SetReceiveTimeoutMs(200);
    const int silent = connectJsonClient(port);
    ASSERT_GE(silent, 0);
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})"), "2");
    EXPECT_EQ(readUntilClosed(silent), "");
    ::close(silent);
    // A client that closes before sending all of its request.
    const int early = connectJsonClient(port);
    ::send(early, "{\"CMD\":", 7, MSG_NOSIGNAL);
    ::close(early);
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"Get-Double","Parameter":3})"), "722.000");
    REPSERV_SetReceiveTimeoutMs(2000);
}

TEST_F(JsonServer, GeneratorSettings)
{
    {
        CLIENT_BlockingAllowed allow("the test sets the receiver itself");
        ASSERT_EQ(objects.receiver->SetNumberOfSamples(64), 0);
    }
    const std::string start = jsonRequest(port, R"({"CMD":"GEN-GetSettings"})");
    EXPECT_EQ(start, "{\"TX1_Freq\":760.00,\"TX2_Freq\":733.00,\"RX_Freq\":706.00,\"RX_NOS\":64,\"IM\":3,"
                     "\"TX_Power\":43.00,\"IM_PassLimit\":-97.00,\"IM_FailLimit\":-77.00}");

    // Only the members held change; the IM frequency follows the tones, a
    // client's RX_Freq is not taken, the power may be an integer.
    const size_t mark = sim.requests().size();
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"GEN-SetSettings","Settings":{"TX1_Freq":750.0,"TX_Power":40,"RX_Freq":1.0,"RX_NOS":16}})"), "");
    {
        AppLock lock(&GLOBAL_AppLock);
        PimTestPoint& tp = *objects.testPoint;
        EXPECT_DOUBLE_EQ(tp.F1, 750.0);
        EXPECT_DOUBLE_EQ(tp.F2, 733.0);
        EXPECT_DOUBLE_EQ(tp.TargetTxPower, 40.0);
        EXPECT_DOUBLE_EQ(tp.IMFrequency, 716.0);
        EXPECT_DOUBLE_EQ(tp.PassIMLevel, -97.0);
        EXPECT_TRUE(tp.NeedCal);
    }
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:rxnos 16\n"}));

    // Any value out of the model's limits, or of the wrong kind: nothing changes.
    const char* refused[] = {
        R"({"TX1_Freq":700.0,"TX_Power":41.0})",  // F1 outside its range
        R"({"TX_Power":47.0})",
        R"({"TX_Power":"43"})",
        R"({"IM":4})",
        R"({"IM":3.0})",
        R"({"IM_PassLimit":-200.0})",
        R"({"RX_NOS":0})",
        R"({"TX2_Freq":1e400})",
    };
    for (const char* settings : refused) {
        const std::string before = jsonRequest(port, R"({"CMD":"GEN-GetSettings"})");
        jsonRequest(port, std::string(R"({"CMD":"GEN-SetSettings","Settings":)") + settings + "}");
        EXPECT_EQ(jsonRequest(port, R"({"CMD":"GEN-GetSettings"})"), before) << settings;
    }
    // Without "Settings": nothing, no reply, and the server goes on.
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"GEN-SetSettings"})"), "");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})"), "2");
}

TEST_F(JsonServer, PIMvsTimeTestTime)
{
    PIMvsTime_Form form(nullptr, "frm_PIMvsTime");
    {
        AppLock lock(&GLOBAL_AppLock);
        Gp_PIMvsTime_Form = &form;
        form.CTestTime = 10;
    }
    const auto testTime = [&] {
        AppLock lock(&GLOBAL_AppLock);
        return form.CTestTime;
    };
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"PVT-GetSettings"})"), R"({"PRL_TestTime":10.00,"PRL_VsTime":1})");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"PVT-SetSettings","Settings":{"PRL_TestTime":12.7}})"), "");
    EXPECT_EQ(testTime(), 12);
    // An empty object changes nothing; a refused value says so and changes nothing.
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"PVT-SetSettings","Settings":{}})"), "");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"PVT-SetSettings","Settings":{"PRL_TestTime":0.5}})"),
              "Error -1: In PVT_RMT_SetSetting");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"PVT-SetSettings"})"), "");
    EXPECT_EQ(testTime(), 12);
    AppLock lock(&GLOBAL_AppLock);
    Gp_PIMvsTime_Form = nullptr;
}

// A PIM-vs-time reading that waits 2 s for the hardware holds neither the
// GUI thread nor the clients: a timer keeps firing, a Get-Int and a test-time
// setting are answered at once, and the new test time is for the next run.
TEST_F(JsonServer, PIMvsTimeReadingDelayedLeavesGuiAndClientsFree)
{
    PIMvsTime_Form form(nullptr, "frm_PIMvsTime");
    Gp_PIMvsTime_Form = &form;
    form.show();
    form.CTestTime = 4;
    ASSERT_EQ(sim.send("sim.fault rxmagangfwdrev#2 delay 2000"), "OK");
    GuiTicks ticks(10);
    const size_t mark = sim.requests().size();
    auto reads = [&] {
        const auto r = sim.requests(mark);
        return std::count(r.begin(), r.end(), "get:rxmagangfwdrev\n");
    };

    form.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads() == 2; }, 3000));
    const int ticksAtRequest = ticks.count();
    auto answers = std::async(std::launch::async, [this] {
        const TimedReply getInt = timedJsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})");
        return std::make_pair(getInt, timedJsonRequest(port, R"({"CMD":"PVT-SetSettings","Settings":{"PRL_TestTime":30}})"));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return isReady(answers); }, 3000));
    const auto [intReply, setReply] = answers.get();
    EXPECT_EQ(intReply.reply, "2");
    EXPECT_LT(intReply.ms, 100);
    EXPECT_EQ(setReply.reply, "");
    EXPECT_LT(setReply.ms, 100);
    EXPECT_EQ(form.CTestTime, 30);

    // The delayed reading comes back; the GUI thread ran all the while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Graph->PIMTrace->count() >= 2; }, 5000));
    EXPECT_GE(ticks.count() - ticksAtRequest, 20);
    // The run keeps the test time it started with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Running.load() == 0; }, 8000));
    EXPECT_TRUE(form.HaveData);
    double first = 0, last = 0;
    form.Graph->PIMTrace->GetXRange(&first, &last);
    EXPECT_GT(last, 2.0);
    EXPECT_LE(last, 4.0);
    EXPECT_EQ(form.Engine().Settings().TestTime, 4);
    form.Exit();
    Gp_PIMvsTime_Form = nullptr;
}

// The screen's set-up held back 2 s by the hardware holds neither the GUI
// thread nor the clients: show and Start return at once, a timer keeps
// firing, a Get-Int is answered at once. The Start clicked meanwhile (twice)
// starts one run, whose tones and first reading follow the whole set-up; an
// exit during the run leaves the tones off. No request comes from the GUI
// thread.
TEST_F(JsonServer, PIMvsTimeSetUpDelayedLeavesGuiAndClientsFree)
{
    PIMvsTime_Form form(nullptr, "frm_PIMvsTime");
    Gp_PIMvsTime_Form = &form;
    form.CTestTime = 30;
    ASSERT_EQ(sim.send("sim.fault txlevel[2]#1 delay 2000"), "OK");
    GuiThreadRequests rec;
    GuiTicks ticks(10);
    const size_t mark = sim.requests().size();
    QElapsedTimer clock;
    clock.start();
    form.show();
    form.Start();
    form.Start();  // nothing more while the run waits for its set-up
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(form.Running.load(), 1);

    ticks.restart();
    auto answer = jsonRequestAsync(port, R"({"CMD":"Get-Int","Parameter":1})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return isReady(answer); }, 3000));
    const TimedReply intReply = answer.get();
    EXPECT_EQ(intReply.reply, "2");
    EXPECT_LT(intReply.ms, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Graph->PIMTrace->count() >= 1; }, 5000));
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_GE(ticks.count(), 50);
    EXPECT_LT(ticks.longestGapMs(), 200);

    form.Exit();
    DrainHardwareQueue();
    EXPECT_EQ(rec.Taken(), std::vector<std::string>{});
    std::vector<std::string> keys;
    for (const std::string& r : sim.requests(mark))
        if (r.rfind("set:tx", 0) == 0 || r.rfind("get:tx", 0) == 0 || r.rfind("set:rx", 0) == 0 || r.rfind("get:rx", 0) == 0)
            keys.push_back(r.substr(0, r.find_first_of(" \n")) +
                           (r.rfind("set:txonoff", 0) == 0 ? r.substr(r.find(' '), 2) : ""));
    ASSERT_GE(keys.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 10),
              (std::vector<std::string>{"set:txfreq[1]", "get:txfreq[1]", "set:txfreq[2]", "get:txfreq[2]", "set:txlevel[1]",
                                        "set:txlevel[2]", "set:rxfreq", "get:rxfreq", "set:txonoff[1] 1",
                                        "set:txonoff[2] 1"}));
    EXPECT_EQ(keys[10].rfind("get:rx", 0), 0u) << keys[10];
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "set:txonoff[1] 1"), 1);
    EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
              (std::vector<std::string>{"set:txonoff[1] 0", "set:txonoff[2] 0", "get:txonoff[1]", "get:txonoff[2]"}));
    Gp_PIMvsTime_Form = nullptr;
}

TEST_F(JsonServer, MakeGraphDrawsOnAnInterferenceGraphOfItsOwn)
{
    // Report-look axis pictures of one colour each show which the render chose.
    const QRgb dBc = qRgb(0, 255, 255), dBm = qRgb(128, 0, 255);
    for (auto [file, colour] : {std::pair{"/pim/img/InterferencedBc_2.bmp", dBc}, {"/pim/img/InterferencedBm_2.bmp", dBm}}) {
        root.write(file, "");
        QImage img(20, 200, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QString::fromStdString(root.host(file)), "BMP"));
    }
    // A sweep on the screen keeps its points.
    std::optional<CLIENT_BlockingAllowed> atStartUp(std::in_place, "the screen is built as at start-up");
    FreqSweep_Form screen(nullptr, "Freq Sweep");
    atStartUp.reset();
    {
        AppLock lock(&GLOBAL_AppLock);
        Gp_FreqSweep_Form = &screen;
        screen.Graph->Band1Trace->append(new DPoint(700.0, -90.0));
    }

    for (auto [units, colour] : {std::pair{2, dBc}, {1, dBm}}) {
        const std::string doc =
            R"({"GraphConfig":{"YL_Min":-140.0,"YL_Max":-60.0,"YL_Units":)" + std::to_string(units) +
            R"(,"X_Min":700.0,"X_Max":800.0},"GraphData":{"DataType":"Graph","Name":"RVF","NumberOfYs":1,)"
            R"("NumberOfPoints":2,"Data":[{"P":0,"T":1,"YS":1,"X":710.0,"Y1":-120.0},)"
            R"({"P":1,"T":1,"YS":1,"X":720.0,"Y1":-110.0}]},"MeasSetup":{"TX_Power":43.0}})";
        root.write("/pim/reports/temp/rvf.json", doc + "\n");
        EXPECT_EQ(jsonRequest(port, R"({"CMD":"MakeGraph","Type":"RVF","InputFile":"/pim/reports/temp/rvf.json","OutputFile":"/pim/reports/temp/rvf.png"})"), "");
        const QImage png(QString::fromStdString(root.host("/pim/reports/temp/rvf.png")));
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.size(), QSize(625, 500));
        EXPECT_EQ(png.pixel(10, 250), colour) << units;
    }
    AppLock lock(&GLOBAL_AppLock);
    EXPECT_EQ(screen.Graph->Band1Trace->count(), 1);
    Gp_FreqSweep_Form = nullptr;
}

TEST_F(JsonServer, MakeGraphStaysInTheScratchFolder)
{
    const std::string doc =
        R"({"GraphConfig":{"YL_Min":-140.0,"YL_Max":-60.0,"YL_Units":2,"X_Min":700.0,"X_Max":800.0},)"
        R"("GraphData":{"DataType":"Graph","Name":"RVF","NumberOfYs":1,"NumberOfPoints":5,"Data":[)"
        R"({"P":0,"T":1,"YS":1,"X":710.0,"Y1":-120.0},{"P":1,"T":1,"YS":1,"X":720.0,"Y1":-110.0},)"
        R"({"P":2,"T":2,"YS":1,"X":0.0,"Y1":0.0},{"P":3,"T":1,"YS":1,"X":730.0,"Y1":-100.0},)"
        R"({"P":4,"T":1,"YS":1,"X":740.0,"Y1":-90.0}]},"MeasSetup":{"TX_Power":43.0}})";
    root.write("/pim/reports/temp/in.json", doc + "\n");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"MakeGraph","Type":"RVF","InputFile":"/pim/reports/temp/in.json","OutputFile":"/pim/reports/temp/out.png"})"), "");
    QImage image(QString::fromStdString(root.host("/pim/reports/temp/out.png")));
    EXPECT_FALSE(image.isNull());

    ASSERT_EQ(::symlink("/etc", root.host("/pim/reports/temp/link").c_str()), 0);
    root.write("/pim/outside.json", doc);
    const char* refused[] = {
        R"({"CMD":"MakeGraph","Type":"RVF","InputFile":"/pim/reports/temp/in.json","OutputFile":"/pim/reports/x.png"})",
        R"({"CMD":"MakeGraph","Type":"RVF","InputFile":"/pim/reports/temp/../../outside.json","OutputFile":"/pim/reports/temp/a.png"})",
        R"({"CMD":"MakeGraph","Type":"RVF","InputFile":"/pim/reports/temp/in.json","OutputFile":"/pim/reports/temp/link/b.png"})",
        R"({"CMD":"MakeGraph","InputFile":"/pim/reports/temp/in.json","OutputFile":"/pim/reports/temp/c.png"})",
    };
    for (const char* r : refused)
        EXPECT_EQ(jsonRequest(port, r), "") << r;
    for (const char* file : {"/pim/reports/x.png", "/pim/reports/temp/a.png", "/pim/reports/temp/c.png"})
        EXPECT_FALSE(root.exists(file)) << file;

    // A FIFO named as the input never blocks the server.
    ASSERT_EQ(::mkfifo(root.host("/pim/reports/temp/fifo").c_str(), 0600), 0);
    jsonRequest(port, R"({"CMD":"MakeGraph","Type":"RVF","InputFile":"/pim/reports/temp/fifo","OutputFile":"/pim/reports/temp/d.png"})");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"Get-Int","Parameter":1})"), "2");
}

namespace {

// Rows of a query on the report file, each row's columns joined by "|".
std::vector<std::string> rows(const std::string& hostPath, const char* sql)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(hostPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            row += std::string(i ? "|" : "") + (t ? reinterpret_cast<const char*>(t) : "");
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST_F(JsonServer, ReportCommandsWriteTheActiveReport)
{
    {
        AppLock lock(&GLOBAL_AppLock);
        ASSERT_EQ(SQLREP_CreateNewReportDB("/pim/reports/Active.report"), 0);
    }
    const std::string file = root.host("/pim/reports/Active.report");
    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {R"({"CMD":"RPT-Get-Int","Parameter":1})", "1"},  // no site information yet
        {R"({"CMD":"RPT-Get-Int","Parameter":2})", "1"},
        {R"({"CMD":"RPT-Get-Int","Parameter":3})", "0"},  // a new report asks for a set-up row
        {R"({"CMD":"RPT-Get-Int","Parameter":9})", "?"},
        {R"({"CMD":"RPT-Get-Int"})", ""},
        {R"({"CMD":"RPT-Do","Do":"AddNewSector","Sector":"Alpha"})", ""},  // no feeder
        {R"({"CMD":"RPT-Do","Do":"Other"})", ""},
        {R"({"CMD":"RPT-Do"})", ""},
        {R"({"CMD":"RPT-Do","Do":"AddNewSector","Sector":"Alpha ' ; DROP TABLE Sectors; --","Feeder":"F1"})", "OK"},
        {R"({"CMD":"RPT-Get-Int","Parameter":2})", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonRequest(port, c.request), c.reply) << c.request;
    EXPECT_EQ(rows(file, "SELECT Sector, Feeder FROM Sectors"),
              (std::vector<std::string>{"Alpha ' ; DROP TABLE Sectors; --|F1"}));
    EXPECT_EQ(rows(file, "SELECT Changed FROM SiteRepInfo"), (std::vector<std::string>{"1"}));

    // While the report editor runs, the server's writes are refused.
    SQLREP_EditorRunning = 1;
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"RPT-Do","Do":"AddNewSector","Sector":"Beta","Feeder":"F2"})"), "Error");
    SQLREP_EditorRunning = 0;
    EXPECT_EQ(rows(file, "SELECT COUNT(*) FROM Sectors"), (std::vector<std::string>{"1"}));

    // A report file gone missing: "Error", the flag stays as it was.
    {
        AppLock lock(&GLOBAL_AppLock);
        SQLREP_HaveSectorInfo = 0;
    }
    ::unlink(file.c_str());
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"RPT-Do","Do":"AddNewSector","Sector":"Gamma","Feeder":"F3"})"), "Error");
    AppLock lock(&GLOBAL_AppLock);
    EXPECT_EQ(SQLREP_HaveSectorInfo, 0);
}

TEST_F(JsonServer, SiteInfoFillsTheHeaderRow)
{
    const std::string file = root.host("/pim/reports/Active.report");
    {
        AppLock lock(&GLOBAL_AppLock);
        ASSERT_EQ(SQLREP_CreateNewReportDB("/pim/reports/Active.report"), 0);
        std::snprintf(SQL_SiteInfo.Tech, sizeof SQL_SiteInfo.Tech, "%s", "Pat");
        std::snprintf(SQL_SiteInfo.Site, sizeof SQL_SiteInfo.Site, "%s", "Old site");
    }
    ASSERT_EQ(jsonRequest(port, R"({"CMD":"RPT-Get-Int","Parameter":1})"), "1");

    // While the report editor runs nothing changes.
    SQLREP_EditorRunning = 1;
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"RPT-Do","Do":"SiteInfo","Company":"Nobody"})"), "");
    SQLREP_EditorRunning = 0;
    EXPECT_EQ(rows(file, "SELECT Company, Blank FROM SiteRepInfo"), (std::vector<std::string>{"|1"}));

    // Company given, Site of another type (emptied), Tech missing (kept);
    // an overlong company is cut to its field.
    const std::string company(400, 'C');
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"RPT-Do","Do":"SiteInfo","Company":")" + company + R"(","Site":5})"), "");
    const auto row = rows(file, "SELECT Company, Site, Tech, Blank, Changed, Model, Freq, FPGA_Rev, HaveGPS FROM SiteRepInfo");
    ASSERT_EQ(row.size(), 1u);
    std::string model;
    {
        AppLock lock(&GLOBAL_AppLock);
        model = SQL_SiteInfo.Model;
    }
    const std::string expected =
        std::string(sizeof SQL_SiteInfo.Company - 1, 'C') + "||Pat|0|1|" + model + "|" + model + "||0";
    EXPECT_EQ(row[0], expected);
    EXPECT_NE(model, "");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"RPT-Get-Int","Parameter":1})"), "0");
}

TEST_F(JsonServer, DistanceRequests)
{
    DTX_Form& dtx = *objects.dtx;
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-Get","Parameter":17})"), "112");
    const auto endDistance = [&] {
        AppLock lock(&GLOBAL_AppLock);
        return dtx.Engine.Settings.Graph_EndDistance;
    };
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-SetSettings","Settings":{"DTX_EndDist":80,"DTP_Calibrated":true}})"), "");
    EXPECT_DOUBLE_EQ(endDistance(), 80.0);
    {
        AppLock lock(&GLOBAL_AppLock);
        EXPECT_FALSE(dtx.DTP_Calibrated);
    }
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-SetSettings","Settings":{"DTX_EndDist":90,"DTP_TxPowerLevel":60}})"), "");
    EXPECT_DOUBLE_EQ(endDistance(), 80.0);
    EXPECT_NE(jsonRequest(port, R"({"CMD":"DTX-GetSettings"})").find("\"DTX_EndDist\":80.0"), std::string::npos);

    // A sweep holds the slot: "Busy", nothing started.
    ASSERT_TRUE(DTX_ClaimSweep(DistanceSweepOwner::Local));
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "Busy");
    DTX_ReleaseSweep();
    // Uncalibrated: the sweep ends at once with -1.
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-Do","Do":"StartSweep"})"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dtx.RMT_Status.load() == -1; }, 5000));
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-Get","Parameter":1})"), "-1");
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-Do","Do":"AbortSweep"})"), "OK");
    ::mkdir(root.host("/pim/reports/temp").c_str(), 0755);
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-GetGraph"})"), "OK");
    EXPECT_NE(root.read("/pim/reports/temp/DTXGraph.txt").find("\"Name\":\"DTX\""), std::string::npos);
    // No report to record into.
    EXPECT_EQ(jsonRequest(port, R"({"CMD":"DTX-Do","Do":"RecoredReading","Label":"A","Comment":"B"})"), "Error");
}
