// Compiled against Qt Core alone (no Gui, no Widgets include path): a
// measurement engine that reached for a widget or a painting type would
// fail to build here.
#include "foundation/StepRunner.h"
