// The hardware client's guard in a build with assertions: a request made
// while the application lock is held, or on the GUI thread once start-up has
// ended, stops the program with a message naming the request; a named
// allowance lets it through on its own thread and scope only.
#include "HwSim.h"
#include "core/Global.h"
#include "foundation/Client.h"

#include <QMutexLocker>
#include <gtest/gtest.h>
#include <thread>

namespace {

class ClientGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CLIENT_RequestsGuarded())
            GTEST_SKIP() << "requests are checked only in a build with assertions";
        // The program has threads (Qt's, the simulator's reader): the dying
        // child starts afresh instead of forking from them.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

int askSampleCount()
{
    int count = 0, status = 0;
    CLIENT_GetInt("rxnos", &count, &status, HardwareServer);
    return status;
}

}  // namespace

TEST_F(ClientGuard, RequestUnderTheApplicationLockStopsTheProgram)
{
    // On a worker, so that only the lock is what the guard sees.
    EXPECT_DEATH(std::thread([] {
                     QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                     askSampleCount();
                 }).join(),
                 "Hardware request \"get:rxnos\" made by a thread that holds GLOBAL_AppLock");
}

TEST_F(ClientGuard, RequestOnTheGuiThreadStopsTheProgram)
{
    EXPECT_DEATH(askSampleCount(), "Hardware request \"get:rxnos\" made on the GUI thread");
}

TEST_F(ClientGuard, AllowanceLetsItsScopeThroughAndNothingElse)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    {
        CLIENT_BlockingAllowed allow("the test asks the simulator itself");
        EXPECT_EQ(askSampleCount(), 0);
        // A worker thread is free of the lock and of the GUI thread anyway.
        std::thread([] { EXPECT_EQ(askSampleCount(), 0); }).join();
    }
    EXPECT_EQ(sim.requests(), (std::vector<std::string>{"get:rxnos\n", "get:rxnos\n"}));
    // Its scope ended: the GUI thread is checked again.
    EXPECT_DEATH(askSampleCount(), "made on the GUI thread");
}
