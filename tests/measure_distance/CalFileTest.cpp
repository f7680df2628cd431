// The distance calibration data file and the shared real-number format.
#include "TestRoot.h"
#include "foundation/JsonText.h"
#include "measure/distance/DTP_CalFile.h"

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A device path, not a host path: root.read and root.write take it as it stands, and the loader's
// error text has to repeat it in this form.
const char* const CalPath = "/pim/setups/site.DTPCal";

// Gives the FileInfo member without outer braces, so a case can also wrap it alone. The revision
// is spliced in unquoted: passing 2 makes a number, passing "1" with its quotes makes a text the
// loader must refuse.
std::string header(const std::string& model = "Kivaro-T", const std::string& type = "DTP_CAL_DATA",
                   const std::string& rev = "1")
{
    return R"("FileInfo": {"FileType": ")" + type + R"(", "Rev": )" + rev + R"(, "Model": ")" + model +
           R"(", "Band": "2600"})";
}

// Joins a header and the inner members of Data into one document. Callers leave members out of the
// data text to reach the loader's code for each missing one.
std::string file(const std::string& data, const std::string& head = header())
{
    return "{" + head + ", \"Data\": {" + data + "}}";
}

// Count and CalData go in as raw JSON, so a case can mistype them: "2.0" makes the count a real,
// and plan("1") makes CalData a plain number.
std::string plan(const std::string& calData, const std::string& count = "2")
{
    return R"("Start_Freq_MHz": 698.0, "Stop_Freq_MHz": 722.0, "Freq_Step_MHz": 0.2, "Number_Of_Points": )" +
           count + R"(, "CalData": )" + calData;
}

// The size is not derived from the data, which lets the two disagree, as with size 2 over a single
// pair.
std::string block(const std::string& data, const std::string& size = "2")
{
    return R"({"DataType": "Array", "Size": )" + size + R"(, "Format": "MAG_ANG", "Data": )" + data + "}";
}

}  // namespace

// Numbers carry at most eight significant digits, so 1234.56789 ends as 1234.5679, and 0.2f, which
// widens to slightly more than 0.2, still prints as 0.2. Whole values keep a ".0" so that they
// read back as reals. NaN and infinity become null because JSON has no number for them.
TEST(JsonReal, Format)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {733, "733.0"},          {0, "0.0"},           {0.2, "0.2"},          {1234.56789, "1234.5679"},
        {698, "698.0"},          {1e-5, "1e-5"},       {1e8, "1e8"},          {-2.5e-12, "-2.5e-12"},
        {1.5e300, "1.5e300"},    {-7, "-7.0"},         {double(0.2f), "0.2"}, {12345678, "12345678.0"},
        {123456789, "1.2345679e8"}, {NAN, "null"},     {INFINITY, "null"},    {-0.0, "-0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSON_FormatReal(c.value), c.text) << c.text;
    // The locale's decimal separator never reaches the text.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        // The C library's number printing would give "0,25" under this locale, which JSON cannot
        // parse. Where the locale is not installed, setlocale returns null and the check is
        // skipped.
        EXPECT_EQ(JSON_FormatReal(0.25), "0.25");
        // The locale belongs to the whole process, so it is put back before other tests format or
        // parse numbers.
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST(CalFile, WritesTheDocument)
{
    TestRoot root;
    // 1e-5f is not exactly 1e-5: the nearest float is about 9.99999975e-6, which eight digits turn
    // into the 9.9999997e-6 expected below.
    float points[2][2] = {{0.2f, 1.5f}, {1e-5f, -3.14159274f}};
    _DTP_JSON_CAL_INFO_ info{points, 2, 698.0, 722.0, 0.2};
    ASSERT_EQ(DTP_JSON_MakeAndSaveCalData(info, CalPath), 0);
    // The whole text is compared, so member order, the indent of two and the absence of a final
    // newline are part of the format.
    EXPECT_EQ(root.read(CalPath), R"({
  "FileInfo": {
    "FileType": "DTP_CAL_DATA",
    "Rev": 1,
    "Model": "Kivaro-T",
    "Band": "2600"
  },
  "Data": {
    "Start_Freq_MHz": 698.0,
    "Stop_Freq_MHz": 722.0,
    "Freq_Step_MHz": 0.2,
    "Number_Of_Points": 2,
    "CalData": {
      "DataType": "Array",
      "Size": 2,
      "Format": "MAG_ANG",
      "Data": [
        [
          0.2,
          1.5
        ],
        [
          9.9999997e-6,
          -3.1415927
        ]
      ]
    }
  }
})");

    // Read back into a larger array.
    float back[5][2] = {};
    // The count works both ways: on entry it is the capacity of the array, here 5, and after a
    // successful load it is the number of points read. The plan values start at 0 so that the load
    // must fill them.
    _DTP_JSON_CAL_INFO_ read{back, 5, 0, 0, 0};
    _DJSON_FILE_INFO_ fileInfo;
    testing::internal::CaptureStdout();
    ASSERT_EQ(DTP_JSON_LoadAndDecodeCalData(&read, &fileInfo, CalPath), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FileType = \"DTP_CAL_DATA\", Rev = 1, Model = \"Kivaro-T\", Band = \"2600\"\nGot Correct File Type\n");
    EXPECT_EQ(read.count, 2);
    EXPECT_EQ(read.start, 698.0);
    EXPECT_EQ(read.stop, 722.0);
    EXPECT_EQ(read.step, 0.2);
    EXPECT_EQ(back[0][0], 0.2f);
    // The file holds -3.1415927, whose nearest float is the original again, so an exact comparison
    // works here. Eight digits do not bring back every float.
    EXPECT_EQ(back[1][1], -3.14159274f);
    EXPECT_EQ(back[2][0], 0.0f);

    // No points: an empty array that reads back as none.
    _DTP_JSON_CAL_INFO_ none{nullptr, 0, 1.0, 2.0, 0.4};
    // A null array is accepted as long as the count is 0.
    ASSERT_EQ(DTP_JSON_MakeAndSaveCalData(none, CalPath), 0);
    EXPECT_NE(root.read(CalPath).find("\"Size\": 0,\n      \"Format\": \"MAG_ANG\",\n      \"Data\": []"),
              std::string::npos);
    // The load above left 2 in the count, so the capacity is set again before the structure is
    // reused.
    read.count = 5;
    EXPECT_EQ(DTP_JSON_LoadAndDecodeCalData(&read, &fileInfo, CalPath), 0);
    EXPECT_EQ(read.count, 0);

    // What cannot be written is refused and nothing is written.
    std::string before = root.read(CalPath);
    float bad[1][2] = {{NAN, 0}};
    // A NaN point, a negative count and an infinite start frequency share the code -2.
    EXPECT_EQ(DTP_JSON_MakeAndSaveCalData({bad, 1, 1, 2, 3}, CalPath), -2);
    EXPECT_EQ(DTP_JSON_MakeAndSaveCalData({points, -1, 1, 2, 3}, CalPath), -2);
    EXPECT_EQ(DTP_JSON_MakeAndSaveCalData({points, 2, INFINITY, 2, 3}, CalPath), -2);
    // The earlier file must survive a refusal, so the values have to be checked before the target
    // is opened for writing.
    EXPECT_EQ(root.read(CalPath), before);
    // These values can be written but the folder does not exist: -3 tells a failed write from the
    // -2 of refused values.
    EXPECT_EQ(DTP_JSON_MakeAndSaveCalData(info, "/pim/no/such/folder/x.DTPCal"), -3);
}

// Every way a file can be wrong gets its code; the caller's array keeps its
// contents and the count never exceeds the capacity.
TEST(CalFile, ReaderCodes)
{
    TestRoot root;
    const std::string good = block("[[0.5, 1], [0.25, -1]]");
    struct Case {
        const char* what;
        std::string text;
        // The code alone does not name the cause: -1 stands for unreadable JSON, for a header that
        // does not match and for a missing DataType. The count tells them apart, staying 3 until
        // the array block is decoded and becoming 0 when that block fails.
        int result;
        int count;  // after the call; the capacity on entry is 3
    } cases[] = {
        {"good", file(plan(good)), 0, 2},
        {"integers are numbers", file(plan(block("[[1, 2], [3, 4]]"))), 0, 2},
        {"not JSON", "{\"FileInfo\": ", -1, 3},
        {"not an object", "[1, 2]", -1, 3},
        {"no header", R"({"Data": {}})", -2, 3},
        {"other model", file(plan(good), header("Kivaro-700C")), -1, 3},
        {"other file type", file(plan(good), header("Kivaro-T", "DTP_Cal")), -1, 3},
        {"other revision", file(plan(good), header("Kivaro-T", "DTP_CAL_DATA", "2")), -1, 3},
        {"revision as text", file(plan(good), header("Kivaro-T", "DTP_CAL_DATA", "\"1\"")), -1, 3},
        {"no data", "{" + header() + "}", -101, 3},
        {"start missing", file(R"("Stop_Freq_MHz": 1)"), -101, 3},
        {"start as text", file(R"("Start_Freq_MHz": "698")"), -101, 3},
        {"stop missing", file(R"("Start_Freq_MHz": 1)"), -102, 3},
        {"step missing", file(R"("Start_Freq_MHz": 1, "Stop_Freq_MHz": 2)"), -103, 3},
        {"count missing", file(R"("Start_Freq_MHz": 1, "Stop_Freq_MHz": 2, "Freq_Step_MHz": 3)"), -104, 3},
        {"count real", file(plan(good, "2.0")), -104, 3},
        {"no CalData", file(plan("1")), -105, 3},
        {"DataType missing", file(plan(R"({"Size": 2})")), -1, 0},
        {"DataType other", file(plan(R"({"DataType": "List"})")), -2, 0},
        {"Format missing", file(plan(R"({"DataType": "Array"})")), -3, 0},
        {"Format other", file(plan(R"({"DataType": "Array", "Format": "RE_IM"})")), -4, 0},
        {"Size missing", file(plan(R"({"DataType": "Array", "Format": "MAG_ANG"})")), -5, 0},
        {"Size beyond capacity", file(plan(block("[[1, 1], [1, 1], [1, 1], [1, 1]]", "4"))), -201, 0},
        {"Data missing", file(plan(R"({"DataType": "Array", "Format": "MAG_ANG", "Size": 2})")), -6, 0},
        {"fewer elements", file(plan(block("[[0.5, 1]]"))), -7, 0},
        {"element of one number", file(plan(block("[[0.5, 1], [0.5]]"))), -7, 0},
        {"element of three numbers", file(plan(block("[[0.5, 1], [0.5, 1, 2]]"))), -7, 0},
        {"element not a list", file(plan(block("[[0.5, 1], 7]"))), -7, 0},
        {"element of texts", file(plan(block(R"([[0.5, 1], ["a", "b"]])"))), -7, 0},
        {"negative size", file(plan(block("[]", "-1"))), -7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.write(CalPath, c.text);
        // No case has a 9 among its points, so a slot that still holds 9 was not written.
        float points[3][2] = {{9, 9}, {9, 9}, {9, 9}};
        _DTP_JSON_CAL_INFO_ info{points, 3, -1, -1, -1};
        _DJSON_FILE_INFO_ fileInfo;
        testing::internal::CaptureStdout();
        EXPECT_EQ(DTP_JSON_LoadAndDecodeCalData(&info, &fileInfo, CalPath), c.result);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(info.count, c.count);
        if (c.result == 0) {
            // The two good cases differ in their second pair: [3, 4] must give 4 and [0.25, -1]
            // must give -1. The third slot lies beyond the count and keeps its 9.
            EXPECT_EQ(points[1][1], c.text.find("[3, 4]") != std::string::npos ? 4.0f : -1.0f);
            EXPECT_EQ(points[2][0], 9.0f);
        } else {
            // Several bad blocks begin with a valid pair, such as [0.5, 1] followed by 7. Even
            // that first pair must not reach the caller, so the block has to be checked completely
            // before anything is stored.
            for (auto& p : points)
                EXPECT_EQ(p[0], 9.0f);
        }
    }

    float points[3][2] = {};
    _DTP_JSON_CAL_INFO_ info{points, 3, 0, 0, 0};
    _DJSON_FILE_INFO_ fileInfo;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DTP_JSON_LoadAndDecodeCalData(&info, &fileInfo, "/pim/setups/missing.DTPCal"), -1);
    // Writing a file below it makes folder.DTPCal a directory, which must fail like a missing
    // file.
    root.write("/pim/setups/folder.DTPCal/x", "");
    EXPECT_EQ(DTP_JSON_LoadAndDecodeCalData(&info, &fileInfo, "/pim/setups/folder.DTPCal"), -1);
    // One byte more than the limit, the smallest size that exceeds it.
    root.write(CalPath, std::string(size_t(DTP_CalFileMaxBytes) + 1, ' '));
    EXPECT_EQ(DTP_JSON_LoadAndDecodeCalData(&info, &fileInfo, CalPath), -1);
    // Each failure names the file in its device form.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[DTP_JSON_LoadAndDecodeCalData] Error loading file '/pim/setups/missing.DTPCal'\n"
              "[DTP_JSON_LoadAndDecodeCalData] Error loading file '/pim/setups/folder.DTPCal'\n"
              "[DTP_JSON_LoadAndDecodeCalData] Error loading file '/pim/setups/site.DTPCal'\n");
}

TEST(CalFile, HeaderBlock)
{
    _DJSON_FILE_INFO_ info;
    EXPECT_EQ(DJSON_FillFileInfo(nullptr, "a", 1, "b", "c"), -1);
    // Overlong texts are cut without an error: 50 characters become 35 in FileType, and 40 become
    // 32 in Model. The comparisons below also need the terminating zero to be there.
    ASSERT_EQ(DJSON_FillFileInfo(&info, std::string(50, 'x').c_str(), 7, std::string(40, 'y').c_str(), "2600"), 0);
    EXPECT_EQ(std::string(info.FileType), std::string(35, 'x'));
    EXPECT_EQ(std::string(info.Model), std::string(32, 'y'));

    struct Case {
        const char* model;
        const char* band;
        int rev;
        const char* type;
        // The first mismatch decides, in the order model, band, revision, type. The last row is
        // wrong in all four and gives the model's -1.
        int result;
    } checks[] = {
        {"Kivaro-T", "2600", 1, "DTP_CAL_DATA", 0},  {"Kivaro-700C", "2600", 1, "DTP_CAL_DATA", -1},
        {"Kivaro-T", "700", 1, "DTP_CAL_DATA", -2},  {"Kivaro-T", "2600", 0, "DTP_CAL_DATA", -3},
        {"Kivaro-T", "2600", 1, "OTHER", -4},        {"x", "y", 5, "OTHER", -1},
    };
    for (const Case& c : checks) {
        DJSON_FillFileInfo(&info, c.type, c.rev, c.model, c.band);
        EXPECT_EQ(DJSON_VarifyCorrectFileInfo(info, "DTP_CAL_DATA"), c.result) << c.model << c.band << c.rev;
    }

    // Decoding stops at the first missing or mistyped member, in its order.
    struct Decode {
        const char* json;
        int result;
        // What the block holds after the call: members decoded before the stop stay. Without Band
        // the result is -4, yet "A" and "M" are already in place. A revision of 1.0 is a JSON real
        // and 99999999999 does not fit a 32-bit int, so both give -5.
        const char* type;
        const char* model;
    } decodes[] = {
        {R"({"FileType": "A", "Model": "M", "Band": "B", "Rev": 3})", 0, "A", "M"},
        {R"({"Model": "M", "Band": "B", "Rev": 3})", -2, "", ""},
        {R"({"FileType": "A", "Band": "B", "Rev": 3})", -3, "A", ""},
        {R"({"FileType": "A", "Model": 5, "Band": "B", "Rev": 3})", -3, "A", ""},
        {R"({"FileType": "A", "Model": "M", "Rev": 3})", -4, "A", "M"},
        {R"({"FileType": "A", "Model": "M", "Band": "B"})", -5, "A", "M"},
        {R"({"FileType": "A", "Model": "M", "Band": "B", "Rev": 1.0})", -5, "A", "M"},
        {R"({"FileType": "A", "Model": "M", "Band": "B", "Rev": 99999999999})", -5, "A", "M"},
        {R"([1])", -1, "", ""},
    };
    for (const Decode& d : decodes) {
        SCOPED_TRACE(d.json);
        json_t* object = json_loads(d.json, 0, nullptr);
        // Cleared for each row, or texts left by the row before could pass for decoded ones.
        DJSON_ClearFileInfo(&info);
        EXPECT_EQ(DJSON_DecodeFileInfo(&info, object), d.result);
        EXPECT_STREQ(info.FileType, d.type);
        EXPECT_STREQ(info.Model, d.model);
        json_decref(object);
    }
    EXPECT_EQ(DJSON_DecodeFileInfo(&info, nullptr), -1);

    // The self-test round trip.
    testing::internal::CaptureStdout();
    // The self-test uses the type "DTP_Cal", which the distance loader refuses in ReaderCodes.
    EXPECT_EQ(DJSON_TestFileEncodingDecoding(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "File Info = {\n  \"FileInfo\": {\n    \"FileType\": \"DTP_Cal\",\n    \"Rev\": 1,\n"
              "    \"Model\": \"Kivaro-T\",\n    \"Band\": \"2600\"\n  }\n}\n"
              "FileType = \"DTP_Cal\", Rev = 1, Model = \"Kivaro-T\", Band = \"2600\"\n");

    // The block of a plan without a count, and an array block on its own.
    float points[1][2] = {{0.5f, 0.25f}};
    json_t* plan = nullptr;
    ASSERT_EQ(DTP_JSON_MakeDTPCalData(points, 1, 698, 722, 0.2, &plan), 0);
    EXPECT_EQ(JSON_Dump(plan, 0).find("Number_Of_Points"), std::string::npos);
    // The step is named Step_Freq_MHz here, while the saved file has Freq_Step_MHz.
    EXPECT_NE(JSON_Dump(plan, 0).find("\"Step_Freq_MHz\": 0.2"), std::string::npos);
    float back[1][2] = {};
    int count = 1;
    // The count is not set again before the next decode, so refusing a null array must leave the
    // capacity of 1 alone.
    EXPECT_EQ(DJSON_MagAngArrayDecodeJSON(nullptr, &count, json_object_get(plan, "CalData")), -202);
    EXPECT_EQ(DJSON_MagAngArrayDecodeJSON(back, &count, json_object_get(plan, "CalData")), 0);
    EXPECT_EQ(back[0][1], 0.25f);
    // Releases the whole plan; the CalData objects taken from it above were borrowed and need no
    // release of their own.
    json_decref(plan);
}

// Text escapes and the remaining kinds of value in the shared dump.
TEST(JsonReal, DumpLayout)
{
    json_t* doc = json_loads(R"({"b": [true, false, null, {}, [], "q\"\n"], "a": -12, "r": [0.2, 1e-5, 733]})",
                             JSON_PRESERVE_ORDER, nullptr);
    ASSERT_NE(doc, nullptr);
    // The parser read 733 as an integer, so it is replaced by a real to exercise the ".0" ending.
    // The array takes over the new value's reference.
    json_array_set_new(json_object_get(doc, "r"), 2, json_real(733));
    EXPECT_EQ(JSON_Dump(doc, 2), "{\n  \"b\": [\n    true,\n    false,\n    null,\n    {},\n    [],\n"
                                 "    \"q\\\"\\n\"\n  ],\n  \"a\": -12,\n  \"r\": [\n    0.2,\n    1e-5,\n    733.0\n  ]\n}");
    // Jansson's own dump with the same indent, order and eight digits is the reference. Its buffer
    // is allocated for the caller, hence the free below.
    char* jansson = json_dumps(doc, JSON_INDENT(2) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(8));
    EXPECT_EQ(JSON_Dump(doc, 2), jansson);
    std::free(jansson);
    json_decref(doc);
}
