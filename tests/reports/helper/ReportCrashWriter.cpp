// Records tests into a report in a loop until it is killed: the killed-writer
// test's helper. Usage: report_crash_writer REPORT IDS_FILE
//   REPORT    device path of a report with site information and a sector
//   IDS_FILE  host path; the label of each test (its TestPoint,
//             "<pid>-<n>") is appended as a line once its recording returned 0
// Every third recording is a PIM & return-loss reading, the others
// interference sweeps with a graph of about 20 KB.
#include "platform/DevicePath.h"
#include "platform/Startup.h"
#include "reports/SQLReport.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    platform::initProcess();
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s REPORT IDS_FILE\n", argv[0]);
        return 2;
    }
    SQLREP_ImageLoadDir = "/pim/reports/temp";
    SQLREP_ImageSaveDir = "/pim/reports/temp";
    if (SQLREP_OpenReportToContinue(argv[1]) != 0 || SQLREP_CurrentSectorIndex == 0)
        return 3;
    const int ids = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (ids < 0)
        return 4;
    std::string graph(20000, '\0');
    for (size_t i = 0; i < graph.size(); ++i)
        graph[i] = char(i * 7);
    for (int n = 1;; ++n) {
        char label[32];
        std::snprintf(label, sizeof label, "%d-%d", int(::getpid()), n);
        int rc;
        if (n % 3 == 0) {
            if (SQLREP_PRL_NeedNewTestInfo == 1) {
                _PIM_RLoss_ setup{};
                setup.F1 = 1930.0;
                setup.IM = 3;
                if (SQLREP_Add_PIM_RLoss(&setup) != 0)
                    return 5;
            }
            _PIM_RLOSS_POINT point{};
            std::strcpy(point.TestPoint, label);
            point.PIM = -120.0 - n % 10;
            rc = SQLREP_Add_PIM_RLoss_Point(&point);
        } else {
            char name[64];
            std::snprintf(name, sizeof name, "crash%s.png", label);
            FILE* f = std::fopen(platform::devicePath(std::string("/pim/reports/temp/") + name).c_str(), "wb");
            if (!f)
                return 6;
            std::fwrite(graph.data(), 1, graph.size(), f);
            std::fclose(f);
            _RSSIvsFreq_ sweep{};
            std::strcpy(sweep.TestPoint, label);
            std::strcpy(sweep.GraphFileName, name);
            sweep.MaxRSSI = -90.0 - n % 10;
            rc = SQLREP_Add_RSSIvsFreq(&sweep);
        }
        if (rc != 0)
            return 7;
        const std::string line = std::string(label) + "\n";
        if (::write(ids, line.data(), line.size()) != ssize_t(line.size()))
            return 8;
    }
}
