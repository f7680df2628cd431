// Every radio button and check box of the configuration dialogs and the IM
// selection dialogs takes a tap anywhere in its place.
#include "TouchButtons.h"

#include "measure/pim/frm_SelectIM.h"
#include "measure/pim/frm_SelectIMHL.h"
#include "shell/frm_DateTime.h"
#include "shell/frm_IPSettings.h"
#include "shell/frm_Units.h"

#include <gtest/gtest.h>

TEST(TouchButtons, ConfigurationAndIMSelectForms)
{
    frm_SelectIM oneSide;
    frm_SelectIMHL bothSides;
    frm_DateTime dateTime;
    frm_IPSettings network;
    frm_Units units;
    for (const QWidget* form : std::initializer_list<const QWidget*>{&oneSide, &bothSides, &dateTime, &network, &units}) {
        SCOPED_TRACE(form->objectName().toStdString());
        expectTouchButtons(*form);
    }
}
