// Installs the report generator of this build into a test root as
// "/pim/bin/RepGen" and "/pim/bin/PDFRep", as the demo root does.
#pragma once

#include "TestRoot.h"

void installRepGen(const TestRoot& root);
