/*
 * Runs `Settings::LoadSettings` and `SaveSettings` on a real file under a `TestRoot` and checks
 * return codes, printed text, fields and the bytes left on disk. Each test builds its own root
 * before the first load or save, so no file carries over from one test to the next. Round trips
 * save from one object and load into another, so that a value can only have come through the file.
 * The last test lets two threads save to the same path.
 */
#include "TestRoot.h"
#include "foundation/IniFile.h"
#include "foundation/Settings.h"
#include "platform/FileOps.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

const char* const kFile = "/pim/setups/global.settings";

// Compared with the whole file, so key order, the blank first line and the spacing all count. The
// failure codes of a save follow this order: `DefaultSetupFile` is the sixth key and gives -6,
// `LastOperator` the ninth and gives -9.
const char* const kDefaultFile = "\n[Global]\n"
                                 "Rev = 1\n"
                                 "DistanceUnits = 1\n"
                                 "VSWR_Units = 1\n"
                                 "TimeFormat = 1\n"
                                 "DateFormat = 1\n"
                                 "DefaultSetupFile = Testing123.setup\n"
                                 "LastSiteName = None\n"
                                 "LastTechName = None\n"
                                 "LastOperator = None\n";

const char* const kPrintedDefaults = "Rev              = 1\n"
                                     "DistanceUnits \t = 1\n"
                                     "VSWR_Units    \t = 1\n"
                                     "TimeFormat    \t = 1\n"
                                     "DateFormat    \t = 1\n"
                                     "DefualtSetupFile = Testing123.setup\n"
                                     "LastSiteName  \t = None\n"
                                     "LastTechName  \t = None\n";

TEST(GlobalSettings, MissingFileIsCreatedWithTheDefaults)
{
    TestRoot root;
    Settings s;
    testing::internal::CaptureStdout();
    // -1 is returned even though the load goes on to create the file; the caller learns that
    // nothing was there to read.
    EXPECT_EQ(s.LoadSettings(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("Settings::LoadSettings()\n"
                          "Error !!!: Settings::LoadSettings(), Error -1, creating New Setting file\n"
                          "Saved Settings File\n") +
                  kPrintedDefaults);
    EXPECT_EQ(root.read(kFile), kDefaultFile);

    // gtest allows one stdout capture at a time, and reading it ends it, so each load needs a new
    // one.
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.LoadSettings(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("Settings::LoadSettings()\nLoaded Settings File\n") + kPrintedDefaults);
    EXPECT_EQ(s.LastOperator, "None");  // the one field not printed
}

TEST(GlobalSettings, LoadTakesWhatTheFileHoldsAndNeverRewritesIt)
{
    // Both files lack the same three keys in the global section, yet the codes differ: the code is
    // no count of missing keys.
    struct Case {
        const char* file;
        int code;
    } cases[] = {
        // Lower-case section, CRLF, comments; no "VSWR_Units", "Rev" or "LastOperator".
        {"# settings\r\n[global]\r\nDistanceUnits = 2\r\nTimeFormat = x\r\nDateFormat = 2\r\n"
         "DefaultSetupFile = a.setup\r\nLastSiteName = Site #4\r\nLastTechName = \"Tech; Jr\"\r\n",
         -3},
        {"[Global]\nDistanceUnits = 2\nTimeFormat = x\nDateFormat = 2\nDefaultSetupFile = a.setup\n"
         "LastSiteName = Site #4\nLastTechName = \"Tech; Jr\"\n[Other]\nLastOperator = Other\n",
         -4},
    };
    for (const auto& c : cases) {
        TestRoot root;
        root.write(kFile, c.file);
        Settings s;
        // Neither key is in the section, so the 1 expected below must be set by the load and
        // cannot be left over from the object.
        s.VSWR_Units = 7;
        s.Rev = 9;
        testing::internal::CaptureStdout();
        // EXPECT rather than ASSERT: an early return here would leave the capture open, and the
        // next `CaptureStdout` would abort.
        EXPECT_EQ(s.LoadSettings(), c.code);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Error !!!: Settings::LoadSettings(), LastOperator, Error " + std::to_string(c.code) +
                           "\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(s.DistanceUnits, 2);
        EXPECT_EQ(s.VSWR_Units, 1);
        EXPECT_EQ(s.Rev, 1);
        // A number that cannot be parsed gives 0, while a missing one, as `VSWR_Units` above,
        // gives 1.
        EXPECT_EQ(s.TimeFormat, 0);
        EXPECT_EQ(s.DateFormat, 2);
        EXPECT_EQ(s.DefaultSetupFile, "a.setup");
        // An unquoted " #" starts a comment, so "Site #4" is cut to "Site"; the quotes around the
        // next value keep its semicolon.
        EXPECT_EQ(s.LastSiteName, "Site");
        EXPECT_EQ(s.LastTechName, "Tech; Jr");
        // A missing text loads as empty, not as the "None" of a newly created file. The `[Other]`
        // section's `LastOperator` must not be taken for it.
        EXPECT_EQ(s.LastOperator, "");
        EXPECT_EQ(root.read(kFile), c.file);
    }
}

TEST(GlobalSettings, NamesRoundTrip)
{
    TestRoot root;
    Settings s;
    s.DistanceUnits = 2;
    s.VSWR_Units = 2;
    s.TimeFormat = 2;
    // The texts hold what the file format could misread: "=" and brackets are written bare, "#"
    // and ";" make the save add double quotes, outer blanks are lost, and single quotes come back
    // as part of the text.
    s.LastSiteName = "Site=3 [north]";
    s.LastTechName = "J. Doe #2; night";
    s.LastOperator = "  Acme  ";
    s.DefaultSetupFile = "'quoted'";
    ASSERT_EQ(s.SaveSettings(), 0);
    EXPECT_NE(root.read(kFile).find("LastSiteName = Site=3 [north]\nLastTechName = \"J. Doe #2; night\"\n"),
              std::string::npos);

    Settings t;
    EXPECT_EQ(t.LoadSettings(), 0);
    EXPECT_EQ(t.DistanceUnits, 2);
    EXPECT_EQ(t.VSWR_Units, 2);
    EXPECT_EQ(t.TimeFormat, 2);
    EXPECT_EQ(t.DateFormat, 1);
    EXPECT_EQ(t.LastSiteName, "Site=3 [north]");
    EXPECT_EQ(t.LastTechName, "J. Doe #2; night");
    EXPECT_EQ(t.LastOperator, "Acme");
    EXPECT_EQ(t.DefaultSetupFile, "'quoted'");
}

TEST(GlobalSettings, SaveFailures)
{
    TestRoot root;
    Settings s;
    s.LastSiteName = "Old site";
    ASSERT_EQ(s.SaveSettings(), 0);
    const std::string before = root.read(kFile);

    // A text the file cannot hold (too long for one line, or a line feed in
    // it): the save reports the key's code and the file keeps every byte it held.
    struct Case {
        std::string Settings::*field;
        std::string value;
        int code;
    } cases[] = {
        {&Settings::LastSiteName, std::string(200, 's'), -7},
        {&Settings::LastOperator, std::string(200, 'o'), -9},
        {&Settings::DefaultSetupFile, "a\nRev = 9", -6},
    };
    for (const auto& c : cases) {
        // Starts from the values that saved well, so just one field can cause the failure. The new
        // `LastTechName` is valid by itself and must still not reach the file.
        Settings t = s;
        t.*c.field = c.value;
        t.LastTechName = "New tech";
        testing::internal::CaptureStdout();
        EXPECT_EQ(t.SaveSettings(), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error !!!: Settings::SaveSettings(), Error " + std::to_string(c.code) + "\n");
        EXPECT_EQ(root.read(kFile), before) << c.code;
        EXPECT_FALSE(root.exists(std::string(kFile) + ".part"));
    }

    // The file goes first because only an empty directory can be removed. The texts of `s` saved
    // before, so the -1 comes from the missing directory, which a save does not create.
    ASSERT_EQ(platform::removeFile(kFile), 0);
    ASSERT_EQ(platform::removeEmptyDir("/pim/setups"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.SaveSettings(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error !!!: Settings::SaveSettings(), Error -1\n");
}

// Empty texts, set in the dialogs or loaded from a file that lacks their
// keys, are saved as key lines with nothing after "=" and read back empty;
// the saves after them still succeed.
TEST(GlobalSettings, EmptyTextsAreSavedAndReadBackEmpty)
{
    TestRoot root;
    Settings s;
    s.LastSiteName = "";
    s.LastTechName = "";
    s.LastOperator = "";
    s.DefaultSetupFile = "";
    ASSERT_EQ(s.SaveSettings(), 0);
    const std::string file = root.read(kFile);
    // The leading line feed ties the key to the start of a line, and the trailing one proves that
    // nothing follows "= ".
    for (const char* key : {"DefaultSetupFile", "LastSiteName", "LastTechName", "LastOperator"})
        EXPECT_NE(file.find(std::string("\n") + key + " = \n"), std::string::npos) << key << "\n" << file;

    Settings t;
    t.LastSiteName = "stale";
    EXPECT_EQ(t.LoadSettings(), 0) << "an empty text is no missing key";
    EXPECT_EQ(t.LastSiteName, "");
    EXPECT_EQ(t.LastTechName, "");
    EXPECT_EQ(t.LastOperator, "");
    EXPECT_EQ(t.DefaultSetupFile, "");

    // A file cut short before the names: they load empty, and a units change
    // is saved.
    root.write(kFile, "\n[Global]\nRev = 1\nDistanceUnits = 1\nVSWR_Units = 1\n");
    Settings u;
    u.LoadSettings();
    EXPECT_EQ(u.LastTechName, "");
    u.DistanceUnits = 2;
    ASSERT_EQ(u.SaveSettings(), 0);
    Settings v;
    v.LoadSettings();
    EXPECT_EQ(v.DistanceUnits, 2);
    EXPECT_EQ(v.LastOperator, "");
}

// Two threads save at once (each starts by resetting the module): neither
// breaks into the other's file, both succeed, and the file is one whole record.
TEST(GlobalSettings, TwoThreadsSavingAtOnce)
{
    TestRoot root;
    Settings a, b;
    a.LastSiteName = "Site A";
    a.DistanceUnits = 2;
    b.LastSiteName = "Site B";
    // 150 characters still fit on a line, where 200 are refused above. The two records differ in
    // length, so a mix or a leftover tail would match neither.
    b.LastTechName = std::string(150, 'b');
    ASSERT_EQ(a.SaveSettings(), 0);
    const std::string fileA = root.read(kFile);
    ASSERT_EQ(b.SaveSettings(), 0);
    const std::string fileB = root.read(kFile);

    std::atomic<int> failures{0};
    auto saver = [&](Settings& s) {
        for (int i = 0; i < 100; ++i)
            failures += s.SaveSettings() != 0;
    };
    // Stdout belongs to the whole process, so the capture spans both threads. Its text is dropped,
    // as the order of their lines is not fixed.
    testing::internal::CaptureStdout();
    std::thread ta(saver, std::ref(a)), tb(saver, std::ref(b));
    ta.join();
    tb.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(failures, 0);
    const std::string last = root.read(kFile);
    // Which thread saves last is open, so either whole record is right.
    EXPECT_TRUE(last == fileA || last == fileB) << last;
    EXPECT_FALSE(root.exists(std::string(kFile) + ".part"));
}

}  // namespace
