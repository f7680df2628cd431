// The native report container: writes whole native and HTML reports and
// keeps the report folders. Start-up creates the one instance, Gp_Report.
#pragma once

class Report_rpt {
public:
    Report_rpt() = default;
    virtual ~Report_rpt() = default;
};
