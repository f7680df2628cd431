// Shared pieces of the report-document tests: a fixed report clock, a test
// root with the report folders, and a small graph to render pictures from.
#pragma once

#include "TestRoot.h"
#include "reports/ReportClock.h"
#include "reports/ReportElement_rpt.h"
#include "toolkit/DGraph.h"
#include "toolkit/DTrace.h"

#include <QDateTime>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

// 5 January 2031, 09:04:07.250 local time.
inline QDateTime reportDocTime()
{
    return QDateTime(QDate(2031, 1, 5), QTime(9, 4, 7, 250));
}

// The picture name an element takes at that time: microseconds + ".png".
inline QString reportDocPicture()
{
    return QString::number(reportDocTime().toMSecsSinceEpoch() * 1000) + ".png";
}

class ReportDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const qint64 ms = reportDocTime().toMSecsSinceEpoch();
        REPORT_SetClock([ms] {
            struct timeval tv {};
            tv.tv_sec = ms / 1000;
            tv.tv_usec = (ms % 1000) * 1000;
            return tv;
        });
        ReportElement_rpt::ClearEmbeddedFileList();
        ReportElement_rpt::SetEmbeddedFilePath("/pim/reports/");
        std::filesystem::create_directories(root.host("/pim/reports/current"));
        graph.resize(400, 300);
        graph.SetXScale(0, 50);
        graph.SetYScale(1, -140, -60);
        graph.AddTrace(&trace, 1);
    }
    void TearDown() override
    {
        REPORT_SetClock({});
        ReportElement_rpt::ClearEmbeddedFileList();
        ReportElement_rpt::SetEmbeddedFilePath("/pim/reports/");
    }

    static void fill(DTrace& t, std::initializer_list<std::pair<double, double>> points)
    {
        t.clear();
        for (const auto& p : points)
            t.append(new DPoint(p.first, p.second));
    }

    // True when the device path holds a PNG picture.
    bool isPicture(const std::string& devicePath) const
    {
        QImage image;
        return image.load(QString::fromStdString(root.host(devicePath)), "PNG") && !image.isNull();
    }

    TestRoot root;
    DGraph graph;
    DTrace trace;
};
