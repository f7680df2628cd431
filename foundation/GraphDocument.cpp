/*
 * Turns graph documents from JSON text into objects and back. Graph parses the text with jansson
 * and hands one sub-object each to Config, Data and Setup; writing goes the other way, each part
 * producing its own text, which Graph embeds under that part's key. The point list is a fixed
 * array of MaxPoints slots whose first NumberOfPoints are in use, so appending fills a slot and
 * then raises the count. The curve and axis values are written with two decimals, so a round trip
 * rounds them.
 */
#include "foundation/GraphDocument.h"

#include "foundation/DJson.h"
#include "foundation/MeasurementSetup.h"
#include "platform/FileOps.h"

#include <cstdio>
#include <cstdlib>

namespace {

const size_t kGraphFileLimit = 1024 * 1024;
const size_t kNameLimit = 103;

}  // namespace

// ------------------------------------------------------------- GraphData_X_3Y

GraphData_X_3Y::GraphData_X_3Y() : Data(MaxPoints) {}

// Resets the count and marks the slots empty through T alone: coordinates, P and YS stay in the
// slots, and Name and NumberOfYs are kept. Data keeps its full size, which the index from NextSlot
// relies on.
void GraphData_X_3Y::Clear()
{
    NumberOfPoints = 0;
    for (auto& p : Data)
        p.T = 0;
}

// Returns the index of the next free slot without claiming it; the caller fills the slot and then
// raises NumberOfPoints. With 9999 points it gives 9999, the last slot, and with 10000 it gives
// -1.
int GraphData_X_3Y::NextSlot()
{
    // NumberOfPoints is a public member, so a negative count is brought back to 0 before it serves
    // as an index.
    if (NumberOfPoints < 0)
        NumberOfPoints = 0;
    if (NumberOfPoints >= MaxPoints)
        return -1;
    return NumberOfPoints;
}

// P is left at its default because AppendDataPoint sets it. YS = 1 makes ToJSON_String leave out
// Y2 and Y3.
int GraphData_X_3Y::AppendDataPoint1(double x, double y1)
{
    DataPoint_X_3Y p;
    p.T = 1;
    p.YS = 1;
    p.X = x;
    p.Y1 = y1;
    return AppendDataPoint(p);
}

// Sets only the point's own YS. The list's NumberOfYs must be set to at least 2 by the caller, or
// GetMinMax refuses curve 1.
int GraphData_X_3Y::AppendDataPoint2(double x, double y1, double y2)
{
    DataPoint_X_3Y p;
    p.T = 1;
    p.YS = 2;
    p.X = x;
    p.Y1 = y1;
    p.Y2 = y2;
    return AppendDataPoint(p);
}

// Copies the point and then overwrites its P with the slot index, so the P passed in has no
// effect. A full list returns -1 and stays unchanged.
int GraphData_X_3Y::AppendDataPoint(const DataPoint_X_3Y& point)
{
    const int i = NextSlot();
    if (i < 0)
        return -1;
    DataPoint_X_3Y& p = Data[i];
    p = point;
    p.P = i;
    ++NumberOfPoints;
    return 0;
}

// A gap takes a slot like a point, but T = 2 makes GetMinMax pass over it. The slot's coordinates
// are not set here, so readers must go by T and not by X or Y1.
int GraphData_X_3Y::AppendGap()
{
    const int i = NextSlot();
    if (i < 0)
        return -1;
    DataPoint_X_3Y& p = Data[i];
    p.P = i;
    p.T = 2;
    p.YS = NumberOfYs;
    ++NumberOfPoints;
    return 0;
}

int GraphData_X_3Y::ToJson(std::string* text) const
{
    return ToJSON_String(text);
}

int GraphData_X_3Y::ToJSON_String(std::string* text) const
{
    DJsonEncoderString doc;
    doc.Add_String("DataType", "Graph");
    doc.Add_String("Name", Name.c_str());
    doc.Add_Int("NumberOfYs", NumberOfYs);
    doc.Add_Int("NumberOfPoints", NumberOfPoints);
    doc.Add_OpenArray("Data");
    DJsonEncoder point;
    // The count can be set from outside, so it is limited to 0..MaxPoints to keep the loop inside
    // Data.
    const int n = NumberOfPoints < 0 ? 0 : (NumberOfPoints > MaxPoints ? MaxPoints : NumberOfPoints);
    for (int i = 0; i < n; ++i) {
        const DataPoint_X_3Y& p = Data[i];
        // One encoder serves all the points, so it is emptied before each of them.
        point.Clear();
        point.Add_Int("P", p.P);
        point.Add_Int("T", p.T);
        point.Add_Int("YS", p.YS);
        point.Add_Double("X", p.X, "%.2f");
        point.Add_Double("Y1", p.Y1, "%.2f");
        // Y2 and Y3 are written by the point's own YS but read back by the list's NumberOfYs; both
        // must cover a curve for it to survive a round trip.
        if (p.YS > 1)
            point.Add_Double("Y2", p.Y2, "%.2f");
        if (p.YS > 2)
            point.Add_Double("Y3", p.Y3, "%.2f");
        doc.Add_ArrayElement(point.GetJSON());
    }
    doc.Add_CloseArray();
    int error = 0;
    *text = doc.GetJSON(&error);
    return 0;
}

// The old points are dropped before anything is read, so an error return leaves the list emptied,
// with Name and NumberOfYs possibly already taken from the new document.
int GraphData_X_3Y::FromJson(const json_t* object)
{
    Clear();
    std::string dataType;
    // The member has to be present, but its value is not compared with "Graph".
    if (DJSON_GetString(object, "DataType", dataType, kNameLimit) != 0) {
        std::printf("Error: Controller::TakeMessage(): Getting DataType\n");
        return -2;
    }
    if (DJSON_GetString(object, "Name", Name, kNameLimit) != 0) {
        std::printf("Error: Controller::TakeMessage(): Getting Name\n");
        return -3;
    }
    if (DJSON_GetInteger(object, "NumberOfYs", &NumberOfYs) != 0) {
        std::printf("Error: Controller::TakeMessage(): Getting NumberOfYs\n");
        return -4;
    }
    if (DJSON_GetInteger(object, "NumberOfPoints", &NumberOfPoints) != 0) {
        std::printf("Error: Controller::TakeMessage(): Getting NumberOfPoints\n");
        return -5;
    }
    if (NumberOfPoints > MaxPoints)
        NumberOfPoints = MaxPoints;
    if (NumberOfPoints < 0)
        NumberOfPoints = 0;
    json_t* data = json_object_get(object, "Data");
    // A missing array still counts as success. The announced count stays while the slots are
    // empty, so after a document with 5 points and no array GetMinMax finds nothing to measure and
    // returns -4.
    if (!data || !json_is_array(data)) {
        std::printf("Error: GraphData_X_3Y::FromJson(...): Getting Data\n");
        return 0;
    }
    // A member an element leaves out keeps the value of the element before.
    DataPoint_X_3Y last;
    // The slots filled follow the array's length, not NumberOfPoints. With 3 announced and 5
    // elements, five slots are filled but the other methods use the first three.
    const size_t count = json_array_size(data) < size_t(MaxPoints) ? json_array_size(data) : size_t(MaxPoints);
    for (size_t i = 0; i < count; ++i) {
        json_t* e = json_array_get(data, i);
        // An element that is no object repeats the whole previous point, its P included; as the
        // first element it gives a default point with T = 0.
        if (!json_is_object(e)) {
            Data[i] = last;
            continue;
        }
        DJSON_GetInteger(e, "P", &last.P);
        DJSON_GetInteger(e, "T", &last.T);
        DJSON_GetInteger(e, "YS", &last.YS);
        DJSON_GetDouble(e, "X", &last.X);
        DJSON_GetDouble(e, "Y1", &last.Y1);
        if (NumberOfYs > 1)
            DJSON_GetDouble(e, "Y2", &last.Y2);
        if (NumberOfYs > 2)
            DJSON_GetDouble(e, "Y3", &last.Y3);
        Data[i] = last;
    }
    return 0;
}

// Text that does not parse returns -1 before the list is touched. The root is released only after
// the object form has read from it, since the children it looks at belong to the root.
int GraphData_X_3Y::FromJson(const std::string& text)
{
    json_error_t error;
    json_t* root = json_loadb(text.data(), text.size(), 0, &error);
    if (!root) {
        std::printf("Error: GraphData_X_3Y::FromJson(...): Getting Root\n");
        return -1;
    }
    int rc = FromJson(root);
    json_decref(root);
    return rc;
}

// Finds the extremes of curve 0, 1 or 2 (Y1, Y2, Y3) over entries with T = 1. Returns -1 for an
// empty list, -3 for a negative curve, -2 for one beyond NumberOfYs and -4 when no entry is a
// point; the outputs are then left as they were.
int GraphData_X_3Y::GetMinMax(int which, double* min, double* xAtMin, double* max, double* xAtMax) const
{
    if (NumberOfPoints <= 0)
        return -1;
    if (which < 0)
        return -3;
    if (which >= NumberOfYs)
        return -2;
    bool found = false;
    const int n = NumberOfPoints > MaxPoints ? MaxPoints : NumberOfPoints;
    for (int i = 0; i < n; ++i) {
        const DataPoint_X_3Y& p = Data[i];
        if (p.T != 1)
            continue;
        const double y = which == 0 ? p.Y1 : (which == 1 ? p.Y2 : p.Y3);
        // The first point sets both extremes, so the outputs need no starting value. The strict
        // comparisons keep the earliest X on a tie: Y1 values 5, 3, 5 at X 1, 2, 3 give the
        // minimum 3 at 2 and the maximum 5 at 1.
        if (!found || y < *min) {
            *min = y;
            *xAtMin = p.X;
        }
        if (!found || y > *max) {
            *max = y;
            *xAtMax = p.X;
        }
        found = true;
    }
    return found ? 0 : -4;
}

// --------------------------------------------------------- GraphConfiguration

int GraphConfiguration::LoadFromJSON(const json_t* o)
{
    // The results of these reads are not checked: a missing member is no error, and 0 is returned
    // in any case.
    DJSON_GetDouble(o, "YL_Min", &YL_Min);
    DJSON_GetDouble(o, "YL_Max", &YL_Max);
    DJSON_GetInteger(o, "YL_Units", &YL_Units);
    DJSON_GetInteger(o, "YL_ScaleType", &YL_ScaleType);
    DJSON_GetDouble(o, "YR_Min", &YR_Min);
    DJSON_GetDouble(o, "YR_Max", &YR_Max);
    DJSON_GetInteger(o, "YR_Units", &YR_Units);
    DJSON_GetInteger(o, "YR_ScaleType", &YR_ScaleType);
    DJSON_GetInteger(o, "Y_Divs", &Y_Divs);
    DJSON_GetDouble(o, "X_Min", &X_Min);
    DJSON_GetDouble(o, "X_Max", &X_Max);
    DJSON_GetInteger(o, "X_Units", &X_Units);
    DJSON_GetInteger(o, "X_ScaleType", &X_ScaleType);
    DJSON_GetInteger(o, "X_Divs", &X_Divs);
    DJSON_GetInteger(o, "MinMarker", &MinMarker);
    DJSON_GetInteger(o, "MaxMarker", &MaxMarker);
    return 0;
}

int GraphConfiguration::ToJSON_String(std::string* text) const
{
    DJsonEncoderString e;
    e.Add_Double("YL_Min", YL_Min, "%.2f");
    e.Add_Double("YL_Max", YL_Max, "%.2f");
    e.Add_Int("YL_Units", YL_Units);
    e.Add_Int("YL_ScaleType", YL_ScaleType);
    e.Add_Double("YR_Min", YR_Min, "%.2f");
    e.Add_Double("YR_Max", YR_Max, "%.2f");
    e.Add_Int("YR_Units", YR_Units);
    e.Add_Int("YR_ScaleType", YR_ScaleType);
    e.Add_Int("Y_Divs", Y_Divs);
    e.Add_Double("X_Min", X_Min, "%.2f");
    e.Add_Double("X_Max", X_Max, "%.2f");
    e.Add_Int("X_Units", X_Units);
    e.Add_Int("X_ScaleType", X_ScaleType);
    e.Add_Int("X_Divs", X_Divs);
    e.Add_Int("MinMarker", MinMarker);
    e.Add_Int("MaxMarker", MaxMarker);
    int error = 0;
    *text = e.GetJSON(&error);
    return error;
}

// Prints the object as one compact trace line and changes no member. The text from json_dumps
// belongs to the caller and is freed here; a failed dump prints as empty.
int GraphConfiguration::LoadJSONString(const json_t* object) const
{
    char* text = json_dumps(object, JSON_COMPACT | JSON_REAL_PRECISION(8));
    std::printf("GC = %s\n", text ? text : "");
    free(text);
    return 0;
}

// ---------------------------------------------------------------------- Graph

Graph::~Graph()
{
    // Only parts made by Initialize are deleted. With Owner 0, parts assigned from outside remain
    // their owner's to delete.
    if (Owner == 1) {
        delete Config;
        delete Data;
        delete Setup;
    }
}

// Replaces all three parts with new ones and takes ownership. Pointers to parts it owned before
// become invalid; parts it did not own are only let go, not deleted.
int Graph::Initialize()
{
    if (Owner == 1) {
        delete Config;
        delete Data;
        delete Setup;
    }
    Config = new GraphConfiguration;
    Data = new GraphData_X_3Y;
    Setup = new MeasurementSetup;
    Owner = 1;
    return 0;
}

int Graph::FromJSON_String(const std::string& text)
{
    json_error_t error;
    json_t* root = json_loadb(text.data(), text.size(), 0, &error);
    std::printf("%s\n", root ? "" : error.text);
    // Valid JSON whose root is an array is refused too, and its root still has to be released.
    if (!root || !json_is_object(root)) {
        std::printf("Error: Graph::FromJSON_String(...): Getting Root\n");
        if (root)
            json_decref(root);
        return -1;
    }
    // One absent part is enough to have all three made anew; otherwise the document is read into
    // the existing objects.
    if (!Config || !Data || !Setup)
        Initialize();
    // The loop runs once, so that a break reaches the shared json_decref. Parts are read in a
    // fixed order and the first missing one ends the reading: without GraphData, Config is new
    // while Data and Setup keep what they had. The parts' own return codes are not passed on.
    do {
        json_t* part = json_object_get(root, "GraphConfig");
        if (!part) {
            std::printf("Error: Graph::FromJSON_String(...): Getting GraphConfig\n");
            break;
        }
        Config->LoadFromJSON(part);
        part = json_object_get(root, "GraphData");
        if (!part) {
            std::printf("Error: Graph::FromJSON_String(...): Getting GraphData\n");
            break;
        }
        Data->FromJson(part);
        part = json_object_get(root, "MeasSetup");
        if (!part) {
            std::printf("Error: Graph::FromJSON_String(...): Getting MeasSetup\n");
            break;
        }
        Setup->FromJson(part);
    } while (false);
    json_decref(root);
    return 0;
}

// An absent part is written as an empty object. Read back, an empty GraphData clears the list,
// since its DataType is missing.
int Graph::ToJSON_String(std::string* text) const
{
    std::string config = "{}", data = "{}", setup = "{}";
    if (Config)
        Config->ToJSON_String(&config);
    if (Data)
        Data->ToJSON_String(&data);
    if (Setup)
        Setup->ToJSON_String(&setup);
    DJsonEncoderString e;
    e.Add_JSON("GraphConfig", config);
    e.Add_JSON("GraphData", data);
    e.Add_JSON("MeasSetup", setup);
    int error = 0;
    *text = e.GetJSON(&error);
    return error;
}

int REMREP_LoadGraphJSON_FromFile(const std::string& path, std::string* text)
{
    std::string contents;
    if (platform::readRegularFile(path, kGraphFileLimit, contents) != 0) {
        std::printf("REMREP_LoadGraphJSON_FromFile(): Error opening file \"%s\"\n", path.c_str());
        return -1;
    }
    // Either character ends the line, so "{}\r\n" gives "{}". A document spread over several lines
    // would be cut after its first.
    const size_t end = contents.find_first_of("\r\n");
    *text = end == std::string::npos ? contents : contents.substr(0, end);
    return 0;
}
