// The outside programs that make report documents are waited for on the
// caller's thread, each for a limited time. The report generator's runs are
// in reportui/ReportUi.h; the PDF converter "/pim/bin/PDFRep", which turns a
// native report text into PDF, is run from here.
#pragma once

#include <string>
#include <vector>

// How long the instrument waits for a program that makes report documents:
// a run past it is stopped and counts as failed.
constexpr int RPT_ReportProgramLimitMs = 120000;

extern const char* const RPT_PDFRep;  // "/pim/bin/PDFRep"

// The PDF converter's limit. Tests may lower it.
constexpr int RPT_PDFRepDefaultLimitMs = RPT_ReportProgramLimitMs;
extern int RPT_PDFRepLimitMs;
// Runs the PDF converter with args (argv[0] first) within RPT_PDFRepLimitMs.
// Returns its exit status, -1 when it could not start, PROCESS_TIMED_OUT
// (platform/Process.h) when it was stopped.
int RPT_RunPDFRep(const std::vector<std::string>& args);
