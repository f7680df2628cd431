// The status bar in widget tests. installIconImages() puts the status-bar
// pictures under "/pim/img" of a test root (as the demo root's img.sh does);
// TestStatusBar builds what the bar needs and then the bar itself as
// Gp_IconBar.
#pragma once

#include "TestRoot.h"
#include "instrument/Hardware.h"
#include "foundation/PimTestPoint.h"

class IconBar;

// Writes the pictures of "/pim/img" (ART_WriteIconFiles: the status-bar icons
// and the graph axis titles) into the root.
void installIconImages(const TestRoot& root);

// The pictures, a hardware identity as Gp_Hardware (PA temperature monitored
// when paTempMonitor is 1), a test point as Gp_LastPIMTestPoint, the shared
// message boxes, and the bar as
// Gp_IconBar. Create it after the TestRoot and any HwSim of the test: the
// bar's GPS reader runs until this object goes, and the environment must not
// change while it runs.
class TestStatusBar {
public:
    explicit TestStatusBar(const TestRoot& root, int paTempMonitor = 1);
    ~TestStatusBar();
    TestStatusBar(const TestStatusBar&) = delete;
    TestStatusBar& operator=(const TestStatusBar&) = delete;

    Hardware hardware;
    PimTestPoint testPoint;
    IconBar* bar;
};
