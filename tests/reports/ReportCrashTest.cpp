// A writer killed in the middle of recording leaves a report that opens
// whole: every test it reported is there with its TestList row and graph.
#include "ReportFixture.h"
#include "platform/Process.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace {

std::vector<std::string> ReportedLabels(const std::string& file)
{
    std::vector<std::string> labels;
    std::ifstream in(file);
    std::string label;
    while (in >> label)
        labels.push_back(label);
    return labels;
}

}  // namespace

TEST_F(ReportTest, AKilledWriterLeavesEveryReportedTestWhole)
{
    EnterSite();
    AddSector("A");
    std::filesystem::create_symlink(REPORT_CRASH_WRITER, host("/pim/bin/report_crash_writer"));
    const std::string idsFile = root.path() + "/ids.txt";

    const int waits[] = {0, 7, 30, 90, 160};
    size_t reported = 0;
    size_t killed = 0;
    for (int wait : waits) {
        SCOPED_TRACE(wait);
        const pid_t pid = platform::startProcess("/pim/bin/report_crash_writer",
                                                 {"report_crash_writer", kActive, idsFile});
        ASSERT_GT(pid, 0);
        // Kill it a while after its first recording of this run.
        const size_t before = ReportedLabels(idsFile).size();
        for (int i = 0; i < 1000 && ReportedLabels(idsFile).size() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        ::kill(pid, SIGKILL);
        ++killed;
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);

        // Start-up's view: the committed header, whatever the writer left.
        int blank = -1;
        ASSERT_EQ(SQLREP_Is_Blank(kActive, &blank), 0);
        EXPECT_EQ(blank, 0);
        ASSERT_EQ(SQLREP_OpenReportToContinue(kActive), 0);

        Look look(host());
        EXPECT_EQ(look.one("PRAGMA integrity_check"), "ok");
        const std::vector<std::string> ids = ReportedLabels(idsFile);
        EXPECT_GE(ids.size(), reported);
        reported = ids.size();
        std::set<std::string> labels;
        for (const auto& row : look.rows("SELECT r.TestPoint FROM RSSIvsFreq r JOIN TestList t ON "
                                         "t.TestType = 'RSSIvsFreq' AND t.TestIndex = r.ID WHERE "
                                         "length(r.Graph) = 20000 UNION ALL SELECT p.TestPoint FROM "
                                         "PIM_RLoss_Point p JOIN TestList t ON t.TestType = "
                                         "'PIM_RLoss_Point' AND t.TestIndex = p.ID"))
            labels.insert(row);
        for (const auto& id : ids)
            EXPECT_EQ(labels.count(id), 1u) << "test " << id;
        // No test row without its TestList row; each killed writer may have
        // committed one recording it did not live to report.
        EXPECT_EQ(look.count("RSSIvsFreq") + look.count("PIM_RLoss_Point"), int(labels.size()));
        EXPECT_LE(labels.size(), ids.size() + killed);
        EXPECT_EQ(look.count("SiteRepInfo"), 1);
    }
    EXPECT_GT(reported, 0u);
}
