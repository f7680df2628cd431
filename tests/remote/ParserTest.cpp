// The SCPI parser (header normalisation, mode, argument), the command table,
// the line framing of the server and the array reply format.
#include "remote/SCPICommands.h"
#include "remote/SCPIParser.h"
#include "remote/SCPIServer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks the text side of the SCPI server without starting one: SCPI_Pars normalises and splits a
// received line, SCPI_RowMatches ties the header to a row, SCPI_ReadNumber reads a number and
// SCPISERV_FormatDoubleArray builds the array reply. The framing test feeds raw bytes through a
// socket pair instead of a network client. Expected results are literal tables or, for the array
// formats, what snprintf writes. The tests share no state with each other, but the last one
// carries its values from case to case, so its rows depend on their order.
struct ParseCase {
    const char* line;
    const char* header;
    // 1 when a '?' ends the header, 2 when a space or the end of the line does. "PIM:FREQ:F1 ?" is
    // therefore 2, with "?" as its argument.
    int mode;
    // Starts after the first space and keeps further ones: two spaces before 7.6E8 give " 7.6E8".
    // Whatever follows a '?' is dropped.
    const char* argument;
    bool bad;
};

TEST(SCPIParser, NormalisesHeadersModesAndArguments)
{
    // A word that begins with a token is cut to that token (SENSX to SENS, OUTPUT to OUTP), while
    // a shorter one such as TES or DIS stays as sent. Case counts, so "*idn" is not turned into
    // "*IDN", and one leading colon is dropped.
    const ParseCase cases[] = {
        {"*IDN?", "*IDN", 1, "", false},
        {"*idn?", "*idn", 1, "", false},
        {"SENSE:PIM:FREQUENCY:F1?", "SENS:PIM:FREQ:F1", 1, "", false},
        {"PIM:FREQ:F1?", "PIM:FREQ:F1", 1, "", false},
        {":PIM:FREQ:F1?", "PIM:FREQ:F1", 1, "", false},
        {"SENSX:PIM:OUT:POW?", "SENS:PIM:OUT:POW", 1, "", false},
        {"SENS:PIM:OUTP:POW?", "SENS:PIM:OUTP:POW", 1, "", false},
        {"SENS:PIM:OUTPUT:POW?", "SENS:PIM:OUTP:POW", 1, "", false},
        {"PIM:TEST:DURATION 5", "PIM:TEST:DUR", 2, "5", false},
        {"PIM:TES:DUR 5", "PIM:TES:DUR", 2, "5", false},
        {"DTX:MEAS:DISTANCE?", "DTX:MEAS:DIST", 1, "", false},
        {"DTX:MEAS:DIS?", "DTX:MEAS:DIS", 1, "", false},
        {"PIM:FREQ:F1 1.85E9", "PIM:FREQ:F1", 2, "1.85E9", false},
        {"PIM:FREQ:F1  7.6E8", "PIM:FREQ:F1", 2, " 7.6E8", false},
        {"PIM:FREQ:F1? 5", "PIM:FREQ:F1", 1, "", false},
        {"PIM:FREQ:F1 ?", "PIM:FREQ:F1", 2, "?", false},
        {"PIM:FREQ:F1?junk", "PIM:FREQ:F1", 1, "", false},
        {"INIT:DTX:MEAS", "INIT:DTX:MEAS", 2, "", false},
        {"CONF:SCPI:DIRC:ON?", "CONF:SCPI:DIRC:ON", 1, "", false},
        {"MEAS:UNIT:DIST METERS", "MEAS:UNIT:DIST", 2, "METERS", false},
        {"INIT:PIM:MEAS NOISE", "INIT:PIM:MEAS", 2, "NOISE", false},
        // Characters no header holds make the header unknown.
        {"PIM.FREQ:F1?", "PIM:F1", 1, "", true},
        {"PIM:FREQ:F1\t?", "PIM:FREQ:F1", 1, "", true},
        {"PIM:*IDN?", "PIM:IDN", 1, "", true},
        {"PIM_FREQ?", "PIM", 1, "", true},
        {"PIM:\xff\x01?", "PIM:", 1, "", true},
    };
    for (const ParseCase& c : cases) {
        _RX_Message_ m;
        m.received = c.line;
        // The result is 0 for the bad rows too, so a caller learns of a bad header from badHeader
        // alone. The header text is no guide: "PIM:FREQ:F1\t?" still leaves "PIM:FREQ:F1".
        ASSERT_EQ(SCPI_Pars(&m), 0);
        EXPECT_EQ(m.header, c.header) << c.line;
        EXPECT_EQ(m.mode, c.mode) << c.line;
        EXPECT_EQ(m.argument, c.argument) << c.line;
        EXPECT_EQ(m.badHeader, c.bad) << c.line;
    }
}

TEST(SCPIParser, WordsOfNinetyNineCharactersAtMost)
{
    _RX_Message_ m;
    // 1 + 98 = 99 characters, the '?' not counted. No token begins with X, so the word is not
    // shortened.
    m.received = "X" + std::string(98, 'A') + "?";
    SCPI_Pars(&m);
    EXPECT_FALSE(m.badHeader);
    m.received = "X" + std::string(99, 'A') + "?";
    SCPI_Pars(&m);
    EXPECT_TRUE(m.badHeader);
}

TEST(SCPIParser, TokensInTheirOrder)
{
    const char* const tokens[] = {"SENS", "PIM",  "FREQ", "F1",   "F2",  "AUT", "IMD", "ORD",
                                  "OUTP", "TEST", "DUR",  "CONF", "SET", "INIT", "MEAS", "NOIS",
                                  "*IDN", "DTX",  "CAB",  "NAM",  "LOSS", "ANT", "VEL", "DIST"};
    int n = 0;
    // The list ends with an empty string. Its length must match before the loop below indexes both
    // lists.
    while (SCPI_TokenList[n][0] != '\0')
        ++n;
    ASSERT_EQ(n, int(std::size(tokens)));
    for (int i = 0; i < n; ++i)
        EXPECT_STREQ(SCPI_TokenList[i], tokens[i]);

    // A text of its own shows that a failed lookup leaves the output untouched.
    std::string out = "kept";
    EXPECT_EQ(SCPI_GetStdToken("TES", out), -1);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(SCPI_GetStdToken("SETUP", out), 0);
    EXPECT_EQ(out, "SET");
    EXPECT_EQ(SCPI_GetStdToken("sens", out), -1);
}

TEST(SCPICommandTable, SixtyNineHeadersEachReachableOnce)
{
    // 48 rows; 21 of them also answer with "SENS:" before their name.
    ASSERT_EQ(SCPI_CommandCount(), 48);
    std::vector<std::string> names;
    for (int i = 0; i < SCPI_CommandCount(); ++i) {
        const SCPI_Command& row = SPCI_Commands[i];
        // The row's name, plus the "SENS:" form where allowed: 48 + 21 = 69 headers over the whole
        // table.
        std::vector<std::string> headers{row.name};
        if (row.sensOptional)
            headers.push_back(std::string("SENS:") + row.name);
        for (const std::string& header : headers) {
            // Every header is its own normal form, so a client can reach it,
            // and it reaches this row alone.
            _RX_Message_ m;
            m.received = header + "?";
            SCPI_Pars(&m);
            EXPECT_EQ(m.header, header);
            for (int j = 0; j < SCPI_CommandCount(); ++j)
                EXPECT_EQ(SCPI_RowMatches(SPCI_Commands[j], header), i == j) << header;
            for (const std::string& n : names)
                EXPECT_NE(n, header);
            names.push_back(header);
        }
    }
    EXPECT_EQ(names.size(), 69u);
    // The prefix is "SENS:" exactly, once, and only on the marked rows.
    EXPECT_FALSE(SCPI_RowMatches(SPCI_Commands[0], "SENS:INIT:PIM:MEAS"));
    // In turn: the prefix twice, its colon missing, nothing after it, a colon too many, and lower
    // case.
    for (const char* header : {"SENS:SENS:PIM:AUT", "SENSPIM:AUT", "SENS:", "SENS:PIM:AUT:", "sens:PIM:AUT"}) {
        for (int j = 0; j < SCPI_CommandCount(); ++j)
            EXPECT_FALSE(SCPI_RowMatches(SPCI_Commands[j], header)) << header;
    }
}

TEST(SCPINumbers, ReadLikeADecimalNumber)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.85E9", true, 1.85e9}, {"  40", true, 40.0},  {"-3.5dB", true, -3.5}, {"+7", true, 7.0},
        {"", false, 0},           {"abc", false, 0},     {"nan", false, 0},     {"inf", false, 0},
        {"1e999", false, 0},      {"--5", false, 0},     {".5", true, 0.5},
    };
    for (const Case& c : cases) {
        // No accepted case has the value -1, so a reader that reports success without storing a
        // number fails here.
        double v = -1.0;
        EXPECT_EQ(SCPI_ReadNumber(c.text, &v), c.ok) << c.text;
        // After a refusal the stored value is left unchecked; the 0 in those rows is a filler.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// The lines the server cuts from a byte stream, and how the stream ends.
std::vector<std::string> frame(const std::string& bytes, int* last)
{
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    // Written in full before anything is read, on the same thread, so the bytes must fit the
    // socket's buffer or this call would block.
    EXPECT_EQ(write(sv[0], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    // Ends the stream for the reader; without it the loop below would wait for more bytes once the
    // last line is cut.
    shutdown(sv[0], SHUT_WR);
    std::vector<std::string> lines;
    std::string line;
    int r;
    // 0 hands over one line, 1 means a line over the limit and -1 the end of the stream. An
    // unfinished line at the end is dropped, as "PIM:FR" is below.
    while ((r = SCPISERV_RxAndProcessRequest(sv[1], line, SCPISERV_LineLimit)) == 0)
        lines.push_back(line);
    *last = r;
    close(sv[0]);
    close(sv[1]);
    return lines;
}

TEST(SCPIFraming, CutsLinesAtNewlineReturnAndSemicolon)
{
    // 102 characters are the longest line accepted, its terminator not counted. With 103 the
    // result is 1 even if no terminator follows.
    const std::string l102(102, 'A');
    const std::string l103(103, 'B');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        int last;
    } cases[] = {
        {"two in one packet", "*IDN?;PIM:FREQ:F1?\n", {"*IDN?", "PIM:FREQ:F1?"}, -1},
        {"empty lines skipped", "\r\n\r\nPIM:AUT?\r\n\n;;", {"PIM:AUT?"}, -1},
        {"each terminator", "A\nB\rC;D\n", {"A", "B", "C", "D"}, -1},
        {"102 characters", l102 + "\n", {l102}, -1},
        {"103 characters", l103 + "\n", {}, 1},
        {"long after a good one", "OK;" + l103, {"OK"}, 1},
        {"closed mid-line", "*IDN?;PIM:FR", {"*IDN?"}, -1},
        {"bytes kept as sent", std::string("A\x01\xff B\n", 6), {std::string("A\x01\xff B", 5)}, -1},
    };
    for (const Case& c : cases) {
        int last = 0;
        EXPECT_EQ(frame(c.bytes, &last), c.lines) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
}

// The rows' "%.<digits>f" formats are written without printf: the same
// characters for values of every size, near every rounding tie and signed zeros.
TEST(SCPIArrayReply, FixedFormatsWriteWhatPrintfWrites)
{
    std::vector<double> values{0.0, -0.0, 0.05, -0.05, 0.25, -0.25, 2.675, 0.45, 999999999.95, 1e9, -1e12,
                               123456789.123456, 1e-300, -1e-300};
    // A fixed seed gives the same values on every run. The shift drops the low bits, which repeat
    // quickly in a generator of this kind.
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 20000; ++i) {
        // Half a step of the last digit: with 2 drawn and a divisor of 10 this is 2.5 / 10 = 0.25,
        // a tie for "%.1f". Divisors 1, 100 and 1000 do the same for the other formats.
        const double tie = (double(int(next() % 2000000) - 1000000) + 0.5) / double(1 + next() % 1000);
        values.push_back(tie);
        // The next double above the tie, where rounding to even no longer applies.
        values.push_back(std::nextafter(tie, 1e300));
        values.push_back(double(int(next() % 400000) - 200000) / 1000.0);
    }
    for (const char* format : {"%.0f", "%.1f", "%.2f", "%.3f"}) {
        std::string expected;
        char one[400];
        for (double v : values) {
            snprintf(one, sizeof one, format, v);
            expected += one;
            expected += ',';
        }
        // The last comma becomes the newline and a return follows, so the reply ends "\n\r", in
        // that order.
        expected.back() = '\n';
        expected += '\r';
        EXPECT_EQ(SCPISERV_FormatDoubleArray(values.data(), int(values.size()), format), expected) << format;
    }
}

TEST(SCPIArrayReply, ValuesJoinedByCommasEndingNewlineReturn)
{
    const double v[] = {-120.5, -118.0, -121.26};
    EXPECT_EQ(SCPISERV_FormatDoubleArray(v, 3, "%.1f"), "-120.5,-118.0,-121.3\n\r");
    EXPECT_EQ(SCPISERV_FormatDoubleArray(v, 1, "%.1f"), "-120.5\n\r");
    EXPECT_EQ(SCPISERV_FormatDoubleArray(v, 0, "%.1f"), "\n\r");
    // Every value is written as printf writes it with the row's format.
    const double odd[] = {0.05, -0.05, 0.25, 2.675, 1e300, -1e-300, 123456789.123456, -0.0};
    // "%f" and "%.1f\n" are not of the plain "%.<digits>f" shape, yet must match printf too.
    for (const char* format : {"%.0f", "%.1f", "%.2f", "%f", "%.1f\n"}) {
        std::string expected;
        for (double v : odd) {
            // 1e300 has 301 digits before the point; "%f" adds 7 characters, which still fits.
            char one[400];
            snprintf(one, sizeof one, format, v);
            expected += std::string(one) + ",";
        }
        expected.back() = '\n';
        EXPECT_EQ(SCPISERV_FormatDoubleArray(odd, int(std::size(odd)), format), expected + "\r") << format;
    }
    std::vector<double> many(SCPISERV_MaxArrayValues, -1234567.25);
    const std::string text = SCPISERV_FormatDoubleArray(many.data(), int(many.size()), "%.1f");
    // -1234567.25 is an exact tie and rounds to the even digit, "-1234567.2": 10 characters and a
    // separator for each value, plus the final return.
    EXPECT_EQ(text.size(), many.size() * 11 + 1);
    EXPECT_EQ(text.substr(text.size() - 12), "-1234567.2\n\r");
}

// A reply is written again whenever anything it is written from changes, also
// when the values change in place in the same buffer (as a server thread's
// buffer is reused between replies).
TEST(SCPIArrayReply, RepeatedValuesGiveTheSameTextAndAnyChangeANewOne)
{
    std::vector<double> v = {-40.25, -41.5, 0.0};
    EXPECT_EQ(SCPISERV_FormatDoubleArray(v.data(), 3, "%.1f"), "-40.2,-41.5,0.0\n\r");
    EXPECT_EQ(SCPISERV_FormatDoubleArray(v.data(), 3, "%.1f"), "-40.2,-41.5,0.0\n\r");
    const struct {
        const char* what;
        // Edits the vector without moving its buffer, so the address passed to the formatter stays
        // the same while the contents differ.
        void (*change)(std::vector<double>&);
        int count;
        const char* format;
        const char* expected;
    } cases[] = {
        {"a value changed in place", [](std::vector<double>& x) { x[1] = -41.75; }, 3, "%.1f",
         "-40.2,-41.8,0.0\n\r"},
        {"the sign of a zero", [](std::vector<double>& x) { x[2] = -0.0; }, 3, "%.1f", "-40.2,-41.8,-0.0\n\r"},
        {"another format", [](std::vector<double>&) {}, 3, "%.2f", "-40.25,-41.75,-0.00\n\r"},
        {"fewer values", [](std::vector<double>&) {}, 2, "%.2f", "-40.25,-41.75\n\r"},
        {"back to the first", [](std::vector<double>& x) { x = {-40.25, -41.5, 0.0}; }, 3, "%.1f",
         "-40.2,-41.5,0.0\n\r"},
    };
    // Changes add up: the "-0.0" row still shows -41.8 from the row before. That row also needs
    // more than a comparison with ==, for which 0.0 and -0.0 are equal.
    for (const auto& c : cases) {
        c.change(v);
        EXPECT_EQ(SCPISERV_FormatDoubleArray(v.data(), c.count, c.format), c.expected) << c.what;
    }
}

}  // namespace
