/*
 * Tests the JSON side of the foundation library, from single encoder members up to whole graph
 * documents. The encoder tests compare the produced text exactly or parse it with jansson, which
 * serves as an independent judge of validity. The DJSON_ readers are checked for their return
 * codes and for what they leave in the target. The setup and graph tests build on both, writing a
 * document, parsing it and reading it into a second object. The last test loads graph text from
 * files below a TestRoot, which maps device paths to host paths.
 */
#include "TestRoot.h"

#include "foundation/DJson.h"
#include "foundation/GraphDocument.h"
#include "foundation/MeasurementSetup.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <sys/stat.h>

namespace {

// A parsed object that frees itself.
struct Json {
    // Flags of 0 make jansson accept only an object or an array at the top level and reject text
    // after it. A failed parse leaves root null, and the null error pointer drops the details.
    explicit Json(const std::string& text) : root(json_loads(text.c_str(), 0, nullptr)) {}
    // json_decref ignores null, so a failed parse needs no special case here.
    ~Json() { json_decref(root); }
    json_t* root;
};

bool isJson(const std::string& text)
{
    Json j(text);
    return j.root != nullptr;
}

}  // namespace

TEST(JsonEncoder, WritesMembersInOrderAndClosesTheObject)
{
    DJsonEncoder e;
    EXPECT_EQ(e.GetJSON(), "}");  // nothing added: the opening brace is replaced
    // GetJSON does not end the document: members can still be added, and the closing brace of the
    // earlier call does not stay in the text.
    EXPECT_EQ(e.Add_Int("RX_NOS", 64), 0);
    EXPECT_EQ(e.Add_Double("TX_Power", 43, "%.2f"), 0);
    EXPECT_EQ(e.GetJSON(), "{\"RX_NOS\":64,\"TX_Power\":43.00}");

    e.Clear();
    // Needs a 64-bit long; the value lies beyond the range of a 32-bit int.
    e.Add_Long("L", -5000000000L);
    e.Add_Bool("A", 1);
    e.Add_Bool("B", 2);  // only 1 is true
    e.Add_String("S", "x y");
    e.Add_OpenArray("V");
    // Elements are inserted as raw text, so "1" becomes the number 1. A string element would have
    // to bring its own quotes.
    e.Add_ArrayElement("1");
    e.Add_ArrayElement("2");
    e.Add_CloseArray();
    e.Add_OpenArray("E");
    e.Add_CloseArray();
    EXPECT_EQ(e.GetJSON(), "{\"L\":-5000000000,\"A\":true,\"B\":false,\"S\":\"x y\",\"V\":[1,2],\"E\":[]}");
    EXPECT_TRUE(isJson(e.GetJSON()));
}

TEST(JsonEncoder, OverflowIsStickyUntilClear)
{
    DJsonEncoder e;
    // With braces, name and quotes this document would take 10005 characters: 9995 for the text
    // and 10 around it.
    EXPECT_EQ(e.Add_String("big", std::string(9995, 'a').c_str()), -1);
    // This member is short, yet it is refused too: after one failed add the encoder takes nothing
    // more, so a document with a hole in it cannot pass as complete.
    EXPECT_EQ(e.Add_Int("after", 1), -1);
    int error = 0;
    const std::string text = e.GetJSON(&error);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(text.find("after"), std::string::npos);
    char small[8];
    // Seven characters and the terminating zero fill the eight bytes; the result is still a proper
    // C string although the call fails.
    EXPECT_EQ(e.GetJSON(small, sizeof small), -1);
    EXPECT_EQ(std::string(small).size(), 7u);  // cut to the destination
    EXPECT_EQ(e.Clear(), 0);
    EXPECT_EQ(e.Add_Int("after", 1), 0);
    EXPECT_EQ(e.GetJSON(), "{\"after\":1}");
}

TEST(JsonEncoder, TextsAndOddNumbersStillGiveValidJson)
{
    // JSON forbids raw control characters, quotes and backslashes inside a string, so these must
    // be escaped. The last text holds a two-byte UTF-8 character, which must come back byte for
    // byte.
    const char* texts[] = {"quote \" here", "back\\slash", "line\nend", "tab\tand \x01", "caf\xc3\xa9"};
    for (const char* t : texts) {
        DJsonEncoder e;
        e.Add_String("Name", t);
        DJsonEncoderString s;
        s.Add_String("Name", t);
        // Both encoders have to pass the same checks. The braced list holds both texts for the
        // whole loop, so the reference stays valid.
        for (const std::string& doc : {e.GetJSON(), s.GetJSON(nullptr)}) {
            Json j(doc);
            ASSERT_TRUE(j.root) << doc;
            std::string back;
            EXPECT_EQ(DJSON_GetString(j.root, "Name", back, 1000), 0);
            EXPECT_EQ(back, t);
        }
    }
    DJsonEncoder e;
    // 0.0 / 0.0 is NaN, for which JSON has no number. The member must still be written in a form
    // that parses; the reader below finds it but reports -2, not a number.
    e.Add_Double("nan", 0.0 / 0.0, "%.2f");
    e.Add_Double("huge", 1e300, "%.2f");  // longer than any fixed member buffer
    Json j(e.GetJSON());
    ASSERT_TRUE(j.root) << e.GetJSON();
    double v = 1;
    EXPECT_EQ(DJSON_GetDouble(j.root, "nan", &v), -2);
    // "%.2f" prints 1e300 with 301 digits, a point and two decimals, 304 characters in all. A cut
    // anywhere in the digits would change the magnitude read here.
    EXPECT_EQ(DJSON_GetDouble(j.root, "huge", &v), 0);
    EXPECT_DOUBLE_EQ(v, 1e300);
}

TEST(JsonEncoderString, ArraysEmbeddedJsonAndErrors)
{
    DJsonEncoderString s;
    s.Add_Int("I", 3);
    // Add_JSON embeds finished JSON without quoting or escaping it, so the caller must pass a
    // valid text.
    s.Add_JSON("Sub", "{\"a\":1}");
    s.Add_OpenArray("Empty");
    s.Add_CloseArray();
    s.Add_OpenArray("D");
    s.Add_ArrayElement("{\"P\":0}");
    s.Add_CloseArray();
    s.Add_Double("R", 2.5, "%.1f");
    int error = 0;
    EXPECT_EQ(s.GetJSON(&error), "{\"I\":3,\"Sub\":{\"a\":1},\"Empty\":[],\"D\":[{\"P\":0}],\"R\":2.5}");
    EXPECT_EQ(error, 0);
}

TEST(JsonReaders, TypesAndMissingMembers)
{
    Json j("{\"i\":43,\"r\":43.5,\"s\":\"text\",\"b\":true,\"f\":false,\"n\":7,\"big\":99999999999}");
    ASSERT_TRUE(j.root);
    // The targets start with values that no lookup here should produce by accident. That shows
    // whether a reader left the target alone, as for a missing member (-1), or reset it, as for a
    // wrong type (-2).
    int i = 5;
    EXPECT_EQ(DJSON_GetInteger(j.root, "i", &i), 0);
    EXPECT_EQ(i, 43);
    EXPECT_EQ(DJSON_GetInteger(j.root, "r", &i), -2);  // a real is no integer
    EXPECT_EQ(i, 0);
    i = 5;
    EXPECT_EQ(DJSON_GetInteger(j.root, "missing", &i), -1);
    EXPECT_EQ(i, 5);
    // 99999999999 is a valid JSON integer but does not fit an int, so it is reported like a wrong
    // type instead of being wrapped.
    EXPECT_EQ(DJSON_GetInteger(j.root, "big", &i), -2);

    double d = 1.0;
    EXPECT_EQ(DJSON_GetDouble(j.root, "i", &d), 0);  // any number reads as a real
    EXPECT_DOUBLE_EQ(d, 43.0);
    EXPECT_EQ(DJSON_GetDouble(j.root, "s", &d), -2);
    EXPECT_DOUBLE_EQ(d, 0.0);

    char buffer[5] = "keep";
    EXPECT_EQ(DJSON_GetString(j.root, "missing", buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(DJSON_GetString(j.root, "n", buffer, sizeof buffer), -2);
    EXPECT_STREQ(buffer, "");
    // The size counts the terminating zero: 3 bytes leave room for "te". The cut is not reported,
    // as the code is still 0.
    EXPECT_EQ(DJSON_GetString(j.root, "s", buffer, 3), 0);
    EXPECT_STREQ(buffer, "te");

    int b = 7;
    EXPECT_EQ(DJSON_GetBool(j.root, "b", &b), 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(DJSON_GetBool(j.root, "f", &b), 0);
    EXPECT_EQ(b, 0);
    b = 7;
    // The boolean reader differs from the others: on a wrong type it keeps the target instead of
    // resetting it.
    EXPECT_EQ(DJSON_GetBool(j.root, "i", &b), -2);
    EXPECT_EQ(b, 7);
}

TEST(JsonReaders, StringCutNeverSplitsACharacter)
{
    // The text has five bytes: "a" and two characters of two bytes each.
    Json j("{\"s\":\"a\xc3\xa9\xc3\xa9\"}");
    std::string s;
    // Two bytes would end in the middle of the first two-byte character, so the cut moves back to
    // "a". For a std::string the limit counts text bytes alone, which is why 3 below holds one
    // whole accented character.
    EXPECT_EQ(DJSON_GetString(j.root, "s", s, 2), 0);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(DJSON_GetString(j.root, "s", s, 3), 0);
    EXPECT_EQ(s, "a\xc3\xa9");
}

TEST(MeasurementSetupDocument, SubsetsWithStartValues)
{
    MeasurementSetup m;
    DJsonEncoder e;
    // GEN_ToJSON has to drop this member: it starts a new document, as PRL_ToJSON does below
    // without a Clear in between.
    e.Add_Int("stale", 1);
    m.GEN_ToJSON(&e);
    EXPECT_EQ(e.GetJSON(), "{\"TX1_Freq\":1810.00,\"TX2_Freq\":1870.00,\"RX_Freq\":1750.00,\"RX_NOS\":64,"
                           "\"IM\":-3,\"TX_Power\":43.00,\"IM_PassLimit\":-105.00,\"IM_FailLimit\":-85.00}");
    m.PRL_ToJSON(&e);
    EXPECT_EQ(e.GetJSON(), "{\"PRL_TestTime\":30.00,\"PRL_VsTime\":1}");

    e.Clear();
    m.DTX_EndDist = 120.25;
    m.DTP_Active = true;
    m.DTX_ToJSON(&e);
    const std::string once = e.GetJSON();
    // The search text has no closing comma or brace, so it matches whether the value is written as
    // 120.2 or 120.25.
    EXPECT_NE(once.find("\"DTX_EndDist\":120.2"), std::string::npos);
    EXPECT_NE(once.find("\"DTP_Active\":true"), std::string::npos);
    m.DTX_ToJSON(&e);  // appends: every member twice
    const std::string twice = e.GetJSON();
    // If one pass gives n characters, n - 2 of them lie between the braces. Two passes give 2 * (n
    // - 2) plus a comma and two braces, which is 2n - 1.
    EXPECT_EQ(twice.size(), 2 * once.size() - 1);
}

TEST(MeasurementSetupDocument, ReadersChangeOnlyWhatTheyHold)
{
    MeasurementSetup m;
    Json j("{\"TX_Power\":40,\"IM\":5,\"TX1_Freq\":\"x\"}");
    // Three outcomes meet in one call: a member with the right type is taken, one with the wrong
    // type resets the field to zero, and an absent one keeps the start value.
    m.GEN_FromJSON(j.root);
    EXPECT_DOUBLE_EQ(m.TX_Power, 40.0);  // an integer is a valid number of dBm
    EXPECT_EQ(m.IM, 5);
    EXPECT_DOUBLE_EQ(m.TX1_Freq, 0.0);   // wrong type
    EXPECT_DOUBLE_EQ(m.TX2_Freq, 1870.0);
    EXPECT_EQ(m.RX_NOS, 64);

    Json d("{\"DTX_AntActive\":true,\"DTP_IM\":3,\"DTX_StartDist\":1.5,\"DTF_Active\":1}");
    m.DTX_FromJSON(d.root);
    EXPECT_TRUE(m.DTX_AntActive);
    EXPECT_EQ(m.DTP_IM, 3);
    EXPECT_DOUBLE_EQ(m.DTX_StartDist, 1.5);
    EXPECT_FALSE(m.DTF_Active);  // a number is no boolean

    std::string all;
    EXPECT_EQ(m.ToJSON_String(&all), 0);
    Json back(all);
    ASSERT_TRUE(back.root) << all;
    MeasurementSetup r;
    r.FromJson(back.root);
    // 40 and 5 differ from the start values 43 and -3, so a reader that did nothing would fail
    // here.
    EXPECT_DOUBLE_EQ(r.TX_Power, 40.0);
    EXPECT_EQ(r.IM, 5);
    EXPECT_EQ(r.RVF_Band, m.RVF_Band);
}

TEST(GraphDataDocument, PointsWriteAndReadBack)
{
    GraphData_X_3Y g;
    g.Name = "G";
    g.NumberOfYs = 2;
    ASSERT_EQ(g.AppendDataPoint2(1.0, -120.0, -30.5), 0);
    ASSERT_EQ(g.AppendGap(), 0);
    ASSERT_EQ(g.AppendDataPoint1(2.0, -90.0), 0);
    std::string text;
    ASSERT_EQ(g.ToJSON_String(&text), 0);
    // Only the two values covered by NumberOfYs are written; Y3 must not appear at all.
    EXPECT_NE(text.find("{\"P\":0,\"T\":1,\"YS\":2,\"X\":1.00,\"Y1\":-120.00,\"Y2\":-30.50}"), std::string::npos) << text;
    EXPECT_EQ(text.find("Y3"), std::string::npos);
    // rfind with position 0 tests for a prefix. NumberOfPoints is 3 because the gap counts as a
    // point.
    EXPECT_EQ(text.rfind("{\"DataType\":\"Graph\",\"Name\":\"G\",\"NumberOfYs\":2,\"NumberOfPoints\":3,\"Data\":[", 0), 0u);

    GraphData_X_3Y r;
    ASSERT_EQ(r.FromJson(text), 0);
    EXPECT_EQ(r.Name, "G");
    EXPECT_EQ(r.NumberOfPoints, 3);
    EXPECT_EQ(r.Data[1].T, 2);
    EXPECT_DOUBLE_EQ(r.Data[0].Y2, -30.5);

    GraphData_X_3Y empty;
    // The old content of text must be replaced, not extended: two documents in a row would not
    // parse.
    empty.ToJSON_String(&text);
    EXPECT_TRUE(isJson(text)) << text;  // an empty list is "[]"
}

TEST(GraphDataDocument, TenThousandPointsAtMost)
{
    GraphData_X_3Y g;
    for (int i = 0; i < GraphData_X_3Y::MaxPoints; ++i)
        ASSERT_EQ(g.AppendDataPoint1(i, -i), 0);
    // A full graph refuses points and gaps alike and leaves its count unchanged.
    EXPECT_EQ(g.AppendDataPoint1(1, 1), -1);
    EXPECT_EQ(g.AppendGap(), -1);
    EXPECT_EQ(g.NumberOfPoints, GraphData_X_3Y::MaxPoints);

    std::string doc = "{\"DataType\":\"Graph\",\"Name\":\"n\",\"NumberOfYs\":1,\"NumberOfPoints\":10001,\"Data\":[";
    for (int i = 0; i < 10001; ++i)
        doc += std::string(i ? "," : "") + "{\"P\":" + std::to_string(i) + ",\"T\":1,\"YS\":1,\"X\":1.0,\"Y1\":2.0}";
    doc += "]}";
    GraphData_X_3Y r;
    // One element too many is no error on loading: the surplus is dropped and the count is held at
    // MaxPoints.
    EXPECT_EQ(r.FromJson(doc), 0);
    EXPECT_EQ(r.NumberOfPoints, GraphData_X_3Y::MaxPoints);
}

TEST(GraphDataDocument, ReadingRules)
{
    struct Case {
        const char* doc;
        int rc;
    } cases[] = {
        {"not json", -1},
        {"{\"Name\":\"n\",\"NumberOfYs\":1,\"NumberOfPoints\":1}", -2},
        {"{\"DataType\":\"Graph\",\"NumberOfYs\":1,\"NumberOfPoints\":1}", -3},
        {"{\"DataType\":\"Graph\",\"Name\":\"n\",\"NumberOfPoints\":1}", -4},
        {"{\"DataType\":\"Graph\",\"Name\":\"n\",\"NumberOfYs\":1}", -5},
        {"{\"DataType\":\"Graph\",\"Name\":\"n\",\"NumberOfYs\":1,\"NumberOfPoints\":4}", 0},
    };
    // Each failing document that parses lacks one header member, and the code tells which: -2
    // DataType, -3 Name, -4 NumberOfYs, -5 NumberOfPoints. The last row shows that Data itself may
    // be absent.
    for (const Case& c : cases) {
        GraphData_X_3Y g;
        EXPECT_EQ(g.FromJson(std::string(c.doc)), c.rc) << c.doc;
    }

    // A member an element leaves out takes the previous element's value.
    GraphData_X_3Y g;
    ASSERT_EQ(g.FromJson(std::string("{\"DataType\":\"Graph\",\"Name\":\"n\",\"NumberOfYs\":1,\"NumberOfPoints\":3,"
                                     "\"Data\":[{\"P\":0,\"T\":1,\"YS\":1,\"X\":5.0,\"Y1\":-90.0},"
                                     "{\"P\":1,\"T\":1,\"YS\":1,\"Y1\":-80.0},"
                                     "{\"P\":2,\"T\":1,\"YS\":1,\"X\":7.0,\"Y1\":-80.0}]}")),
              0);
    EXPECT_DOUBLE_EQ(g.Data[1].X, 5.0);
    double mn, xmn, mx, xmx;
    EXPECT_EQ(g.GetMinMax(0, &mn, &xmn, &mx, &xmx), 0);
    EXPECT_DOUBLE_EQ(mx, -80.0);
    // The maximum of -80 occurs twice, at 5.0 (taken over from the first element) and at 7.0.
    EXPECT_DOUBLE_EQ(xmx, 5.0);  // the first occurrence
    EXPECT_DOUBLE_EQ(mn, -90.0);
    // Only index 0 is valid with NumberOfYs at 1. The codes separate an index too high (-2), a
    // negative one (-3), no points at all (-1) and nothing but gaps (-4).
    EXPECT_EQ(g.GetMinMax(1, &mn, &xmn, &mx, &xmx), -2);
    EXPECT_EQ(g.GetMinMax(-1, &mn, &xmn, &mx, &xmx), -3);
    GraphData_X_3Y none;
    EXPECT_EQ(none.GetMinMax(0, &mn, &xmn, &mx, &xmx), -1);
    none.NumberOfYs = 1;
    none.AppendGap();
    EXPECT_EQ(none.GetMinMax(0, &mn, &xmn, &mx, &xmx), -4);
}

TEST(GraphDocumentFile, WholeDocumentAndMissingParts)
{
    Graph g;
    // Config, Data and Setup are pointers, and each Graph here is initialized before they are
    // used.
    g.Initialize();
    g.Config->YL_Min = -140;
    g.Data->Name = "Trace";
    g.Data->AppendDataPoint1(1, -100);
    g.Setup->TX_Power = 40;
    std::string text;
    ASSERT_EQ(g.ToJSON_String(&text), 0);

    Graph r;
    r.Initialize();
    ASSERT_EQ(r.FromJSON_String(text), 0);
    EXPECT_DOUBLE_EQ(r.Config->YL_Min, -140.0);
    EXPECT_EQ(r.Data->Name, "Trace");
    EXPECT_DOUBLE_EQ(r.Setup->TX_Power, 40.0);

    Graph missing;
    missing.Initialize();
    missing.Data->Name = "kept";
    // The configuration is read before the data, so this GraphData is never reached; the call
    // still returns 0, and the caller cannot tell from the code that parts were absent.
    EXPECT_EQ(missing.FromJSON_String("{\"GraphData\":{\"DataType\":\"Graph\",\"Name\":\"x\"}}"), 0);
    EXPECT_EQ(missing.Data->Name, "kept");  // loading stops at the missing configuration
    EXPECT_EQ(missing.FromJSON_String("[1,"), -1);
}

TEST(GraphDocumentFile, FirstLineOfARegularFileOnly)
{
    TestRoot root;
    root.write("/pim/reports/temp/g.json", "{\"a\":1}\nsecond line\n");
    std::string text;
    EXPECT_EQ(REMREP_LoadGraphJSON_FromFile("/pim/reports/temp/g.json", &text), 0);
    EXPECT_EQ(text, "{\"a\":1}");
    EXPECT_EQ(REMREP_LoadGraphJSON_FromFile("/pim/reports/temp/none.json", &text), -1);
    // mkfifo is a system call and knows nothing of the device paths, so it needs the host path. A
    // plain blocking open of a FIFO for reading waits for a writer, and this test has none.
    ASSERT_EQ(mkfifo(root.host("/pim/reports/temp/fifo").c_str(), 0600), 0);
    EXPECT_EQ(REMREP_LoadGraphJSON_FromFile("/pim/reports/temp/fifo", &text), -1);  // never blocks
    // One byte more than 1 MiB, without a line feed.
    root.write("/pim/reports/temp/huge.json", std::string(1024 * 1024 + 1, ' '));
    EXPECT_EQ(REMREP_LoadGraphJSON_FromFile("/pim/reports/temp/huge.json", &text), -1);
}
