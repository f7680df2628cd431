// Rendering a graph into a uniquely named PNG for a report row.
#pragma once

#include <string>

class DGraph;

class SQLREP_QT_Interface {
public:
    SQLREP_QT_Interface() = default;
    ~SQLREP_QT_Interface() = default;

    // Paints the graph with the report colour scheme into the device folder
    // (ending in "/") under a new name: the report clock in microseconds
    // since 1970 followed by ".png", larger than every name given before in
    // this process. The name (without folder) goes into nameOut (at least 260
    // bytes). Returns 0, or -1 (and an empty name) when there is no graph or
    // the file could not be written.
    static int SQLREP_QT_SaveGraph(DGraph* graph, const char* folder, char* nameOut);
};
