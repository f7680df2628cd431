/*
 * Points both generator names in a test root at one built executable.
 */
#include "RepGenInstall.h"

#include <filesystem>
#include <gtest/gtest.h>

void installRepGen(const TestRoot& root)
{
#ifdef KIVARO_REPGEN_PATH
    namespace fs = std::filesystem;
    fs::create_directories(root.host("/pim/bin"));
    for (const char* name : {"/pim/bin/RepGen", "/pim/bin/PDFRep"}) {
        std::error_code ec;
        // create_symlink throws when the name exists, so an earlier entry goes first.
        fs::remove(root.host(name), ec);
        fs::create_symlink(KIVARO_REPGEN_PATH, root.host(name));
    }
#else
    ADD_FAILURE() << "this build has no report generator";
#endif
}
