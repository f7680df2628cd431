// Every radio button and check box of the instrument's forms takes a tap
// anywhere in its place.
#include "TouchButtons.h"

#include "instrument/frm_ConfigMeter.h"
#include "instrument/frm_Graph.h"
#include "instrument/frm_Hardware.h"

#include <gtest/gtest.h>

TEST(TouchButtons, InstrumentForms)
{
    frm_ConfigMeter meter;
    frm_Graph graph;
    frm_Hardware hardware;
    for (const QWidget* form : {static_cast<QWidget*>(&meter), static_cast<QWidget*>(&graph),
                                static_cast<QWidget*>(&hardware)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        expectTouchButtons(*form);
    }
}
