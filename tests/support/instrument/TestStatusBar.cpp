/*
 * Sets up the global pointers before the bar is built and takes them down in reverse. They point
 * at this object's own members, so nothing may use them once it is gone.
 */
#include "TestStatusBar.h"

#include "foundation/Status.h"

#include "core/Global.h"
#include "toolkit/Artwork.h"
#include "instrument/IconBar.h"
#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

void installIconImages(const TestRoot& root)
{
    // A failed ASSERT leaves only this function; the constructor goes on and builds the bar.
    ASSERT_EQ(ART_WriteIconFiles(root.host("/pim/img")), 0);
}

TestStatusBar::TestStatusBar(const TestRoot& root, int paTempMonitor)
{
    installIconImages(root);
    hardware.PATempMonitor = paTempMonitor;
    Gp_Hardware = &hardware;
    Gp_LastPIMTestPoint = &testPoint;
    MSGBOX_CreateSharedBoxes();
    bar = new IconBar(nullptr, "Icon Bar");
    Gp_IconBar = bar;
}

TestStatusBar::~TestStatusBar()
{
    STATUS_WaitForPoll();  // no poll of this test reaches the next one's simulator
    Gp_IconBar = nullptr;
    delete bar;
    Gp_LastPIMTestPoint = nullptr;
    Gp_Hardware = nullptr;
}
