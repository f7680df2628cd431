/*
 * Asks the hardware server for temperature, alarm, lock and supply readings, and publishes two of
 * them in atomics. A background poll goes from STATUS_PollInBackground to the Poller's worker
 * thread, which runs STATUS_Update and then posts the caller's done to the GUI thread.
 * STATUS_Update sends two requests through pollValue and derives the shutdown flag from the alarm
 * word last published. The status screen readings go through the client's key functions instead
 * and leave the published values alone.
 */
#include "foundation/Status.h"

#include "foundation/Client.h"
#include "foundation/ParsLine.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

std::atomic<int> STATUS_Alarms{0};
std::atomic<bool> STATUS_PAsTempShutDown_Alarm{false};
std::atomic<double> STATUS_PAsTemp{0.0};
std::atomic<double> STATUS_BattCharge{0.0};
std::atomic<unsigned> STATUS_FailedPolls{0};

namespace {

constexpr int MaxReply = 255;

// One poll: the exchange (reading until a line feed, the peer's close,
// MaxReply bytes or the client's receive timeout), then the reply "OK value"
// gives the value word. 0; 70 when the connection failed; the negative
// socket result; or one of the reply codes.
int pollValue(const char* request, std::string& value)
{
    char reply[MaxReply + 5];
    int rc = CLIENT_Exchange(request, reply, MaxReply, HardwareServer);
    if (rc != 0)
        return rc;
    // Taken only once the exchange has returned, so the wait for the server is not spent under
    // this guard.
    std::lock_guard<std::mutex> lock(CLIENT_Lock());
    char* words[PARS_MaxWords];
    int count = 0;
    PARS_ParsLine(reply, &count, words);
    // A word that is not there reads as empty text, so an empty reply falls through to
    // STATUS_OtherReply.
    auto word = [&](int i) -> const char* { return i < count && i < PARS_MaxWords ? words[i] : ""; };
    // Checked before the first word: "OK 1 2" is refused here although it starts with OK.
    if (count > 2)
        return STATUS_TooManyWords;
    if (strcmp(word(0), "OK") == 0) {
        value = word(1);
        return 0;
    }
    return strcmp(word(0), "ERROR") == 0 ? STATUS_ErrorReply : STATUS_OtherReply;
}

// The worker of the background poll: one thread, at most one poll handed
// in or under way.
class Poller {
public:
    static Poller& Instance()
    {
        static Poller poller;
        return poller;
    }

    bool Start(std::function<void()> deliver)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (busy_ || stop_)
                return false;
            // Set under the same lock as the test, so of two callers at once only one gets its
            // poll in.
            busy_ = true;
            deliver_ = std::move(deliver);
        }
        changed_.notify_all();
        return true;
    }

    void WaitIdle()
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return !busy_ || stop_; });
    }

    ~Poller()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // going to sleep.
            stop_ = true;
        }
        changed_.notify_all();
        // A poll under way is finished first, its deliver included.
        worker_.join();
    }

private:
    Poller() : worker_([this] { work(); }) {}

    void work()
    {
        for (;;) {
            std::function<void()> deliver;
            {
                std::unique_lock<std::mutex> hold(lock_);
                // stop_ is tested first after waking: a poll handed in but not yet begun is
                // dropped at shutdown.
                changed_.wait(hold, [&] { return stop_ || deliver_; });
                if (stop_)
                    return;
                deliver = std::move(deliver_);
                // A moved-from function may still test as set; without this the worker could wake
                // again for the same poll.
                deliver_ = nullptr;
            }
            // Runs without the lock, so Start can refuse at once while the server is slow.
            STATUS_Update();
            {
                std::lock_guard<std::mutex> hold(lock_);
                // Cleared before deliver(), so a done that starts the next poll is not refused
                // because of this one.
                busy_ = false;
            }
            changed_.notify_all();
            deliver();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void()> deliver_;
    bool busy_ = false;
    bool stop_ = false;
    // Declared last: the thread starts in the constructor and uses the members above, which must
    // be initialised by then.
    std::thread worker_;
};

}  // namespace

void STATUS_WaitForPoll() { Poller::Instance().WaitIdle(); }

bool STATUS_PollInBackground(QObject* context, std::function<void()> done)
{
    // Whether the context still exists is asked on the GUI thread, where it
    // can be deleted.
    QPointer<QObject> guard(context);
    return Poller::Instance().Start([guard, done = std::move(done)] {
        if (!done)
            return;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [guard, done] {
                    // The call is queued to the application object, so it arrives even when the
                    // context is gone; this test then drops it.
                    if (guard)
                        done();
                },
                Qt::QueuedConnection);
    });
}

int STATUS_Update()
{
    double degrees = 0.0;
    int alarms = 0;
    // Each publishes its value when its request succeeds.
    const int temperature = STATUS_GetPasTemp(&degrees);
    const int alarm = STATUS_GetAlarms(&alarms);
    // Both requests are sent even if the first fails, and a poll with two failures still counts
    // once.
    if (temperature != 0 || alarm != 0)
        ++STATUS_FailedPolls;
    STATUS_AnalizeResults();
    return 0;
}

int STATUS_GetPasTemp(double* degrees)
{
    std::string value;
    int rc = pollValue("get:pastemp\n", value);
    // The server sends thousandths: "42500" becomes 42.5. On failure neither degrees nor the
    // global is written.
    if (rc == 0)
        STATUS_PAsTemp = *degrees = strtod(value.c_str(), nullptr) / 1000.0;
    return rc;
}

int STATUS_GetAlarms(int* alarms)
{
    std::string value;
    int rc = pollValue("get:alarms\n", value);
    if (rc == 0) {
        long word = strtol(value.c_str(), nullptr, 10);
        // Where long is wider than int, a word out of range is clamped instead of cut: 3000000000
        // becomes 2147483647, still nonzero and so still an alarm.
        STATUS_Alarms = *alarms = word > INT_MAX ? INT_MAX : word < INT_MIN ? INT_MIN : int(word);
    }
    return rc;
}

int STATUS_AnalizeResults()
{
    STATUS_PAsTempShutDown_Alarm = STATUS_Alarms != 0;
    return 0;
}

int STATUS_GetPATemp(int pa, double* degrees)
{
    if (pa != 1 && pa != 2)
        return -1;
    long value = 0;
    int status = 0;
    CLIENT_GetLong(pa == 1 ? "patemp[1]" : "patemp[2]", &value, &status, HardwareServer);
    *degrees = status == 0 ? value / 1000.0 : 0.0;
    return 0;
}

int STATUS_GetPLLState(char* tx1Locked, char* tx2Locked, char* rxLocked)
{
    int value = 0;
    int status = 0;
    // Bit 0 is the receiver, bits 1 and 2 the transmitters: 5 means rx and tx2 locked, tx1 not.
    STATUS_GetInt("pllslocked", &value, &status, HardwareServer);
    *rxLocked = value & 1;
    *tx1Locked = (value >> 1) & 1;
    *tx2Locked = (value >> 2) & 1;
    return 0;
}

int STATUS_GetPsVoltage(double* volts)
{
    long value = 0;
    int status = 0;
    CLIENT_GetLong("supplyvoltage", &value, &status, HardwareServer);
    *volts = status == 0 ? value / 1000.0 : 0.0;
    // Lets the caller tell a failed get from a true 0.0 volts, which STATUS_GetPATemp does not.
    return status;
}

int STATUS_GetInt(const char* key, int* value, int* status, _Server_ server)
{
    return CLIENT_GetInt(key, value, status, server);
}

int STATUS_GetLong(const char* key, long* value, int* status, _Server_ server)
{
    return CLIENT_GetLong(key, value, status, server);
}

int STATUS_TxRx(const char* request, char* reply, int unused, _Server_ server)
{
    return CLIENT_TxRx(request, reply, unused, server);
}

int STATUS_SendVarFormattid(const char* request, char* reply, int* status, _Server_ server)
{
    return CLIENT_SendVarFormattid(request, reply, status, server);
}
