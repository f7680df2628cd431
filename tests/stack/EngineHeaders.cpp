// Compiled against Qt Core alone (no Gui, no Widgets include path): a
// measurement engine that reached for a widget or a painting type would
// fail to build here. scripts/check-stack.py takes its list of engine
// sources from the includes below (each header with its .cpp): a new engine
// file is one line here.
#include "foundation/StepRunner.h"
#include "measure/distance/Cable.h"
#include "measure/distance/DJSON.h"
#include "measure/distance/DTX_Engine.h"
#include "measure/distance/DTP_CalFile.h"
#include "measure/distance/DistanceEngine.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/FixRLL_BandSwitch.h"
#include "measure/distance/FreqToTime_V3.h"
#include "measure/distance/ParsCSV.h"
#include "measure/distance/SavedSamples.h"
#include "measure/distance/QelFFTW.h"
#include "measure/distance/VNA.h"
#include "measure/pim/LivePimEngine.h"
#include "measure/pim/PIMvsTimeEngine.h"
#include "measure/pim/PimSetUpRecord.h"
#include "measure/sweep/DasCapture.h"
#include "measure/sweep/DasTone.h"
#include "measure/sweep/PIMSweepEngine.h"
#include "measure/sweep/RxInterferenceSweep.h"
#include "foundation/MeasurementEngine.h"
