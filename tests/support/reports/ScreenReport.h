// The active report as a screen test sees it: a fresh one to record into, and
// the rows of a query on the file.
#pragma once

#include <string>
#include <vector>

// Every row of sql on the report database at hostPath (opened read-only),
// each row's values as text ("NULL" for NULL) joined by "|". A file that
// cannot be opened or a query that cannot be prepared is a test failure.
std::vector<std::string> reportRows(const std::string& hostPath, const char* sql);

// Creates "/pim/reports/Active.report" as the active report with a current
// sector "Alpha" (feeder "1"); images go through "/pim/reports/temp".
void openActiveReport();
