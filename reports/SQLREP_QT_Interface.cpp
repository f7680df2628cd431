/*
 * Names each graph picture after the report clock in microseconds, has the graph paint itself into
 * that file and hands back the bare name.
 */
#include "reports/SQLREP_QT_Interface.h"
#include "reports/ReportClock.h"
#include "reports/SQLRepColumns.h"
#include "toolkit/DGraph.h"

#include <cstdio>
#include <mutex>

int SQLREP_QT_Interface::SQLREP_QT_SaveGraph(DGraph* graph, const char* folder, char* nameOut)
{
    static std::mutex lastLock;
    static long long last = 0;
    if (!graph || !folder || !nameOut) {
        std::printf("SQLREP_QT_Interface::SQLREP_QT_SaveGraph(...): Error, no graph\n");
        return -1;
    }
    const struct timeval now = REPORT_Now();
    long long micros = (long long)now.tv_sec * 1000000LL + now.tv_usec;
    {
        // Two renderings within one microsecond still get their own names.
        std::lock_guard<std::mutex> g(lastLock);
        // This also covers a clock that was set back: with last = 5000 and a reading of 4200 the
        // name becomes 5001.png, so no earlier picture is overwritten.
        if (micros <= last)
            micros = last + 1;
        // Stored before painting, so a failed rendering still uses up its number.
        last = micros;
    }
    const std::string name = std::to_string(micros) + ".png";
    if (graph->Paint(QString::fromStdString(std::string(folder) + name), 1, 0, 1) != 0) {
        std::printf("SQLREP_QT_Interface::SQLREP_QT_SaveGraph(...): Error, cannot write %s%s\n", folder, name.c_str());
        nameOut[0] = '\0';
        return -1;
    }
    SQLCOL_CopyText(nameOut, 260, name.c_str(), name.size());
    return 0;
}
