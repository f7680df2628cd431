/*
 * Exercises the platform layer off the instrument: path mapping and its environment overrides, the
 * check on client paths, file operations, child processes and the heap warm-up. Most tests build a
 * TestRoot, plant files under device-style absolute names, call the platform function with those
 * same names and inspect the outcome through the root. The environment belongs to the whole
 * process, so a test that sets a port or timeout variable unsets it before it ends.
 */
#include "TestRoot.h"
#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "platform/Process.h"
#include "platform/Startup.h"

#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;

TEST(DevicePath, GoesThroughTheRoot)
{
    TestRoot root;
    EXPECT_EQ(devicePath("/pim/setups/global.settings"), root.path() + "/pim/setups/global.settings");
    // Only absolute names get the root in front; a relative name passes through unchanged.
    EXPECT_EQ(devicePath("relative/name"), "relative/name");
    EXPECT_FALSE(onRealDevice());
}

TEST(DevicePath, UnsetRootIsTheInstrumentItself)
{
    TestRoot root;
    // Has to come after TestRoot is built: the root variable must be gone when devicePath() and
    // onRealDevice() look at it.
    unsetenv("KIVARO_ROOT");
    EXPECT_EQ(devicePath("/pim/x"), "/pim/x");
    EXPECT_TRUE(onRealDevice());
}

TEST(DevicePath, PortOverrides)
{
    setenv("KIVARO_SCPI_PORT", "12345", 1);
    // Text that is no number counts like an unset variable: the JSON port falls back to 9992 here,
    // as the unset hardware port does to 9999.
    setenv("KIVARO_JSON_PORT", "not a port", 1);
    unsetenv("KIVARO_HW_PORT");
    EXPECT_EQ(scpiPort(), 12345);
    EXPECT_EQ(jsonPort(), 9992);
    EXPECT_EQ(hardwareServerPort(), 9999);
    unsetenv("KIVARO_SCPI_PORT");
    unsetenv("KIVARO_JSON_PORT");
}

// The hardware client's limit: a positive number of milliseconds, else the
// program's own.
TEST(DevicePath, HardwareTimeoutOverride)
{
    // The whole text must be a number, so "300ms" gives 5000 and not 300; zero, negatives and a
    // value too large for an int fall back as well.
    const struct {
        const char* text;  // null: unset
        int ms;
    } cases[] = {
        {nullptr, 5000}, {"", 5000}, {"250", 250}, {"0", 5000}, {"-1", 5000}, {"300ms", 5000}, {"99999999999", 5000},
    };
    for (const auto& c : cases) {
        if (c.text)
            setenv("KIVARO_HW_TIMEOUT_MS", c.text, 1);
        else
            unsetenv("KIVARO_HW_TIMEOUT_MS");
        EXPECT_EQ(hardwareTimeoutMs(5000), c.ms) << (c.text ? c.text : "unset");
    }
    // The last case leaves its oversized text in the environment, where later tests of the process
    // would find it.
    unsetenv("KIVARO_HW_TIMEOUT_MS");
}

TEST(ClientPath, StaysInsideItsFolder)
{
    TestRoot root;
    root.write("/pim/reports/a.report", "x");
    root.write("/pim/setups/secret", "x");
    // Makes "/pim/reports/link/secret" look inside the folder by its text while it really names
    // /pim/setups/secret, so comparing strings alone would accept it.
    std::filesystem::create_directory_symlink(root.host("/pim/setups"), root.host("/pim/reports/link"));
    // Links as the last element: one to a file inside, one dangling out of the
    // folder (creating the file would follow it out).
    std::filesystem::create_symlink(root.host("/pim/reports/a.report"), root.host("/pim/reports/inner.report"));
    std::filesystem::create_symlink(root.host("/pim/setups/planted"), root.host("/pim/reports/dangling.report"));

    // The resolved text is compared only for accepted rows. A bare name is taken relative to the
    // folder, and a file that does not exist yet is accepted. "/pim/reportsX/a" shares the
    // folder's leading characters but not the folder, and inner.report is refused although its
    // target lies inside, because a link as last element is never followed.
    struct Case {
        const char* path;
        bool ok;
        const char* resolved;
    } cases[] = {
        {"/pim/reports/a.report", true, "/pim/reports/a.report"},
        {"/pim/reports//./a.report", true, "/pim/reports/a.report"},
        {"a.report", true, "/pim/reports/a.report"},
        {"/pim/reports/new.report", true, "/pim/reports/new.report"},
        {"/pim/reports/../setups/secret", false, ""},
        {"../setups/secret", false, ""},
        {"/pim/setups/secret", false, ""},
        {"/pim/reports", false, ""},
        {"/pim/reportsX/a", false, ""},
        {"/pim/reports/link/secret", false, ""},
        {"/pim/reports/inner.report", false, ""},
        {"dangling.report", false, ""},
        {"/pim/reports/link", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string resolved, why;
        EXPECT_EQ(resolveClientPath(c.path, "/pim/reports", resolved, &why), c.ok) << c.path << " " << why;
        if (c.ok) {
            EXPECT_EQ(resolved, c.resolved) << c.path;
        }
    }
}

// A copy onto a link (or onto a link where its scratch file goes) replaces
// the link itself; the file the link names keeps its bytes.
TEST(FileOps, CopyNeverWritesThroughALink)
{
    TestRoot root;
    root.write("/pim/reports/r.report", "report");
    root.write("/elsewhere/victim", "precious");
    std::filesystem::create_directories(root.host("/udisk/r"));
    for (const char* link : {"/udisk/r/r.report", "/udisk/r/r.report.part"}) {
        SCOPED_TRACE(link);
        // Clears the copy left by the first round, so the second starts with the scratch name as
        // the only link. On the first round there is nothing to remove, which is no error.
        std::filesystem::remove(root.host("/udisk/r/r.report"));
        std::filesystem::create_symlink(root.host("/elsewhere/victim"), root.host(link));
        EXPECT_EQ(copyFile("/pim/reports/r.report", "/udisk/r/r.report"), FILEOP_OK);
        EXPECT_EQ(root.read("/elsewhere/victim"), "precious");
        EXPECT_FALSE(std::filesystem::is_symlink(root.host("/udisk/r/r.report")));
        EXPECT_EQ(root.read("/udisk/r/r.report"), "report");
        // symlink_status() looks at the link itself, so even a dangling leftover under the scratch
        // name would be noticed.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root.host("/udisk/r/r.report.part"))));
    }
}

TEST(FileOps, CopyRenameListDelete)
{
    TestRoot root;
    root.write("/pim/setups/b.txt", "bee");
    root.write("/pim/setups/a.txt", "ay");
    root.write("/pim/setups/C.log", "see");
    root.write("/pim/setups/sub/x", "");

    EXPECT_EQ(copyFile("/pim/setups/a.txt", "/pim/setups/b.txt"), FILEOP_OK);
    EXPECT_EQ(root.read("/pim/setups/b.txt"), "ay");
    // Copying a file onto itself has its own result code and must not truncate it; the read below
    // finds the bytes still there.
    EXPECT_EQ(copyFile("/pim/setups/a.txt", "/pim/setups/a.txt"), FILEOP_SAME_FILE);
    EXPECT_EQ(copyFile("/pim/setups/missing", "/pim/setups/z"), FILEOP_FAILED);
    EXPECT_EQ(root.read("/pim/setups/a.txt"), "ay");

    // The order is by byte value, so the capital C comes before a, and the directory sub is left
    // out.
    EXPECT_EQ(listPlainFiles("/pim/setups"), (std::vector<std::string>{"C.log", "a.txt", "b.txt"}));
    EXPECT_EQ(listPlainFiles("/pim/setups", "*.txt"), (std::vector<std::string>{"a.txt", "b.txt"}));

    // The rename replaces the existing b.txt, which leaves one .txt file and makes the delete
    // below count 1.
    EXPECT_EQ(renameFile("/pim/setups/a.txt", "/pim/setups/b.txt"), FILEOP_OK);
    EXPECT_FALSE(root.exists("/pim/setups/a.txt"));
    EXPECT_EQ(deleteFiles("/pim/setups", "*.txt"), 1);
    EXPECT_EQ(listPlainFiles("/pim/setups"), (std::vector<std::string>{"C.log"}));

    EXPECT_EQ(makeDir("/pim/new/deeper"), FILEOP_OK);
    EXPECT_EQ(removeEmptyDir("/pim/new/deeper"), FILEOP_OK);
    // Still holds C.log and sub, so it is not empty and must stay.
    EXPECT_EQ(removeEmptyDir("/pim/setups"), FILEOP_FAILED);
}

TEST(FileOps, ReadsOnlyBoundedPlainFiles)
{
    TestRoot root;
    root.write("/pim/f", std::string(100, 'x'));
    std::string data;
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
    EXPECT_EQ(readRegularFile("/pim/f", 100, data), FILEOP_OK);
    EXPECT_EQ(data.size(), 100u);
    EXPECT_EQ(readRegularFile("/pim/f", 99, data), FILEOP_TOO_LARGE);
    EXPECT_EQ(readRegularFile("/pim", 1000, data), FILEOP_NOT_REGULAR);
}

TEST(Process, RunsWithArgumentsNotThroughAShell)
{
    TestRoot root;
    // The script writes each argument followed by a bar, so the output shows where one ends and
    // the next begins.
    root.write("/pim/bin/tool", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$KIVARO_ROOT/out\"\nexit 3\n");
    std::filesystem::permissions(root.host("/pim/bin/tool"), std::filesystem::perms::owner_all);
    // The first list entry is the program's own name, so the script sees two arguments. A shell
    // would have split "a b" and run the touch; the child's exit status 3 comes back as the
    // result.
    EXPECT_EQ(runProcess("/pim/bin/tool", {"tool", "a b", "$(touch x);"}), 3);
    EXPECT_EQ(root.read("/out"), "a b|$(touch x);|");
    EXPECT_EQ(runProcess("/pim/bin/missing", {"missing"}), -1);

    pid_t pid = startProcess("sleep", {"sleep", "30"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(stopProcess(pid), 0);
}

// Start-up's heap warm-up: the pages it faults in are the ones the program's
// next allocations take, and it never changes what the program has written.
TEST(HeapWarmUp, FaultsInTheHeapAheadAndLeavesItsContentsAlone)
{
    const unsigned long bytes = 6ul << 20;
    // Keeps up to 8 MB of free memory at the top of the heap, more than the 6 MB warmed, so it is
    // not handed back to the system.
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);  // as the program keeps its heap
    char* const before = static_cast<char*>(sbrk(0));
    platform::startHeapWarmUp(bytes);
    const bool heapGrew = static_cast<char*>(sbrk(0)) > before;
    // Written while the warm-up may still run.
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.emplace_back(new unsigned char[512 * 1024]);
        // Each block gets its own byte, 0x5a to 0x5d, so a mix-up between blocks shows too.
        std::memset(blocks.back().get(), 0x5a + i, 512 * 1024);
    }
    // Must finish before the fault count below starts, since RUSAGE_SELF covers the whole process
    // and would include the warm-up's own faults.
    platform::waitForHeapWarmUp();
    // A step of 4093 is just under a 4096-byte page, so every page is sampled, at a shifting
    // offset.
    for (int i = 0; i < 4; ++i)
        for (size_t at = 0; at < 512 * 1024; at += 4093)
            ASSERT_EQ(blocks[i][at], 0x5a + i) << "block " << i << " byte " << at;
    if (!heapGrew)
        GTEST_SKIP() << "the allocator does not take its blocks from the heap (sanitizer build)";

    // Fresh blocks from the warmed heap cost about no fault to write.
    struct rusage start, end;
    getrusage(RUSAGE_SELF, &start);
    // The first four blocks are still held, so these take other memory: 2 MB and 2 MB, within the
    // 6 MB warmed.
    std::vector<std::unique_ptr<unsigned char[]>> fresh;
    for (int i = 0; i < 4; ++i) {
        fresh.emplace_back(new unsigned char[512 * 1024]);
        std::memset(fresh.back().get(), 1, 512 * 1024);
    }
    getrusage(RUSAGE_SELF, &end);
    EXPECT_LT(end.ru_minflt - start.ru_minflt, 100) << "2 MB written, 512 pages";
}
