// The graph document exchanged with a remote client: the axis configuration,
// up to three curves over one X axis, and the measurement set-up the graph was
// taken with. Graph files hold one document on their first line.
#pragma once

#include <jansson.h>

#include <memory>
#include <string>
#include <vector>

class MeasurementSetup;

class DataPoint_X_3Y {
public:
    virtual ~DataPoint_X_3Y() = default;

    int P = 0;   // position in its list
    int T = 0;   // 1 a point, 2 a gap, 0 an emptied slot
    int YS = 0;  // how many of Y1 to Y3 the point carries
    double X = 0.0;
    double Y1 = 0.0;
    double Y2 = 0.0;
    double Y3 = 0.0;
};

class GraphData_X_3Y {
public:
    enum { MaxPoints = 10000 };

    GraphData_X_3Y();
    virtual ~GraphData_X_3Y() = default;

    std::string Name;
    int NumberOfPoints = 0;
    int NumberOfYs = 1;
    // The slots live on the heap: a list is far too large for a thread's stack.
    std::vector<DataPoint_X_3Y> Data;

    void Clear();
    int AppendDataPoint1(double x, double y1);
    int AppendDataPoint2(double x, double y1, double y2);
    int AppendDataPoint(const DataPoint_X_3Y& point);
    int AppendGap();

    int ToJson(std::string* text) const;
    int ToJSON_String(std::string* text) const;
    // 0, or -2 .. -5 for a missing "DataType", "Name", "NumberOfYs" or
    // "NumberOfPoints"; the string form returns -1 when the text is not JSON.
    int FromJson(const json_t* object);
    int FromJson(const std::string& text);

    int GetMinMax(int which, double* min, double* xAtMin, double* max, double* xAtMax) const;

private:
    int NextSlot();
};

class GraphConfiguration {
public:
    virtual ~GraphConfiguration() = default;

    double YL_Min = 0.0;
    double YL_Max = 0.0;
    int YL_Units = 0;
    int YL_ScaleType = 0;
    double YR_Min = 0.0;
    double YR_Max = 0.0;
    int YR_Units = 0;
    int YR_ScaleType = 0;
    int Y_Divs = 0;
    double X_Min = 0.0;
    double X_Max = 0.0;
    int X_Units = 0;
    int X_ScaleType = 0;
    int X_Divs = 0;
    int MinMarker = 0;
    int MaxMarker = 0;

    int LoadFromJSON(const json_t* object);
    int ToJSON_String(std::string* text) const;
    int LoadJSONString(const json_t* object) const;
};

class Graph {
public:
    Graph() = default;
    virtual ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    GraphConfiguration* Config = nullptr;
    GraphData_X_3Y* Data = nullptr;
    MeasurementSetup* Setup = nullptr;
    int Owner = 0;

    int Initialize();
    // -1 when the text is not JSON, else 0 (missing parts are printed).
    int FromJSON_String(const std::string& text);
    int ToJSON_String(std::string* text) const;
};

// Reads the first line of a graph file (a device path) without its line end.
// Only a regular file of at most 1 MB is read; 0, or -1 with a trace line.
int REMREP_LoadGraphJSON_FromFile(const std::string& path, std::string* text);
