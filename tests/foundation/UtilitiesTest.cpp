/*
 * Checks small string, rounding, decibel and disk helpers against fixed results. Most tests run a
 * table of cases through one loop and print the failing input, so a new case is usually one more
 * row. Output variables often start at a value the helper would not give, which shows whether it
 * wrote them. The disk test alone touches the file system, through a TestRoot that must live as
 * long as its paths are used.
 */
#include "TestRoot.h"
#include "foundation/DMath.h"
#include "foundation/DToolBox.h"
#include "foundation/DiskInfo.h"
#include "foundation/STR.h"
#include "foundation/Version.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/statfs.h>

TEST(Strings, StripAndCase)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  \t\r\n abc def \v\f ", "abc def"},
        {"   ", ""},
        {"", ""},
        {"plain", "plain"},
        {"\tx", "x"},
    };
    for (const auto& c : cases) {
        // The call takes a writable buffer, so each literal is copied first; an input must fit in
        // 64 bytes with its terminator.
        char buf[64];
        strcpy(buf, c.in);
        EXPECT_STREQ(STR_StripLeadingTrailingWS(buf), c.out) << '"' << c.in << '"';
    }
    EXPECT_EQ(STR_StripLeadingTrailingWS(nullptr), nullptr);
    char text[] = "Mixed 9-z";
    EXPECT_STREQ(STR_ToUpper(text), "MIXED 9-Z");
    EXPECT_STREQ(STR_ToLower(text), "mixed 9-z");
}

TEST(Strings, FileNameCharacters)
{
    // A valid text returns 0 and still sets both outputs to 0, which the starting values 'x' and
    // -1 make visible. Otherwise the first bad character and its zero-based index come back: "Site
    // 1" gives ' ' at 4.
    struct Case {
        const char* text;
        int result;
        char bad;
        int pos;
    } cases[] = {
        {"Site_01-A", 0, 0, 0},
        {"", 0, 0, 0},
        {"Site 1", 1, ' ', 4},
        {"a.b", 1, '.', 1},
        {"ab/", 1, '/', 2},
    };
    for (const auto& c : cases) {
        char bad = 'x';
        int pos = -1;
        EXPECT_EQ(STR_ValidateString(c.text, CONST_ValidFileNameChars, &bad, &pos), c.result) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
        EXPECT_EQ(pos, c.pos) << c.text;
    }
    // Two spaces and the dot are replaced in place; the hyphen and the underscore are valid and
    // stay.
    char name[] = "my site.v2 final-_X";
    EXPECT_EQ(STR_ReplaceInvalidChar(name, CONST_ValidFileNameChars, '_'), 0);
    EXPECT_STREQ(name, "my_site_v2_final-_X");
    EXPECT_EQ(strlen(CONST_ValidFileNameChars), 64u);
}

TEST(Rounding, HalfAwayFromZero)
{
    // Ties move away from zero, so -2.5 gives -3. Values beyond 32 bits stop at the 32-bit limits,
    // even where long is wider.
    struct Case {
        double in;
        long out;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, 0}, {0.0, 0}, {-7.5, -8}, {1e12, 2147483647}, {-1e12, -2147483648L}};
    for (const auto& c : cases) {
        EXPECT_EQ(DTOOL_RoundTolong(c.in), c.out) << c.in;
        EXPECT_EQ(DTOOL_RoundToFloat(c.in), double(c.out)) << c.in;
    }
    double t = DTOOL_GetTimeSecDouble();
    // The time counts from the Unix epoch, so this needs a machine whose clock is set.
    EXPECT_GT(t, 1.7e9);
}

TEST(Version, FixedTexts)
{
    char buf[32];
    EXPECT_STREQ(VER_GetVersionString(buf), "5.0.22");
    EXPECT_STREQ(Ver_GetBuildDate(buf), "Jul 23 2018");
    EXPECT_STREQ(Ver_GetBuildTime(buf), "19:32:43");

    // The sized forms cut the text to the buffer and never write past it.
    struct Case {
        // The size counts the terminator: 4 leaves "5.0" and 1 leaves an empty text. Size 0 writes
        // nothing, so the buffer still reads "guard".
        char* (*text)(char*, size_t);
        size_t size;
        const char* expected;
    } cases[] = {
        {VER_GetVersionString, 4, "5.0"},  {Ver_GetBuildDate, 7, "Jul 23"}, {Ver_GetBuildTime, 1, ""},
        {Ver_GetBuildDate, VER_TextSize, "Jul 23 2018"}, {VER_GetVersionString, 0, "guard"},
    };
    for (const auto& c : cases) {
        char guarded[16];
        std::memset(guarded, 'g', sizeof guarded);
        std::memcpy(guarded, "guard", 6);
        EXPECT_STREQ(c.text(guarded, c.size), c.expected) << c.size;
        // Bytes 0 to 5 hold "guard" and its terminator, so the check for 'g' starts at 6 or at the
        // size, whichever is larger.
        for (size_t i = std::max<size_t>(c.size, 6); i < sizeof guarded; ++i)
            EXPECT_EQ(guarded[i], 'g') << c.size << " " << i;
    }
}

TEST(RFNumbers, Conversions)
{
    EXPECT_NEAR(DMATH_Mag2dB(0.1), -20.0, 1e-12);
    EXPECT_NEAR(DMATH_Mag2dB(-0.1), -20.0, 1e-12);
    // Zero has no logarithm and gives a large finite negative number instead of minus infinity.
    EXPECT_EQ(DMATH_Mag2dB(0.0), -10000000.0);
    EXPECT_NEAR(DMATH_dB2Mag(-20.0), 0.1, 1e-12);
    EXPECT_NEAR(DMATH_Deg2Rad(180.0), M_PI, 1e-12);
}

TEST(RFNumbers, RoundedCompares)
{
    // Both values are rounded to the given decimals before they are compared: 700.0004 becomes
    // 700.000 and is equal, 700.0005 becomes 700.001 and is greater.
    struct Case {
        double a, b;
        int decimals, e, ge, se, g, s;
    } cases[] = {
        {700.0004, 700.0, 3, 1, 1, 1, 0, 0},
        {700.0005, 700.0, 3, 0, 1, 0, 1, 0},
        {-0.0004, 0.0, 3, 1, 1, 1, 0, 0},
        {-0.0006, 0.0, 3, 0, 0, 1, 0, 1},
        {1e300, 2.2e9, 0, 1, 1, 1, 0, 0},  // both saturate at the 32-bit limit
        {-1e300, 1.0, 0, 0, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DMATH_DoubleCompareE(c.a, c.b, c.decimals), c.e) << c.a;
        EXPECT_EQ(DMATH_DoubleCompareGE(c.a, c.b, c.decimals), c.ge) << c.a;
        EXPECT_EQ(DMATH_DoubleCompareSE(c.a, c.b, c.decimals), c.se) << c.a;
        EXPECT_EQ(DMATH_DoubleCompareG(c.a, c.b, c.decimals), c.g) << c.a;
        EXPECT_EQ(DMATH_DoubleCompareS(c.a, c.b, c.decimals), c.s) << c.a;
    }
}

TEST(RFNumbers, ReturnLossToVSWR)
{
    // 20 dB is a reflection of 0.1, so the VSWR is 1.1 / 0.9 = 1.2222. Losses of zero or less
    // return -1 and those above 1000 return -2, each with a finite substitute; 1000 itself is
    // accepted.
    struct Case {
        double rl;
        int rc;
        double vswr;
    } cases[] = {
        {20.0, 0, 1.0 + 2.0 / 9.0},
        {6.0206, 0, 3.0},
        {0.0, -1, 10000000.0},
        {-0.5, -1, 10000000.0},
        {1000.5, -2, 1.0},
        {1000.0, 0, 1.0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(DMATH_RF_RLOSS_To_VSWR(c.rl, &v), c.rc) << c.rl;
        EXPECT_NEAR(v, c.vswr, 1e-4) << c.rl;
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(DiskSizes, FolderAndFileSystem)
{
    TestRoot root;
    // A file whose name starts with a dot is not counted, so 10000 bytes still give 0.
    root.write("/pim/reports/sizes/.hidden", std::string(10000, 'h'));
    double kb = -1;
    EXPECT_EQ(DISKI_GetDirOccupiedSize("/pim/reports/sizes/", &kb), 0);
    EXPECT_EQ(kb, 0.0);

    root.write("/pim/reports/sizes/one", "1");
    struct statfs fs;
    ASSERT_EQ(statfs(root.path().c_str(), &fs), 0);
    EXPECT_EQ(DISKI_GetDirOccupiedSize("/pim/reports/sizes/", &kb), 0);
    EXPECT_GT(kb, 0.0);  // allocated space, a whole allocation unit on most file systems
    // This size counts the bytes of content, not allocated space: one byte is 1/1024 kB.
    EXPECT_EQ(DISKI_GetDirSize("/pim/reports/sizes/", &kb), 0);
    EXPECT_DOUBLE_EQ(kb, 1.0 / 1024.0);

    // Without the final "/" the names are joined without a separator.
    kb = -1;
    // "sizes" and "one" join to "sizesone", which does not exist: the result is -2 and the size is
    // reset to 0. A missing folder gives -1 instead.
    EXPECT_EQ(DISKI_GetDirOccupiedSize("/pim/reports/sizes", &kb), -2);
    EXPECT_EQ(kb, 0.0);
    EXPECT_EQ(DISKI_GetDirOccupiedSize("/pim/none/", &kb), -1);

    double total = 0, avail = 0;
    EXPECT_EQ(DISKI_GetFreeDiskSize("/pim", &total, &avail), 0);
    EXPECT_GT(total, 0.0);
    EXPECT_LE(avail, total);
    // Both outputs point to one variable, so a write through either on failure would show.
    double untouched = 42;
    EXPECT_NE(DISKI_GetFreeDiskSize("/no/such/path", &untouched, &untouched), 0);
    EXPECT_EQ(untouched, 42.0);
}
