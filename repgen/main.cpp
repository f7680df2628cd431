// repgen: the report generator.
//   RepGen REPORT OUTDIR/ BASE OPTION...   options -H, -HR (HTML), -P (HTML and PDF)
//   PDFRep IN.native OUT.pdf               (when called by that name)
// Paths are device paths, mapped under $KIVARO_ROOT. Exit status: 0 when
// everything was written, 1 when the input cannot be read or an output cannot
// be written, 2 for a bad or missing argument.
#include "platform/DevicePath.h"
#include "platform/Startup.h"
#include "repgen/NativePdf.h"
#include "repgen/ReportDocument.h"
#include "repgen/ReportReader.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

int usage(const char* message)
{
    std::fprintf(stderr,
                 "repgen: %s\n"
                 "usage: RepGen REPORT OUTDIR/ BASE -H|-HR|-P...\n"
                 "       PDFRep IN.native OUT.pdf\n",
                 message);
    return 2;
}

QString host(const std::string& devicePath) { return QString::fromStdString(platform::devicePath(devicePath)); }

int fail(const QString& what)
{
    std::fprintf(stderr, "repgen: %s\n", qPrintable(what));
    return 1;
}

// A base name: not empty, no folder part.
bool bareName(const std::string& s) { return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos; }

int pdfRep(int argc, char** argv)
{
    if (argc != 3)
        return usage("PDFRep takes two arguments");
    QString error;
    if (!NPDF_Convert(host(argv[1]), host(argv[2]), &error))
        return fail(error);
    return 0;
}

int repGen(int argc, char** argv)
{
    if (argc < 5)
        return usage("missing arguments");
    const std::string report = argv[1], folder = argv[2], base = argv[3];
    if (report.empty())
        return usage("empty report path");
    if (folder.empty() || folder.back() != '/')
        return usage("the output folder must end in \"/\"");
    if (!bareName(base))
        return usage("the base name must be a bare file name");
    bool pdf = false;
    for (int i = 4; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-P"))
            pdf = true;
        else if (std::strcmp(argv[i], "-H") != 0 && std::strcmp(argv[i], "-HR") != 0)
            return usage((std::string("unknown option ") + argv[i]).c_str());
    }
    // Reading a report and building its document take some twenty times the
    // file's size in small blocks of memory, and each page of it costs a
    // fault when first written. Sixteen times is faulted in ahead by a thread
    // of its own, and kept (not trimmed; large blocks come from it too).
    struct stat file;
    if (::stat(platform::devicePath(report).c_str(), &file) == 0 && file.st_size > 0) {
        const unsigned long heap = std::min<unsigned long>(16ul * static_cast<unsigned long>(file.st_size), 256ul << 20);
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(heap + (8ul << 20)));
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        platform::startHeapWarmUp(heap);
    }
    RG_Reader reader;
    RG_Report contents;
    QString error;
    if (!reader.open(platform::devicePath(report), &error) || !reader.read(&contents, &error))
        return fail(QString::fromStdString(report) + " is not a readable report: " + error);
    const QString b = QString::fromStdString(base);
    if (!RG_WriteDocument(RG_BuildDocument(contents, b, pdf), host(folder), b, pdf, &error))
        return fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* slash = std::strrchr(argv[0], '/');
    const char* name = slash ? slash + 1 : argv[0];
    const bool pdfRepCall = !std::strcmp(name, "PDFRep");
    // Only a PDF is drawn (fonts, pictures): the HTML alone needs no
    // graphics platform, whose start would cost more than a small report.
    bool draws = pdfRepCall;
    for (int i = 4; i < argc; ++i)
        draws = draws || !std::strcmp(argv[i], "-P");
    // Always drawn off-screen, whatever the caller's environment names: the
    // generator never opens a display of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (draws)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    return pdfRepCall ? pdfRep(argc, argv) : repGen(argc, argv);
}
