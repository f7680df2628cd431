// The GPS reader on a pseudo-terminal standing in for the receiver's port.
#include "TestRoot.h"
#include "foundation/GPS.h"
#include "foundation/GPS_Comm.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <pthread.h>
#include <time.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const Port = "/dev/ttyUSB0";
const char* const FixSentence = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

// A GPS receiver: the master side of a pseudo-terminal whose slave is linked at
// the port's device path. The fixture keeps a slave descriptor of its own so
// the terminal and its queued input survive the reader's opens and closes,
// and removes the link before the terminal can be given to anyone else.
class GpsReceiver {
public:
    explicit GpsReceiver(const TestRoot& root) : link_(root.host(Port))
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        grantpt(master_);
        unlockpt(master_);
        slaveName_ = ptsname(master_);
        slave_ = open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        struct termios raw;
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
        EXPECT_EQ(symlink(slaveName_.c_str(), link_.c_str()), 0);
    }
    ~GpsReceiver()
    {
        unlink(link_.c_str());
        unplug();
        if (slave_ >= 0)
            close(slave_);
    }
    void send(const std::string& text) { ASSERT_EQ(write(master_, text.data(), text.size()), ssize_t(text.size())); }
    // The receiver goes away: reads on the port fail from now on.
    void unplug()
    {
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }

    // True while some descriptor besides the fixture's own is open on the
    // port (the reader has opened it).
    bool openedByReader() const
    {
        int opens = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            opens += std::filesystem::read_symlink(fd.path(), ec).string() == slaveName_;
        }
        return opens > 1;
    }

private:
    std::string link_;
    std::string slaveName_;
    int master_ = -1;
    int slave_ = -1;
};

std::string gga(const char* quality, const char* lat = "4807.038", const char* ns = "N", const char* lon = "01131.000",
                const char* ew = "E")
{
    return std::string("$GPGGA,123519,") + lat + "," + ns + "," + lon + "," + ew + "," + quality +
           ",08,0.9,545.4,M,46.9,M,,*47\r\n";
}

_GPS_Location_ blank()
{
    _GPS_Location_ r;
    std::memset(&r, 0, sizeof r);
    return r;
}

TEST(GpsParsing, FieldSplitter)
{
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    } cases[] = {
        {"\n", {}},
        {"", {}},
        {"   \r\n", {}},
        {"a,b,\r\n", {"a", "b"}},
        {"  a,,b", {"a", "", "b"}},
        {",x", {"", "x"}},
        {"one", {"one"}},
    };
    for (auto& c : cases) {
        std::vector<char> buf(c.line.begin(), c.line.end());
        buf.push_back('\0');
        char* fields[100];
        int count = -1;
        EXPECT_EQ(GPS_ParsLine(buf.data(), &count, fields), int(c.fields.size())) << c.line;
        ASSERT_EQ(count, int(c.fields.size())) << c.line;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fields[i], c.fields[i]) << c.line;
    }
    std::string many(150, ',');
    many = "x" + many + "y";
    char* fields[100];
    int count = 0;
    EXPECT_EQ(GPS_ParsLine(many.data(), &count, fields), 100);
}

TEST(GpsParsing, PositionSentenceRule)
{
    struct Case {
        std::string line;
        bool position;    // taken as a position sentence
        int quality;      // fix quality afterwards
        bool moved;       // position written
    } cases[] = {
        {FixSentence, true, 1, true},
        {"  " + std::string(FixSentence), true, 1, true},  // leading blanks are skipped
        {gga("0"), true, 0, false},
        {gga("6"), true, 6, false},
        {gga("-1"), true, -1, false},
        {gga("4"), true, 4, true},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,*47\r\n", false, 9, false},   // 14 fields
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,*47\r\n", false, 9, false}, // 16 fields
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,x,y*6A\r\n", false, 9, false},
        {"$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", false, 9, false},
        {"$GPGGAX,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", false, 9, false},
    };
    for (auto& c : cases) {
        _GPS_Location_ r = blank();
        r.FixQuality = 9;
        r.Altitude = -1.0;
        std::vector<char> buf(c.line.begin(), c.line.end());
        buf.push_back('\0');
        EXPECT_EQ(GPS_ProccesMessage(buf.data(), &r), 0);
        EXPECT_EQ(r.GotGGA, c.position ? 1 : 0) << c.line;
        EXPECT_EQ(r.FixQuality, c.quality) << c.line;
        EXPECT_EQ(r.Altitude != -1.0, c.moved) << c.line;
        if (c.moved) {
            EXPECT_EQ(r.Latitude.Deg, 48.0);
            EXPECT_NEAR(r.Latitude.Min, 7.038, 1e-9);
            EXPECT_EQ(r.Latitude.Dir, 'N');
            EXPECT_EQ(r.Longitude.Deg, 11.0);
            EXPECT_NEAR(r.Longitude.Min, 31.0, 1e-9);
            EXPECT_EQ(r.Longitude.Dir, 'E');
            EXPECT_NEAR(r.Altitude, 545.4, 1e-9);
            EXPECT_LE(std::abs(difftime(time(nullptr), r.FixTime)), 2.0);
        }
    }

    _GPS_Location_ r = blank();
    std::string empty = gga("1", "", "", "", "");
    EXPECT_EQ(GPS_ProccesMessage(empty.data(), &r), 0);
    EXPECT_EQ(r.Latitude.Deg, 0.0);
    EXPECT_EQ(r.Latitude.Min, 0.0);
    EXPECT_EQ(r.Latitude.Dir, 0);
    EXPECT_EQ(r.Longitude.Dir, 0);

    _GPS_Location_ kept = blank();
    kept.Status = -3;
    kept.HasFixed = 1;
    kept.Age = 12.0;
    EXPECT_EQ(GPS_Clear_GPS_Location(&kept), 0);
    EXPECT_EQ(kept.Status, -3);
    EXPECT_EQ(kept.HasFixed, 0);
    EXPECT_EQ(kept.Age, 12.0);
    EXPECT_EQ(GPS_Clear_GPS_Location(nullptr), -1);
}

// One reader cycle per sentence: the fix, then sentences without a fix that
// leave the position and the has-fixed flag alone.
TEST(GpsReader, CyclesOnAPseudoTerminal)
{
    TestRoot root;
    GpsReceiver receiver(root);
    _GPS_Location_ r = blank();

    receiver.send(FixSentence);
    EXPECT_EQ(GPS_GetLocation(Port, &r), 0);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.FixQuality, 1);
    EXPECT_EQ(r.HasFixed, 1);
    EXPECT_EQ(r.GotGGA, 1);
    EXPECT_NEAR(r.Latitude.Min, 7.038, 1e-9);

    // Other sentences and malformed position sentences are passed over.
    receiver.send("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
    receiver.send("$GPGGA,1,2,3\r\n");
    receiver.send(gga("0", "5130.000", "N", "00007.000", "W"));
    EXPECT_EQ(GPS_GetLocation(Port, &r), -2);
    EXPECT_EQ(r.Status, -2);
    EXPECT_EQ(r.FixQuality, 0);
    EXPECT_EQ(r.HasFixed, 1);
    EXPECT_EQ(r.Latitude.Deg, 48.0);
    EXPECT_EQ(r.Longitude.Dir, 'E');

    receiver.send(gga("6"));
    EXPECT_EQ(GPS_GetLocation(Port, &r), -2);

    // The receiver goes away while a line is being read (once the reader has
    // the port open, a read fails from then on).
    std::thread unplugger([&] {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!receiver.openedByReader() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        receiver.unplug();
    });
    EXPECT_EQ(GPS_GetLocation(Port, &r), -3);
    unplugger.join();
    EXPECT_EQ(r.FixQuality, 0);
    EXPECT_EQ(r.GotGGA, 0);

    unlink(root.host(Port).c_str());
    EXPECT_EQ(GPS_GetLocation(Port, &r), -1);
    EXPECT_EQ(r.Status, -1);
    EXPECT_EQ(r.HasFixed, 1);
    EXPECT_EQ(r.Latitude.Deg, 48.0);
}

// A port with nothing waiting is not a lost connection: the line reader
// waits until its time limit.
TEST(GpsReader, SilentPortTimesOut)
{
    TestRoot root;
    GpsReceiver receiver(root);
    ASSERT_EQ(GPSCOMM_InitRS232(Port), 0);
    char line[1000];
    auto start = Clock::now();
    EXPECT_EQ(GPS_COMM_RxLine(line, 900, 1), -2);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(950));
    receiver.send("$GPRMC,1\r");
    EXPECT_EQ(GPS_COMM_RxLine(line, 900, 1), 0);
    EXPECT_STREQ(line, "$GPRMC,1\r");
    GPSCOMM_CloseRS232();
    EXPECT_EQ(GPSCOMM_InitRS232("/dev/ttyUSB7"), 1);
}

// Sentences keep arriving but none gives a position: the cycle ends after 5 s.
TEST(GpsReader, NoPositionSentenceWithinFiveSeconds)
{
    TestRoot root;
    GpsReceiver receiver(root);
    std::atomic<bool> done{false};
    std::thread talker([&] {
        while (!done) {
            receiver.send("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    _GPS_Location_ r = blank();
    auto start = Clock::now();
    EXPECT_EQ(GPS_GetLocation(Port, &r), -4);
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(r.Status, -4);
    EXPECT_EQ(r.GotGGA, 0);
    done = true;
    talker.join();
}

// The reader thread publishes its readings; the has-fixed flag stays set
// when the receiver goes away.
TEST(GpsReader, ThreadPublishesTheLastReading)
{
    TestRoot root;
    auto waitFor = [](auto condition) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        _GPS_Location_ copy = blank();
        while (Clock::now() < deadline) {
            GPS_GetLocationInfo(&copy);
            if (condition(copy))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    {
        GpsReceiver receiver(root);
        ASSERT_EQ(GPS_Start(Port), 0);
        EXPECT_EQ(GPS_Start(Port), 0);  // already running
        receiver.send(FixSentence);
        EXPECT_TRUE(waitFor([](const _GPS_Location_& l) { return l.Status == 0 && l.HasFixed == 1; }));
        _GPS_Location_ copy = blank();
        copy.DisplayedFixTime = 77;
        EXPECT_EQ(GPS_GetLocationInfo(&copy), 0);
        EXPECT_EQ(copy.DisplayedFixTime, 77);
        EXPECT_GE(copy.Age, 0.0);
        EXPECT_LT(copy.Age, 10.0);
        EXPECT_NEAR(copy.Altitude, 545.4, 1e-9);
        receiver.unplug();
        EXPECT_TRUE(waitFor([](const _GPS_Location_& l) { return l.Status < 0; }));
    }
    EXPECT_TRUE(waitFor([](const _GPS_Location_& l) { return l.Status == -1 && l.HasFixed == 1; }));

    // While the receiver is missing the reader waits between attempts: over
    // the same time its thread takes a small part of the processor time a
    // thread that never waits is given (measured side by side, so a loaded
    // machine or the sanitizers slow both alike).
    auto threadSeconds = [](pthread_t thread) {
        clockid_t clock;
        timespec t{};
        if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &t) != 0)
            return -1.0;
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    std::atomic<bool> spin{true};
    std::atomic<double> spinnerSeconds{0.0};
    std::thread spinner([&] {
        const double start = threadSeconds(pthread_self());
        volatile unsigned long work = 0;
        while (spin.load(std::memory_order_relaxed))
            work = work + 1;
        spinnerSeconds = threadSeconds(pthread_self()) - start;
    });
    const double readerBefore = threadSeconds(GPS_Thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double readerSeconds = threadSeconds(GPS_Thread) - readerBefore;
    spin = false;
    spinner.join();
    ASSERT_GE(readerBefore, 0.0);
    ASSERT_GT(spinnerSeconds.load(), 0.0);
    EXPECT_LT(readerSeconds, spinnerSeconds.load() / 10) << readerSeconds << " s of " << spinnerSeconds.load();
    _GPS_Location_ missing = blank();
    EXPECT_EQ(GPS_GetLocationInfo(&missing), -1);

    // Plugged in again, a later cycle opens it.
    GpsReceiver again(root);
    again.send(FixSentence);
    EXPECT_TRUE(waitFor([](const _GPS_Location_& l) { return l.Status == 0; }));
    again.unplug();  // the reader's line read ends at once
    GPS_Stop();
}

// Stopping never waits for the reader's cycle: neither for a line from a
// silent receiver (5 s) nor for the pause after a missing one (1 s).
TEST(GpsReader, StopReturnsAtOnce)
{
    for (bool plugged : {true, false}) {
        SCOPED_TRACE(plugged ? "silent receiver" : "no receiver");
        TestRoot root;
        std::unique_ptr<GpsReceiver> receiver;
        if (plugged)
            receiver = std::make_unique<GpsReceiver>(root);
        ASSERT_EQ(GPS_Start(Port), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the reader waits now
        const auto start = Clock::now();
        GPS_Stop();
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200));
    }
    // A stopped reader leaves the line reader usable on its own.
    TestRoot root;
    GpsReceiver receiver(root);
    ASSERT_EQ(GPSCOMM_InitRS232(Port), 0);
    receiver.send("$GPRMC,2\r");
    char line[1000];
    EXPECT_EQ(GPS_COMM_RxLine(line, 900, 1), 0);
    EXPECT_STREQ(line, "$GPRMC,2\r");
    GPSCOMM_CloseRS232();
}

}  // namespace
