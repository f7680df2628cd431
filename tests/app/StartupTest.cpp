// Start-up end to end: the real kivaro program started offscreen on a test
// device root with the hardware-server simulator, checked through its trace
// lines, the simulator's request log, the buzzer stand-in, the settings file
// and the active report; and GLOBAL_Initialize in this process for the
// objects it creates.
#include "HwSim.h"
#include "InstrumentObjects.h"
#include "KivaroProcess.h"
#include "Loopback.h"
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "app/Startup.h"
#include "core/Global.h"
#include "files/FilesGlobals.h"
#include "files/ManageResources_Form.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/FreqSweep_Form.h"
#include "remote/JsonServer.h"
#include "reports/SQLReport.h"
#include "toolkit/Pictures.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <fstream>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The kivaro program on the current device root (KIVARO_ROOT) and simulator
// port (KIVARO_HW_PORT), offscreen, its output collected in a file.
class Kivaro {
public:
    explicit Kivaro(const TestRoot& root, const std::vector<std::string>& extraArgs = {})
        : out_(root.path() + "/kivaro-" + std::to_string(++runs_) + ".out")
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("KIVARO_SCPI_PORT", "0", 1);
            ::setenv("KIVARO_JSON_PORT", "0", 1);
            std::vector<std::string> args = {KIVARO_PROGRAM_PATH};
            args.insert(args.end(), extraArgs.begin(), extraArgs.end());
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Kivaro() { stop(); }

    // The ports the servers print once they listen; 0 until then.
    int scpiPort() const { return kproc::scpiPortIn(output()); }
    int jsonPort() const { return kproc::jsonPortIn(output()); }

    std::string output() const
    {
        std::ifstream in(out_);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Waits until the output holds text (or the program ended).
    bool waitFor(const std::string& text, int seconds = 60)
    {
        for (int i = 0; i < seconds * 50; ++i) {
            if (output().find(text) != std::string::npos)
                return true;
            if (!running())
                return output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool running()
    {
        if (pid_ <= 0)
            return false;
        int status;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    void stop()
    {
        if (!running())
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 500 && running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    static inline int runs_ = 0;  // each run writes a file of its own
    std::string out_;
    pid_t pid_ = -1;
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

size_t indexOf(const std::vector<std::string>& v, const std::string& prefix)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].rfind(prefix, 0) == 0)
            return i;
    return std::string::npos;
}

// The sample count the model table gives a hardware ID.
int defaultSamples(int id)
{
    InstrumentObjects objects;
    objects.Load(id);
    return objects.receiver->DefaultNOS;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        root.write("/etc/eth0-setting",
                   "IP=192.168.1.120\nMask=255.255.255.0\nGateway=192.168.1.1\nDNS=192.168.1.1\nMAC=00:1A:2B:3C:4D:5E\n");
    }
    TestRoot root;
    HwSim sim;
};

}  // namespace

// A first start on a fresh root: the trace lines, the settings file written
// from the defaults, the hardware requests in order, the start beep around
// the menu's construction, and a blank, stamped active report.
TEST_F(Startup, FreshRoot)
{
    root.writeEeprom(301);
    Kivaro kivaro(root);
    ASSERT_TRUE(kivaro.waitFor("Kivaro Running\n")) << kivaro.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(kivaro.running()) << "the program stays up";

    const std::vector<std::string> out = lines(kivaro.output());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "Statring Kivaro, Rev :5.0.22");
    EXPECT_LT(indexOf(out, " ============= Hardware ID = 301"), indexOf(out, "Kivaro Running"));
    EXPECT_EQ(indexOf(out, "MainMenu::TakeCareOfAutoSaveReport()"), std::string::npos) << "no old report";

    Settings defaults, written;
    ASSERT_EQ(written.LoadSettings(), 0) << "the settings file was written";
    EXPECT_EQ(written.DistanceUnits, defaults.DistanceUnits);
    EXPECT_EQ(written.DefaultSetupFile, defaults.DefaultSetupFile);
    EXPECT_EQ(written.LastSiteName, defaults.LastSiteName);
    EXPECT_TRUE(std::filesystem::is_directory(root.host("/pim/reports/temp")));

    // Identity first, the sample count of model 301 after it; nothing sounds
    // but the start beep.
    std::vector<std::string> requests = sim.requests();
    std::vector<std::string> keys;
    for (const std::string& r : requests)
        if (r.rfind("get:firmware", 0) == 0 || r.rfind("get:deviceid", 0) == 0 || r.rfind("set:rxnos", 0) == 0)
            keys.push_back(r);
    EXPECT_EQ(keys, (std::vector<std::string>{"get:firmwarerevmajor\n", "get:firmwarerevminor\n",
                                              "get:firmwarerevbugfix\n", "get:deviceid\n",
                                              "set:rxnos " + std::to_string(defaultSamples(301)) + "\n"}));
    EXPECT_EQ(root.read("/dev/pwm"), "0\n1 2000\n0\n");

    ASSERT_EQ(SQLREP_OpenReportAndLoadReportInfo("/pim/reports/Active.report"), 0);
    EXPECT_EQ(SQL_SiteInfo.Blank, 1);
    EXPECT_EQ(SQL_SiteInfo.Changed, 0);
    EXPECT_STRNE(SQL_SiteInfo.Date, "");

    kivaro.stop();
    EXPECT_FALSE(kivaro.running());
}

// A test station connects the moment a port accepts: by then the main menu
// exists (it has checked the active report) and a command is carried out.
TEST_F(Startup, ServersAcceptOnlyOnceTheMainMenuIsBuilt)
{
    root.writeEeprom(301);
    ASSERT_EQ(SQLREP_CreateNewReportDB("/pim/reports/Active.report"), 0);
    Kivaro kivaro(root);
    int scpi = -1;
    while (scpi < 0 && kivaro.running()) {
        const int port = kivaro.scpiPort();
        scpi = port > 0 ? connectLoopback(port) : -1;
        if (scpi < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(scpi, 0) << kivaro.output();
    const std::string atAccept = kivaro.output();
    EXPECT_NE(atAccept.find("Found Active Report"), std::string::npos) << atAccept;
    const char request[] = "PIM:OUT:POW 40;PIM:OUT:POW?\n";
    ASSERT_EQ(::send(scpi, request, sizeof request - 1, MSG_NOSIGNAL), ssize_t(sizeof request - 1));
    std::string reply;
    while (reply.find('\n') == std::string::npos) {
        pollfd p{scpi, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 10000), 0) << "no reply: " << reply;
        char buf[256];
        const ssize_t n = ::recv(scpi, buf, sizeof buf, 0);
        ASSERT_GT(n, 0);
        reply.append(buf, size_t(n));
    }
    EXPECT_EQ(reply, "40.0\n");
    ::close(scpi);

    const std::vector<std::string> out = lines(kivaro.output());
    const size_t menu = indexOf(out, "Active Report: Blank =");
    ASSERT_NE(menu, std::string::npos);
    EXPECT_LT(menu, indexOf(out, "SCPI Socket open on port"));
    EXPECT_LT(menu, indexOf(out, "REPSERV_Initialize(): Socket open on port"));
}

// The receiver's sample count is the model's; an unknown model (no EEPROM)
// sends none and names the unknown hardware ID.
TEST_F(Startup, SampleCountByHardwareId)
{
    for (int id : {301, 304, 308, 999, 105}) {
        SCOPED_TRACE(id);
        std::filesystem::remove(root.host("/dev/i2c/0/50.bin"));
        if (id != 105)
            root.writeEeprom(id);
        const size_t mark = sim.requests().size();
        Kivaro kivaro(root);
        ASSERT_TRUE(kivaro.waitFor("Kivaro Running\n")) << kivaro.output();
        std::vector<std::string> counts;
        for (const std::string& r : sim.requests(mark))
            if (r.rfind("set:rxnos", 0) == 0)
                counts.push_back(r);
        if (id == 105) {
            EXPECT_TRUE(counts.empty());
            EXPECT_NE(kivaro.output().find("unknown hardware ID 105"), std::string::npos) << kivaro.output();
        } else {
            EXPECT_EQ(counts, std::vector<std::string>{"set:rxnos " + std::to_string(defaultSamples(id)) + "\n"});
        }
    }
}

// No settings, network file, EEPROM or hardware server: start-up goes on.
// Only the first command-line argument reaches the toolkit.
TEST_F(Startup, MissingEverythingStillStarts)
{
    std::filesystem::remove(root.host("/etc/eth0-setting"));
    sim.stop();
    Kivaro kivaro(root, {"-stylesheet", "missing.qss", "-platform", "minimal"});
    ASSERT_TRUE(kivaro.waitFor("Kivaro Running\n")) << kivaro.output();
    EXPECT_NE(kivaro.output().find("unknown hardware ID 105"), std::string::npos);
    EXPECT_TRUE(root.exists("/pim/setups/global.settings"));
    EXPECT_TRUE(root.exists("/pim/reports/Active.report"));
}

// GLOBAL_Initialize in this process: the serial number keeps the MAC text
// as written, every screen is built hidden under its name without drawing a
// picture, and the clock of the status bar opens the date and time dialog as
// its modal child.
TEST_F(Startup, GlobalObjects)
{
    root.writeEeprom(302);
    setenv("KIVARO_SCPI_PORT", "0", 1);
    setenv("KIVARO_JSON_PORT", "0", 1);
    const int picturesDrawn = PIC_PicturesDrawn();
    ASSERT_EQ(GLOBAL_Initialize(), 0);
    EXPECT_EQ(PIC_PicturesDrawn(), picturesDrawn);
    REPSERV_Shutdown();
    unsetenv("KIVARO_SCPI_PORT");
    unsetenv("KIVARO_JSON_PORT");
    EXPECT_EQ(G_SN, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(Gp_Hardware->HardwareID, 302);
    EXPECT_EQ(Gp_IconBar->objectName(), "Icon Bar");
    EXPECT_EQ(GLOBAL_TimerInterval, 120);
    EXPECT_EQ(GLOBAL_GRAPH_Screen_Color_Scheme, 1);
    EXPECT_EQ(GLOBAL_GRAPH_Report_Color_Scheme, 2);
    struct Screen {
        QWidget* w;
        const char* name;
    } screens[] = {{Gp_PIMvsTime_Form, "Pim vs Time"}, {Gp_FreqSweep_Form, "Freq Sweep"}, {Gp_DTX_Form, "DTX"},
                   {Gp_CLoss_Form, "CLoss"}};
    for (const Screen& s : screens) {
        ASSERT_NE(s.w, nullptr) << s.name;
        EXPECT_EQ(s.w->objectName(), s.name);
        EXPECT_FALSE(s.w->isVisible());
        EXPECT_TRUE(s.w->isWindow());
    }
    EXPECT_EQ(Gp_CLoss_Form->FreqStep, 1.0);
    EXPECT_EQ(Gp_FreqSweep_Form->F1, std::min(Gp_Receiver->BandMinFreq[0],
                                              Gp_Receiver->NumberOfBands == 2 ? Gp_Receiver->BandMinFreq[1] : 1e9));

    QWidget* parent = nullptr;
    answerModal("DTform", [&](QWidget* d) {
        parent = d->parentWidget();
        static_cast<QDialog*>(d)->reject();
    });
    QTest::mouseClick(Gp_IconBar->TimeIcon, Qt::LeftButton);
    EXPECT_EQ(parent, Gp_IconBar->TimeIcon);

    // The GPS reader of the bar stops with it.
    delete Gp_IconBar;
    Gp_IconBar = nullptr;
}
