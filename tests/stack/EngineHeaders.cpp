// Compiled against Qt Core alone (no Gui, no Widgets include path): a
// measurement engine that reached for a widget or a painting type would
// fail to build here.
#include "foundation/StepRunner.h"
#include "measure/distance/DistanceEngine.h"
#include "measure/pim/LivePimEngine.h"
#include "measure/pim/PIMvsTimeEngine.h"
#include "measure/sweep/DasCapture.h"
#include "measure/sweep/DasTone.h"
#include "measure/sweep/PIMSweepEngine.h"
#include "measure/sweep/RxInterferenceSweep.h"
