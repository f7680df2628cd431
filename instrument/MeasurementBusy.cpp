/*
 * Words the "Busy" box from the state of the measurement slot. MEASBUSY_ShowBox uses a fixed
 * sentence without looking at the slot, while MEASBUSY_ShowHolderBox takes its text from the
 * origin and kind the slot reports at that moment.
 */
#include "instrument/MeasurementBusy.h"

#include "foundation/MeasurementSlot.h"
#include "toolkit/MessageBoxes.h"

namespace {

const char* const kRemoteSweep = "A remote sweep is running.";

// The measurement of a kind as the box names it.
const char* measurementOf(MeasurementKind kind)
{
    switch (kind) {
    case MeasurementKind::LivePim: return "live PIM measurement";
    case MeasurementKind::PimVsTime: return "PIM vs. Time test";
    case MeasurementKind::PimSweep: return "PIM sweep";
    case MeasurementKind::InterferenceSweep: return "interference sweep";
    case MeasurementKind::DasTx: return "DAS transmission";
    case MeasurementKind::DasRx: return "DAS capture";
    case MeasurementKind::Distance: return "distance sweep";
    case MeasurementKind::CableLoss: return "cable loss sweep";
    case MeasurementKind::Settings: return "settings change";
    // Leaves the switch for the general word below, so a slot that has become free by now still
    // gives a complete sentence.
    case MeasurementKind::None: break;
    }
    return "measurement";
}

}  // namespace

void MEASBUSY_ShowBox()
{
    MSGBOX_Tell(MsgBox::Warning, "Busy", kRemoteSweep);
}

QString MEASBUSY_HolderText()
{
    const bool remote = MeasurementSlot::Origin() == MeasurementOrigin::Remote;
    const MeasurementKind kind = MeasurementSlot::Holder();
    if (kind == MeasurementKind::Distance && remote)
        return kRemoteSweep;
    const QString what = measurementOf(kind);
    // "A remote " fits every kind, so it is tested first; of the local names only "interference
    // sweep" starts with an i and takes "An ".
    const QString article = remote ? "A remote " : what.startsWith('i') ? "An " : "A ";
    return article + what + " is running.";
}

void MEASBUSY_ShowHolderBox()
{
    MSGBOX_Tell(MsgBox::Warning, "Busy", MEASBUSY_HolderText());
}
