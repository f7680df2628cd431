// The set-up columns that the PIM records share (the live and vs-time set-up
// rows, the older PIMvsTime row): tones, IM product, power and limits of the
// test point, and whether the model reports return loss.
#pragma once

#include "foundation/PimTestPoint.h"

template <typename Record>
void PIMREC_FillSetUp(Record* record, const PimTestPoint& t, int haveVSWR)
{
    record->F1 = t.F1;
    record->F2 = t.F2;
    record->FIM = t.IMFrequency;
    record->IM = t.IM;
    record->PowerLevel = t.TargetTxPower;
    record->MaxIMPass = t.PassIMLevel;
    record->MaxIMMarg = t.MargIMLevel;
    record->HaveVSWR = haveVSWR;
}
