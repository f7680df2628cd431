/*
 * Exercises the INI and DKV text-file modules through their C-style calls, and the network
 * settings that DETHER stores as key=value lines. Both modules hold their open files inside
 * themselves, one for reading and one for writing, so calls follow the order open, use, close, and
 * a second open by the same thread gives -2. Written text reaches the target only when the close
 * succeeds; until then the old file stays in place. The tests go from classifying single lines
 * through lookups, quoting and size limits to failed saves and competing threads.
 */
#include "StateFileSample.h"
#include "TestRoot.h"
#include "foundation/DEtherNet.h"
#include "foundation/DKeyValueFile.h"
#include "foundation/IniFile.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <sys/resource.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The modules' open files outlive a single test, so the fixture resets both modules after each
// one. A file left open would make the next test's open fail with -2.
class SettingsFiles : public ::testing::Test {
protected:
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so root still exists while half-written
        // files are discarded.
        INI_Initialize();
        DKV_Initialize();
    }

    // Reads a value, "" when the lookup fails; the code goes to rc.
    static std::string iniValue(const char* section, const char* key, int* rc = nullptr)
    {
        // 200 bytes hold any value, since a line is read in pieces of at most 199 characters.
        char value[200] = "";
        int code = INI_GetValue(section, key, value);
        if (rc)
            *rc = code;
        // A failed lookup and an empty value both come back as "". Callers that must tell them
        // apart pass rc.
        return code == 0 ? value : "";
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files of another.
    TestRoot root;
};

// The rows also pin how the rules combine. A section name ends at the first "]", so "[a]b]" gives
// A, but the line itself must end in "]". Without that it is a key line if it has an "=", as "[a =
// b", and otherwise an error. An unquoted value ends at "#" or ";", and a key line with nothing
// left of its value gives -1.
TEST(SettingsFileLines, ClassifiedByBothModules)
{
    // ini/dkv: the line type each module gives; name: the section (ini type 2)
    // or the key; value: the value of a key line.
    struct Case {
        const char* line;
        int ini;
        int dkv;
        const char* name;
        const char* value;
    } cases[] = {
        {"", 0, 0, "", ""},
        {" \t\r\n\v\f", 0, 0, "", ""},
        {"# Key = 1", 1, 1, "", ""},
        {"// [Global]", 1, 1, "", ""},
        {"   #[Global]", 1, 1, "", ""},
        {"[Global]", 2, -1, "GLOBAL", ""},
        {"[  glo bal \t]\r\n", 2, -1, "GLO BAL", ""},
        {"[a]b]", 2, -1, "A", ""},
        {"[]", 2, -1, "", ""},
        {"[Global] # note", -1, -1, "", ""},
        {"rev = 302", 3, 2, "REV", "302"},
        {"  Key\t=\tValue  \r\n", 3, 2, "KEY", "Value"},
        {"Mac=00:1A:2B", 3, 2, "MAC", "00:1A:2B"},
        {"Name = \"  two ; words  \"", 3, 2, "NAME", "two ; words"},
        {"Name = two ; words", 3, 2, "NAME", "two"},
        {"Name = word#tail", 3, 2, "NAME", "word"},
        {"Name = 'x # y'", 3, 2, "NAME", "x # y"},
        {"Name = \"a'b\"", 3, 2, "NAME", "a'b"},
        {"Name = \"\"", 3, 2, "NAME", "\"\""},
        {"Name = ''", 3, 2, "NAME", "''"},
        {"Name = \"open to the end", 3, 2, "NAME", "open to the end"},
        {"Name = \"a\" ignored", 3, 2, "NAME", "a"},
        {"Name = a=b", 3, 2, "NAME", "a=b"},
        {"/key = v", 3, 2, "/KEY", "v"},
        {"[a = b", 3, 2, "[A", "b"},
        {"Name =", -1, -1, "", ""},
        {"Name =    ", -1, -1, "", ""},
        {"Name = ; only a comment", -1, -1, "", ""},
        {"Name = #x", -1, -1, "", ""},
        {"= value", -1, -1, "", ""},
        {"no equal sign", -1, -1, "", ""},
    };
    for (const auto& c : cases) {
        char line[200], section[200] = "", key[200] = "", value[200] = "";
        // The parsers trim the line in place, so each one gets a fresh copy and the table stays
        // untouched.
        strcpy(line, c.line);
        EXPECT_EQ(INI_ParsLine(line, section, key, value), c.ini) << '"' << c.line << '"';
        // A header fills section and leaves key alone; for the other types the name is expected in
        // key, which stays empty when the line holds none.
        EXPECT_STREQ(c.ini == 2 ? section : key, c.name) << '"' << c.line << '"';
        EXPECT_STREQ(value, c.value) << '"' << c.line << '"';

        char dkvKey[200] = "", dkvValue[200] = "";
        strcpy(line, c.line);
        EXPECT_EQ(DKV_ParsLine(line, dkvKey, dkvValue), c.dkv) << '"' << c.line << '"';
        // The flat module knows no headers: such lines are errors to it, and the outputs must keep
        // their empty start value.
        EXPECT_STREQ(dkvKey, c.dkv == 2 ? c.name : "") << '"' << c.line << '"';
        EXPECT_STREQ(dkvValue, c.dkv == 2 ? c.value : "") << '"' << c.line << '"';
    }
    // Shows the trimming in place: the caller's buffer loses its outer blanks and line end, while
    // the blanks around "=" remain.
    char line[] = "  Key = Value \r\n";
    char key[200], value[200], section[200];
    INI_ParsLine(line, section, key, value);
    EXPECT_STREQ(line, "Key = Value");
}

// The code tells how a search ended: -2 no such section, -4 another header came before the key was
// found, -3 the file ended first. Global/Later gives -4 because only the first of the two sections
// of that name is searched, although the second one holds the key.
TEST_F(SettingsFiles, LookupFindsFirstSectionAndFirstKey)
{
    root.write("/pim/setups/x.setup", "Top = before any section\n"
                                      "# [Global] in a comment\n"
                                      "[ global ]\n"
                                      "Rev = 302\n"
                                      "rev = 999\n"
                                      "Bare = A ; B\n"
                                      "[Second]\n"
                                      "Only = here\n"
                                      "[GLOBAL]\n"
                                      "Later = x\n"
                                      "[Last]\r\n"
                                      "A = 1\r\n");
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/x.setup"), 0);
    struct Case {
        // Case does not matter, but the argument is not trimmed: " Global" is not found even
        // though the header "[ global ]" is.
        const char* section;
        const char* key;
        int code;
        const char* value;
    } cases[] = {
        {"Global", "Rev", 0, "302"},   {"GLOBAL", "rEV", 0, "302"},   {"Global", "Bare", 0, "A"},
        {"Second", "Only", 0, "here"}, {"Last", "a", 0, "1"},         {"global", "Later", -4, ""},
        {"Global", "Top", -4, ""},     {"Second", "Rev", -4, ""},     {"Last", "Missing", -3, ""},
        {"Absent", "Rev", -2, ""},     {" Global", "Rev", -2, ""},
    };
    // One open serves all rows, and they jump back and forth in the file, so every lookup has to
    // search from the beginning.
    for (const auto& c : cases) {
        // 1 is none of the lookup codes, so a code that was never stored would show.
        int rc = 1;
        EXPECT_EQ(iniValue(c.section, c.key, &rc), c.value) << c.section << '/' << c.key;
        EXPECT_EQ(rc, c.code) << c.section << '/' << c.key;
    }
}

TEST_F(SettingsFiles, LongLineIsReadInPieces)
{
    // 250 characters: a line of 199, then the remaining 51 as a line of their own.
    const std::string first = "Pad = " + std::string(193, 'x');
    const std::string second = "Tail = " + std::string(44, '4');
    // No line feed stands between the two parts. The split after 199 characters alone turns Tail
    // into a key of its own.
    root.write("/pim/setups/long", "[S]\n" + first + second + "\n");
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/long"), 0);
    EXPECT_EQ(iniValue("S", "Pad"), std::string(193, 'x'));
    EXPECT_EQ(iniValue("S", "Tail"), std::string(44, '4'));
}

TEST_F(SettingsFiles, TypedGettersChangeTheTargetOnlyWhenFound)
{
    root.write("/pim/setups/n", "[N]\nInt = -42abc\nText = abc\nLong = 123456789012\nReal = 1.5e3\n"
                                "Big = 4294967301\nSmall = -4294967301\n[M]\n");
    // 7 appears nowhere in the file, so it shows later whether a failed lookup touched its target.
    int i = 7;
    long l = 7;
    double d = 7;
    // -10 means that no file is open for reading.
    EXPECT_EQ(INI_GetInt("N", "Int", &i), -10);
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/n"), 0);

    EXPECT_EQ(INI_GetInt("N", "Int", &i), 0);
    // The number at the front counts and the rest is ignored.
    EXPECT_EQ(i, -42);
    // A key that is found counts as success even if its text holds no number; the target then
    // becomes 0. The code alone does not prove that a number was there.
    EXPECT_EQ(INI_GetInt("N", "Text", &i), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(INI_GetLong("N", "Long", &l), 0);
    EXPECT_EQ(l, 123456789012L);
    EXPECT_EQ(INI_GetDouble("N", "Real", &d), 0);
    EXPECT_EQ(d, 1500.0);
    // Beyond an int: its nearest end, never a number wrapped into its range.
    EXPECT_EQ(INI_GetInt("N", "Big", &i), 0);
    // 4294967301 is 2^32 + 5, so plain truncation to 32 bits would give a harmless looking 5, and
    // -5 for the negative value.
    EXPECT_EQ(i, INT_MAX);
    EXPECT_EQ(INI_GetInt("N", "Small", &i), 0);
    EXPECT_EQ(i, INT_MIN);

    i = 7, l = 7, d = 7;
    // The codes are those of the text lookup: N is followed by another header (-4), M ends the
    // file (-3), and X does not exist (-2).
    EXPECT_EQ(INI_GetInt("N", "Missing", &i), -4);
    EXPECT_EQ(INI_GetLong("M", "Long", &l), -3);
    EXPECT_EQ(INI_GetDouble("X", "Real", &d), -2);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(l, 7);
    EXPECT_EQ(d, 7.0);
}

TEST_F(SettingsFiles, OpenAndCloseCodes)
{
    root.write("/pim/setups/a", "[S]\nK = a\n");
    root.write("/pim/setups/b", "[S]\nK = b\n");
    char value[200];

    EXPECT_EQ(INI_OpenReadFile("/pim/setups/missing"), -1);
    // A failed open leaves nothing open, so the lookup has no file to search.
    EXPECT_EQ(INI_GetValue("S", "K", value), -10);
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/a"), 0);
    EXPECT_EQ(INI_OpenReadFile("/pim/setups/b"), -2);
    // The refused open must not disturb the file already open: the value still comes from the
    // first one.
    EXPECT_EQ(iniValue("S", "K"), "a");
    EXPECT_EQ(INI_CloseReadFile(), 0);
    EXPECT_EQ(INI_GetValue("S", "K", value), -10);
    // Closing when nothing is open is no error, so cleanup code may close without knowing the
    // state.
    EXPECT_EQ(INI_CloseReadFile(), 0);

    EXPECT_EQ(INI_CloseWriteFile(), 0);
    EXPECT_EQ(INI_WriteSection("S"), -10);
    EXPECT_EQ(INI_WriteKeyValue("K", "v"), -10);
    EXPECT_EQ(INI_OpenWriteFile("/nofolder/x"), -1);
    // This session and the DKV one on w3 stay open until Initialize ends them further down.
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/w"), 0);
    EXPECT_EQ(INI_OpenWriteFile("/pim/setups/w2"), -2);

    // The read and write files of both modules are independent.
    EXPECT_EQ(INI_OpenReadFile("/pim/setups/a"), 0);
    EXPECT_EQ(DKV_OpenReadFile("/pim/setups/b"), 0);
    EXPECT_EQ(DKV_OpenReadFile("/pim/setups/a"), -2);
    EXPECT_EQ(DKV_OpenWriteFile("/pim/setups/w3"), 0);
    EXPECT_EQ(DKV_GetValue("K", value), 0);  // a flat file has no sections: "[S]" is ignored
    EXPECT_STREQ(value, "b");
    EXPECT_EQ(DKV_CloseReadFile(), 0);
    EXPECT_EQ(DKV_GetValue("K", value), -10);

    // Initialize releases what callers left open: a half-written file is
    // discarded, the file keeps what it held, and no temporary stays behind.
    EXPECT_EQ(INI_WriteKeyValue("K", "left open"), 0);
    EXPECT_EQ(DKV_WriteKeyValue("K", "left open"), 0);
    // Puts content into the target while the DKV session on it is still open. It must survive,
    // since the session's own text has not reached this file.
    root.write("/pim/setups/w3", "K=before\n");
    INI_Initialize();
    DKV_Initialize();
    // The session was never closed, so its target never came into being.
    EXPECT_FALSE(root.exists("/pim/setups/w"));
    EXPECT_FALSE(root.exists("/pim/setups/w.part"));
    EXPECT_EQ(root.read("/pim/setups/w3"), "K=before\n");
    EXPECT_FALSE(root.exists("/pim/setups/w3.part"));
    EXPECT_EQ(INI_WriteKeyValue("K", "v"), -10);
    EXPECT_EQ(INI_CloseWriteFile(), 0);
    EXPECT_EQ(INI_GetValue("S", "K", value), -10);
    // Opening works again for reading and writing, which shows that Initialize released the
    // handles and did not just forget them.
    EXPECT_EQ(INI_OpenReadFile("/pim/setups/b"), 0);
    EXPECT_EQ(INI_OpenWriteFile("/pim/setups/w2"), 0);
}

// A disk that fills up while a file is saved: the save reports the failure and
// the file keeps what it held before, for both modules.
TEST_F(SettingsFiles, FailedSaveKeepsThePreviousFile)
{
    const std::string before = "[S]\nK = old\n";
    root.write("/pim/setups/ini", before);
    root.write("/pim/setups/kv", before);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error, which is the path under test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again. The limit applies to every file this process writes, not only to those of the
    // modules.
    small.rlim_cur = 64;  // bytes a file may grow to
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const std::string value(150, 'x');
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/ini"), 0);
    ASSERT_EQ(DKV_OpenWriteFile("/pim/setups/kv"), 0);
    for (int i = 0; i < 4; ++i) {
        // Each line takes 157 bytes, so even the first one exceeds the limit. The results are not
        // checked here: a buffered write can succeed and the error show only when the data goes to
        // disk, so the code of the close is what counts.
        INI_WriteKeyValue("Key", value.c_str());
        DKV_WriteKeyValue("Key", value.c_str());
    }
    const int iniClosed = INI_CloseWriteFile();
    const int kvClosed = DKV_CloseWriteFile();
    _DETHER_NET_IP_Info net{};
    // Leaves the last byte of the zeroed field as terminator. The three filled fields give lines
    // of 33, 35 and 34 bytes, 102 in all and beyond the limit of 64.
    std::memset(net.MAC, 'A', sizeof net.MAC - 1);
    std::memset(net.IP, '1', sizeof net.IP - 1);
    std::memset(net.Mask, '2', sizeof net.Mask - 1);
    const int netSaved = DETHER_SaveInfo("/pim/setups/kv", &net);
    // Lifted before the checks, because the writes at the end of the test must succeed.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(iniClosed, -1);
    EXPECT_EQ(kvClosed, -1);
    EXPECT_EQ(netSaved, -1);  // not stored: not reported as saved
    // The target is compared with its old content, not just tested for existence: a cut or emptied
    // file would be a lost configuration.
    EXPECT_EQ(root.read("/pim/setups/ini"), before);
    EXPECT_EQ(root.read("/pim/setups/kv"), before);
    EXPECT_FALSE(root.exists("/pim/setups/ini.part"));

    // A save that fits replaces the file.
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/ini"), 0);
    EXPECT_EQ(INI_WriteKeyValue("K", "new"), 0);
    EXPECT_EQ(INI_CloseWriteFile(), 0);
    EXPECT_EQ(root.read("/pim/setups/ini"), "K = new\n");
}

// Fixes the exact layout. INI puts an empty line before every header, even the first, and blanks
// around "=", while DKV writes neither. Reals always get six decimals, so 0.0000004 is stored as
// 0.000000 and its value is lost.
TEST_F(SettingsFiles, WrittenBytes)
{
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/w"), 0);
    EXPECT_EQ(INI_WriteSection("Global"), 0);
    EXPECT_EQ(INI_WriteKeyValue("Name", "Site 1"), 0);
    EXPECT_EQ(INI_WriteKeyValueInt("I", -5), 0);
    EXPECT_EQ(INI_WriteKeyValueLong("L", 1234567890123L), 0);
    EXPECT_EQ(INI_WriteKeyValueDouble("D", 55.987), 0);
    EXPECT_EQ(INI_WriteKeyValueDouble("Z", 0.0000004), 0);
    EXPECT_EQ(INI_WriteSection("Next"), 0);
    EXPECT_EQ(INI_CloseWriteFile(), 0);
    EXPECT_EQ(root.read("/pim/setups/w"),
              "\n[Global]\nName = Site 1\nI = -5\nL = 1234567890123\nD = 55.987000\nZ = 0.000000\n\n[Next]\n");

    ASSERT_EQ(DKV_OpenWriteFile("/etc/kv"), 0);
    EXPECT_EQ(DKV_WriteKeyValue("IP", "10.0.0.1"), 0);
    EXPECT_EQ(DKV_WriteKeyValueInt("N", 3), 0);
    EXPECT_EQ(DKV_WriteKeyValueDouble("D", 0.5), 0);
    EXPECT_EQ(DKV_CloseWriteFile(), 0);
    EXPECT_EQ(root.read("/etc/kv"), "IP=10.0.0.1\nN=3\nD=0.500000\n");
}

// Numbers go into the files and come out of them in the C locale, whatever
// the process locale: a decimal comma would not read back elsewhere.
TEST_F(SettingsFiles, NumbersIgnoreTheProcessLocale)
{
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // Restores the locale on every way out, including the skip and a failed ASSERT, which return
    // early. The locale is process-wide and would otherwise leak into later tests.
    struct Restore {
        std::string locale;
        ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
    } restore{saved};
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not available (scripts/deps.sh generates it)";
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.1f", 0.5);
    ASSERT_STREQ(comma, "0,5");  // the locale really writes a decimal comma

    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/n"), 0);
    ASSERT_EQ(DKV_OpenWriteFile("/etc/n"), 0);
    EXPECT_EQ(INI_WriteSection("N"), 0);
    EXPECT_EQ(INI_WriteKeyValueDouble("D", -1234.5), 0);
    EXPECT_EQ(INI_WriteKeyValueLong("L", 1234567L), 0);
    EXPECT_EQ(DKV_WriteKeyValueDouble("D", 0.25), 0);
    EXPECT_EQ(INI_CloseWriteFile(), 0);
    EXPECT_EQ(DKV_CloseWriteFile(), 0);
    EXPECT_EQ(root.read("/pim/setups/n"), "\n[N]\nD = -1234.500000\nL = 1234567\n");
    EXPECT_EQ(root.read("/etc/n"), "D=0.250000\n");

    // Written by hand, so the readers are tested apart from the writers. A reader following the
    // German locale would stop at the point and return 2 for 2.75.
    root.write("/pim/setups/r", "[N]\nD = 2.75\nE = 1.5e3\n");
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/r"), 0);
    ASSERT_EQ(DKV_OpenReadFile("/etc/n"), 0);
    double d = 0, e = 0, k = 0;
    EXPECT_EQ(INI_GetDouble("N", "D", &d), 0);
    EXPECT_EQ(INI_GetDouble("N", "E", &e), 0);
    EXPECT_EQ(DKV_GetDouble("D", &k), 0);
    // Exact comparison works here because 2.75, 1500 and 0.25 have exact binary forms.
    EXPECT_EQ(d, 2.75);
    EXPECT_EQ(e, 1500.0);
    EXPECT_EQ(k, 0.25);
}

// The sized lookups never write past the buffer; a value that does not fit
// is not handed out cut.
TEST_F(SettingsFiles, SizedLookupsKeepToTheBuffer)
{
    root.write("/pim/setups/s", "[S]\nK = 12345\n");
    root.write("/etc/s", "K=12345\n");
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/s"), 0);
    ASSERT_EQ(DKV_OpenReadFile("/etc/s"), 0);
    // "12345" needs six bytes with its terminator. Sizes 5 and 1 give -5 and an empty text; size 0
    // leaves no room even for the terminator, so the buffer must keep "guard".
    struct Case {
        size_t size;
        int code;
        const char* value;
    } cases[] = {{6, 0, "12345"}, {5, -5, ""}, {1, -5, ""}, {0, -5, "guard"}};
    for (const auto& c : cases) {
        // The initializer fills the rest of the eight bytes with zeros, which the last check of
        // the loop relies on.
        char ini[8] = "guard", dkv[8] = "guard";
        EXPECT_EQ(INI_GetValue("S", "K", ini, c.size), c.code) << c.size;
        EXPECT_EQ(DKV_GetValue("K", dkv, c.size), c.code) << c.size;
        EXPECT_STREQ(ini, c.value) << c.size;
        EXPECT_STREQ(dkv, c.value) << c.size;
        EXPECT_EQ(std::string(ini + 6, 2), std::string("\0\0", 2));  // bytes past the size untouched
    }
    char small[2] = "x";
    // A missing key is reported as missing, not as a lack of space. The flat module has no
    // sections, so its code for it is -2 where INI gives -3.
    EXPECT_EQ(INI_GetValue("S", "Missing", small, sizeof small), -3);
    EXPECT_EQ(DKV_GetValue("Missing", small, sizeof small), -2);
}

// Every write, INI or DKV, with the line it should produce (without the line
// feed), or refused.
TEST_F(SettingsFiles, EntryThatWouldNotReadBackWholeIsRefused)
{
    const std::string fits(195, 'v');  // "K = " + 195 = 199 characters
    // A line may hold 199 characters, the most that is read in one piece. For a section the two
    // brackets count, so 197 characters of name fit and 198 do not. A line feed inside a value is
    // refused because the rest would read back as an entry of its own.
    struct Case {
        std::function<int()> write;
        std::string line;
        bool refused;
    } cases[] = {
        {[&] { return INI_WriteKeyValue("K", fits.c_str()); }, "K = " + fits, false},
        {[&] { return INI_WriteKeyValue("K", (fits + "v").c_str()); }, "", true},
        {[&] { return INI_WriteSection(std::string(197, 'S').c_str()); }, "\n[" + std::string(197, 'S') + "]", false},
        {[&] { return INI_WriteSection(std::string(198, 'S').c_str()); }, "", true},
        {[&] { return INI_WriteKeyValue("K", "two\nRev = 9"); }, "", true},
        // The quotes count: 199 and 200 characters.
        {[&] { return INI_WriteKeyValue("K", (";" + std::string(192, 'v')).c_str()); },
         "K = \";" + std::string(192, 'v') + "\"", false},
        {[&] { return INI_WriteKeyValue("K", (";" + std::string(193, 'v')).c_str()); }, "", true},
        {[&] { return INI_WriteKeyValueDouble("K", 1e300); }, "", true},
        {[&] { return INI_WriteKeyValue("K", "a\"b'c#"); }, "", true},  // needs quotes, holds both kinds
        // An empty text: the key line with nothing after the "=".
        {[&] { return INI_WriteKeyValue("K", ""); }, "K = ", false},
        // Names that would not read back as written.
        {[&] { return INI_WriteKeyValue("", "v"); }, "", true},
        {[&] { return INI_WriteKeyValue("A=B", "v"); }, "", true},
        {[&] { return INI_WriteKeyValue("A]", "v"); }, "", true},
        {[&] { return INI_WriteKeyValue(" K", "v"); }, "", true},
        {[&] { return INI_WriteKeyValue("K\t", "v"); }, "", true},
        {[&] { return INI_WriteKeyValue("#K", "v"); }, "", true},
        {[&] { return INI_WriteKeyValue("//K", "v"); }, "", true},
        {[&] { return INI_WriteKeyValue("[K", "v]"); }, "", true},  // would read as a header
        {[&] { return INI_WriteKeyValue("/K#1", "v"); }, "/K#1 = v", false},
        {[&] { return INI_WriteSection(""); }, "", true},
        {[&] { return INI_WriteSection("a]b"); }, "", true},
        {[&] { return INI_WriteSection("a=b"); }, "", true},
        {[&] { return INI_WriteSection(" S"); }, "", true},
        {[&] { return INI_WriteSection("#S"); }, "", true},
        {[&] { return INI_WriteSection("//S"); }, "", true},
        {[&] { return INI_WriteSection("S[1 #"); }, "\n[S[1 #]", false},
    };
    // A refused entry fails the whole save: the file keeps what it held.
    const std::string before = "[Old]\nK = before\n";
    // Each row starts from the same old file and runs a whole session, so a refusal cannot affect
    // the next row. The index is printed to find the failing row.
    for (size_t i = 0; i < std::size(cases); ++i) {
        root.write("/pim/setups/w", before);
        ASSERT_EQ(INI_OpenWriteFile("/pim/setups/w"), 0);
        EXPECT_EQ(cases[i].write(), cases[i].refused ? -1 : 0) << i;
        // A valid entry after a refused one still reports success. The refusal is remembered in
        // the session and shows again at the close, so callers may check the close alone.
        EXPECT_EQ(INI_WriteKeyValue("After", "1"), 0);
        EXPECT_EQ(INI_CloseWriteFile(), cases[i].refused ? -1 : 0) << i;
        EXPECT_EQ(root.read("/pim/setups/w"), cases[i].refused ? before : cases[i].line + "\nAfter = 1\n") << i;
        EXPECT_FALSE(root.exists("/pim/setups/w.part")) << i;
    }

    ASSERT_EQ(DKV_OpenWriteFile("/etc/kv"), 0);
    // "K=" and 197 characters make 199. DKV writes no blanks around "=", so its values may be two
    // characters longer than those of INI.
    EXPECT_EQ(DKV_WriteKeyValue("K", std::string(197, 'v').c_str()), 0);
    EXPECT_EQ(DKV_CloseWriteFile(), 0);
    EXPECT_EQ(root.read("/etc/kv"), "K=" + std::string(197, 'v') + "\n");
    // One character too many, a line feed that would smuggle in a second entry, an empty value, an
    // "=" in the key and an empty key. INI accepts the empty value; DKV does not.
    const std::pair<std::string, std::string> refused[] = {
        {"K", std::string(198, 'v')}, {"MAC", "x\nIP=1.2.3.4"}, {"K", ""}, {"IP=", "v"}, {"", "v"}};
    for (const auto& [key, value] : refused) {
        ASSERT_EQ(DKV_OpenWriteFile("/etc/kv"), 0);
        // This entry is valid, but it must not be stored either: the save is all or nothing, and
        // the file keeps the long value from above.
        EXPECT_EQ(DKV_WriteKeyValue("IP", "1.2.3.4"), 0);
        EXPECT_EQ(DKV_WriteKeyValue(key.c_str(), value.c_str()), -1) << key;
        EXPECT_EQ(DKV_CloseWriteFile(), -1);
        EXPECT_EQ(root.read("/etc/kv"), "K=" + std::string(197, 'v') + "\n");
    }

    // The longest accepted entry reads back whole, and the next line stays its own.
    root.write("/pim/setups/r", "[S]\nK = " + fits + "\nNext = 2\n");
    // K fills the 199 characters completely, so its line feed falls outside the first piece and
    // must not disturb the entry after it.
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/r"), 0);
    EXPECT_EQ(iniValue("S", "K"), fits);
    EXPECT_EQ(iniValue("S", "Next"), "2");
}

// A value stays bare if it reads back the same that way. Otherwise it gets double quotes, or
// single quotes if it holds a double quote itself: a#b becomes "a#b", and 5" cable #2 becomes '5"
// cable #2'. A quote inside a bare value does no harm, but one at its start would be taken as an
// opening quote.
TEST_F(SettingsFiles, ValuesAreQuotedOnlyWhenTheyWouldNotReadBack)
{
    struct Case {
        const char* value;
        const char* written;  // the value as it stands in the file
        const char* readBack;
    } cases[] = {
        {"Site 1", "Site 1", "Site 1"},
        {"a=b", "a=b", "a=b"},
        {"5\" cable", "5\" cable", "5\" cable"},
        {"a#b", "\"a#b\"", "a#b"},
        {"x;y", "\"x;y\"", "x;y"},
        {"it's #1", "\"it's #1\"", "it's #1"},
        {"'q'", "\"'q'\"", "'q'"},
        {"\"q", "'\"q'", "\"q"},
        {"5\" cable #2", "'5\" cable #2'", "5\" cable #2"},
        // Values always lose their outer blanks, in quotes or not.
        {" lead", "\" lead\"", "lead"},
        {"trail\t", "\"trail\t\"", "trail"},
        {"  ", "\"  \"", ""},
        // Both quote kinds: no quotes fit, but outer blanks alone read back the same bare.
        {" 5\" it's ", " 5\" it's ", "5\" it's"},
    };
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/q"), 0);
    ASSERT_EQ(DKV_OpenWriteFile("/etc/q"), 0);
    ASSERT_EQ(INI_WriteSection("S"), 0);
    std::string ini = "\n[S]\n", dkv;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The row number makes the key unique; with equal keys a lookup would find only the first.
        const std::string key = "K" + std::to_string(i);
        EXPECT_EQ(INI_WriteKeyValue(key.c_str(), cases[i].value), 0) << i;
        EXPECT_EQ(DKV_WriteKeyValue(key.c_str(), cases[i].value), 0) << i;
        // The expected files grow along with the writes and differ between the modules only in the
        // separator and the header.
        ini += key + " = " + cases[i].written + "\n";
        dkv += key + "=" + cases[i].written + "\n";
    }
    INI_CloseWriteFile();
    DKV_CloseWriteFile();
    EXPECT_EQ(root.read("/pim/setups/q"), ini);
    EXPECT_EQ(root.read("/etc/q"), dkv);

    ASSERT_EQ(INI_OpenReadFile("/pim/setups/q"), 0);
    ASSERT_EQ(DKV_OpenReadFile("/etc/q"), 0);
    // Reads every value back from the files just checked, closing the circle from value to text
    // and back.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "K" + std::to_string(i);
        char a[200] = "", b[200] = "";
        const int iniCode = INI_GetValue("S", key.c_str(), a);
        const int dkvCode = DKV_GetValue(key.c_str(), b);
        // The value of blanks only is found with code 0 although it reads back empty: quoted
        // blanks are a value, unlike nothing after the "=".
        EXPECT_EQ(iniCode, 0) << i;
        EXPECT_EQ(dkvCode, 0) << i;
        EXPECT_STREQ(a, cases[i].readBack) << i;
        EXPECT_STREQ(b, cases[i].readBack) << i;
    }
}

// A key with nothing after the "=" is how the empty text is written: the
// text lookup finds it as the empty text, the other lookups as no key; the
// first line of a key counts, with a value or without.
TEST_F(SettingsFiles, TextLookupFindsTheEmptyText)
{
    root.write("/pim/setups/e", "[S]\n"
                                "Empty =\n"
                                "Blank = \" \"\n"
                                "Comment = ; note\n"
                                "EmptyFirst =\n"
                                "EmptyFirst = later\n"
                                "ValueFirst = first\n"
                                "ValueFirst =\n"
                                "[T]\n"
                                "Other = 1\n"
                                "[S]\n"
                                "Again =\n");
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/e"), 0);
    // EmptyFirst shows the difference: INI_GetText stops at the first line and gives the empty
    // text, while INI_GetValue passes over it and finds "later". A comment after the "=" is not an
    // empty text, so Comment is missing for both.
    struct Case {
        const char* key;
        int textCode;
        const char* text;
        int valueCode;
        const char* value;
    } cases[] = {
        {"Empty", 0, "", -4, ""},
        {"Blank", 0, "", 0, ""},
        {"Comment", -4, "", -4, ""},
        {"EmptyFirst", 0, "", 0, "later"},
        {"ValueFirst", 0, "first", 0, "first"},
        {"Missing", -4, "", -4, ""},
        {"Again", -4, "", -4, ""},  // in a second section of the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The "x" proves that finding an empty text really writes it to the buffer.
        char text[200] = "x";
        EXPECT_EQ(INI_GetText("S", c.key, text, sizeof text), c.textCode);
        if (c.textCode == 0) {
            EXPECT_STREQ(text, c.text);
        }
        int rc = 1;
        EXPECT_EQ(iniValue("S", c.key, &rc), c.value);
        EXPECT_EQ(rc, c.valueCode);
    }
    // A number written empty stays missing to the number getters.
    int n = 7;
    EXPECT_EQ(INI_GetInt("S", "Empty", &n), -4);
    EXPECT_EQ(n, 7);
}

// INI_TextWritable holds exactly for the texts the writer writes and the
// text lookup reads back unchanged, at the limits of the line and of the
// quotes.
TEST_F(SettingsFiles, TextWritableIsWhatReadsBackUnchanged)
{
    const std::string key = "CablePartNumber";  // "CablePartNumber = " leaves 181 characters
    // The limits come in pairs. Bare, 181 characters fit and 182 do not. A text with "#" needs two
    // quotes, so 179 characters make 181 and still fit, while 180 make 182 and do not.
    const std::string texts[] = {
        "",
        std::string(181, 'P'),
        std::string(182, 'P'),
        "#" + std::string(178, 'Q'),  // in quotes: 181
        "#" + std::string(179, 'Q'),
        "7/8\" CX5 #2",
        "tower's; 2",
        "7/8\" CX5 (tower's)",
        "7/8\" CX5 #2 (tower's)",
        "1/2\" CX; site's",
        "'quoted'",
        "\"quoted\"",
        "a = b",
        " ",
        " lead",
        "trail ",
        "two\nlines",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("\"" + text + "\"");
        ASSERT_EQ(INI_OpenWriteFile("/pim/setups/t"), 0);
        INI_WriteSection("S");
        const bool written = INI_WriteKeyValue(key.c_str(), text.c_str()) == 0;
        const bool closed = INI_CloseWriteFile() == 0;
        // Stays false when the writer refuses the text or the close fails; such a text cannot read
        // back.
        bool same = false;
        if (written && closed) {
            ASSERT_EQ(INI_OpenReadFile("/pim/setups/t"), 0);
            char value[256] = "";
            same = INI_GetText("S", key.c_str(), value, sizeof value) == 0 && value == text;
            // The file must be closed before the next text, or its open would fail with -2.
            INI_CloseReadFile();
        }
        // The real round trip is the yardstick, so the prediction has to follow the writer and the
        // reader whenever either of them changes.
        EXPECT_EQ(INI_TextWritable(key.c_str(), text.c_str()), same);
    }
    // Fixed answers as an anchor: if writer and prediction both refused everything, the loop above
    // would still agree.
    EXPECT_TRUE(INI_TextWritable(key.c_str(), std::string(181, 'P').c_str()));
    EXPECT_TRUE(INI_TextWritable(key.c_str(), ""));
    EXPECT_FALSE(INI_TextWritable(key.c_str(), "7/8\" CX5 #2 (tower's)"));
}

TEST_F(SettingsFiles, NetworkSettingsRoundTrip)
{
    // Saving replaces the whole file: the comment and the unknown Hostname are gone afterwards.
    root.write("/etc/eth0-setting", "# old file\nHostname=box\nIP=1.1.1.1\n");
    const _DETHER_NET_IP_Info saved = {"192.168.1.120", "255.255.255.0", "192.168.1.1", "8.8.8.8",
                                       "00:1A:2B:3C:4D:5E"};
    ASSERT_EQ(DETHER_SaveInfo("/etc/eth0-setting", &saved), 0);
    EXPECT_EQ(root.read("/etc/eth0-setting"), "IP=192.168.1.120\nMask=255.255.255.0\nGateway=192.168.1.1\n"
                                              "DNS=8.8.8.8\nMAC=00:1A:2B:3C:4D:5E\n");
    _DETHER_NET_IP_Info loaded;
    // Leaves no terminating zero in any field, so the loader must terminate each one itself for
    // the comparisons to hold.
    memset(&loaded, 'x', sizeof loaded);
    ASSERT_EQ(DETHER_LoadInfo("/etc/eth0-setting", &loaded), 0);
    EXPECT_STREQ(loaded.IP, saved.IP);
    EXPECT_STREQ(loaded.Mask, saved.Mask);
    EXPECT_STREQ(loaded.Gateway, saved.Gateway);
    EXPECT_STREQ(loaded.DNS, saved.DNS);
    EXPECT_STREQ(loaded.MAC, saved.MAC);

    // Any order and case, blanks and comments; a missing key keeps the caller's
    // text; a value longer than a field is cut to its 29 characters.
    const std::string longMac(40, 'M');
    // Keys in mixed case and a new order, blanks on either side of "=", a CRLF line end and a
    // trailing comment. There is no DNS line, so that field must keep the caller's text.
    root.write("/etc/eth0-setting", "// network\nmac = " + longMac + "\n  gateway =10.0.0.1\r\nMASK= 255.0.0.0\n"
                                    "ip=10.0.0.2 # fixed\n");
    _DETHER_NET_IP_Info info = {"", "", "", "keep", ""};
    ASSERT_EQ(DETHER_LoadInfo("/etc/eth0-setting", &info), 0);
    EXPECT_STREQ(info.IP, "10.0.0.2");
    EXPECT_STREQ(info.Mask, "255.0.0.0");
    EXPECT_STREQ(info.Gateway, "10.0.0.1");
    EXPECT_STREQ(info.DNS, "keep");
    EXPECT_EQ(std::string(info.MAC), longMac.substr(0, 29));

    const _DETHER_NET_IP_Info before = info;
    EXPECT_EQ(DETHER_LoadInfo("/etc/missing", &info), -1);
    // Compares the whole structure: a load that fails to open its file must not change a single
    // byte.
    EXPECT_EQ(memcmp(&info, &before, sizeof info), 0);
    EXPECT_EQ(DETHER_SaveInfo("/nofolder/eth0-setting", &info), -1);
    // The loader goes through DKV and its single read file. While that is held open here, the load
    // gets -2, the code of the refused open.
    EXPECT_EQ(DKV_OpenReadFile("/etc/eth0-setting"), 0);
    EXPECT_EQ(DETHER_LoadInfo("/etc/eth0-setting", &info), -2);
}

TEST_F(SettingsFiles, LargeStateFileReadsBackEveryKey)
{
    const auto file = model308StateFile();
    ASSERT_EQ(writeIniFile("/pim/setups/big.setup_700C", file), 0);
    // One open serves the lookups of all sections, each of which has to find its way through the
    // whole file again.
    ASSERT_EQ(INI_OpenReadFile("/pim/setups/big.setup_700C"), 0);
    size_t keys = 0;
    for (const auto& section : file)
        for (const auto& [key, value] : section.entries) {
            // ASSERT stops at the first wrong value, so one broken rule does not print a failure
            // for each of the many keys.
            ASSERT_EQ(iniValue(section.name.c_str(), key.c_str()), value) << section.name << '/' << key;
            ++keys;
        }
    // Guards against a sample that is empty or nearly so, with which the loop would prove little.
    EXPECT_GT(keys, 1800u);
    int rc = 0;
    iniValue("PIM&RLossTest", "F1", &rc);
    // Another header follows this section (-4), while DTF_CalData runs to the end of the file
    // (-3).
    EXPECT_EQ(rc, -4);
    iniValue("DTF_CalData", "0_RE", &rc);
    EXPECT_EQ(rc, -3);
}

// A write session belongs to the thread that opened it: another thread can
// neither write into it nor close or discard it, and its own open waits until
// the session is closed.
TEST_F(SettingsFiles, SecondWriterWaitsForTheFirst)
{
    ASSERT_EQ(INI_OpenWriteFile("/pim/setups/w"), 0);
    EXPECT_EQ(INI_WriteKeyValue("Writer", "first"), 0);
    std::atomic<bool> opened{false}, proceed{false};
    // Each start value differs from the expected result, so a call that never ran would show.
    int otherWrite = 0, otherClose = 1, otherOpen = 1;
    // Captures the locals by reference, which is valid because the thread is joined before the
    // test returns.
    std::thread other([&] {
        otherWrite = INI_WriteKeyValue("Writer", "intruder");
        // To this thread no session is open, so the close reports 0 like any close without one.
        // Neither it nor the Initialize below may end the first session.
        otherClose = INI_CloseWriteFile();
        INI_Initialize();
        // Blocks until the main thread closes its session, instead of returning -2 as it would for
        // the thread that owns it.
        otherOpen = INI_OpenWriteFile("/pim/setups/w");
        opened = true;
        // Holds back the second save until the main thread has read the first result; otherwise
        // the file might already be replaced by then.
        while (!proceed)
            std::this_thread::yield();
        INI_WriteKeyValue("Writer", "second");
        INI_CloseWriteFile();
    });
    // Gives the other thread time to reach its open. If it is slower than this, the check below
    // still passes, so a loaded machine causes no false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // EXPECT, not ASSERT: returning early with the thread still joinable would end the whole
    // program.
    EXPECT_FALSE(opened);
    EXPECT_EQ(INI_WriteKeyValue("More", "1"), 0);
    EXPECT_EQ(INI_CloseWriteFile(), 0);
    // Read before proceed is set, while the second session is not yet closed and the file still
    // holds the first save.
    const std::string first = root.read("/pim/setups/w");
    proceed = true;
    // The join also makes the plain int results of the other thread visible here, so they need not
    // be atomic.
    other.join();
    EXPECT_EQ(first, "Writer = first\nMore = 1\n");
    EXPECT_EQ(otherWrite, -10);
    EXPECT_EQ(otherClose, 0);
    EXPECT_EQ(otherOpen, 0);
    EXPECT_EQ(root.read("/pim/setups/w"), "Writer = second\n");
}

// Threads share each module's open file; whatever they interleave, every call
// gets one of its codes and the one open file stays whole.
TEST_F(SettingsFiles, ThreadsShareTheOpenFileSafely)
{
    root.write("/pim/setups/t", "[S]\nK = V\n");
    // A table of calls lets the same loop stress both modules.
    struct Module {
        std::function<int()> openRead, lookup, closeRead, openWrite, write, closeWrite;
    } modules[] = {
        {[] { return INI_OpenReadFile("/pim/setups/t"); },
         [] {
             char v[200] = "";
             // Returns 0 for the right value and 1 otherwise, so the result can be added straight
             // to the fault count.
             return INI_GetValue("S", "K", v) == 0 && std::string(v) == "V" ? 0 : 1;
         },
         INI_CloseReadFile, [] { return INI_OpenWriteFile("/pim/setups/w"); },
         [] { return INI_WriteKeyValue("K", "V"); }, INI_CloseWriteFile},
        {[] { return DKV_OpenReadFile("/pim/setups/t"); },
         [] {
             char v[200] = "";
             return DKV_GetValue("K", v) == 0 && std::string(v) == "V" ? 0 : 1;
         },
         DKV_CloseReadFile, [] { return DKV_OpenWriteFile("/etc/w"); }, [] { return DKV_WriteKeyValue("K", "V"); },
         DKV_CloseWriteFile},
    };
    for (const auto& m : modules) {
        // Counters are atomic because the four threads update them without a lock. They start anew
        // for each module.
        std::atomic<int> reads{0}, writes{0}, faults{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i) {
                    int rc = m.openRead();
                    // Only the thread whose open succeeded looks up and closes, so the file cannot
                    // be closed under it. -2 just means that another thread holds it and is no
                    // fault; any other code is.
                    if (rc == 0) {
                        faults += m.lookup();
                        m.closeRead();
                        ++reads;
                    } else if (rc != -2) {
                        ++faults;
                    }
                    rc = m.openWrite();
                    if (rc == 0) {
                        // The comparison yields 0 or 1, so a failed write counts as one fault.
                        faults += m.write() != 0;
                        m.closeWrite();
                        ++writes;
                    } else if (rc != -2) {
                        ++faults;
                    }
                }
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(faults, 0);
        // Without these checks the test would also pass if all 800 attempts had been turned away
        // with -2.
        EXPECT_GT(reads, 0);
        EXPECT_GT(writes, 0);
    }
}

}  // namespace
