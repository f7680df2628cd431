#include "instrument/MeasurementBusy.h"

#include "toolkit/MessageBoxes.h"

void MEASBUSY_ShowBox()
{
    MSGBOX_Tell(MsgBox::Warning, "Busy", "A remote sweep is running.");
}
