/*
 * Runs the PDF converter and waits for it; the limit is read at each run, so a changed
 * RPT_PDFRepLimitMs holds from the next run on.
 */
#include "reports/ReportPrograms.h"

#include "platform/Process.h"

#include <cstdio>

const char* const RPT_PDFRep = "/pim/bin/PDFRep";

int RPT_PDFRepLimitMs = RPT_PDFRepDefaultLimitMs;

int RPT_RunPDFRep(const std::vector<std::string>& args)
{
    const int r = platform::runProcessWithin(RPT_PDFRep, args, RPT_PDFRepLimitMs);
    if (r == platform::PROCESS_TIMED_OUT)
        std::printf("RPT_RunPDFRep(): %s stopped after %d ms\n", RPT_PDFRep, RPT_PDFRepLimitMs);
    return r;
}
