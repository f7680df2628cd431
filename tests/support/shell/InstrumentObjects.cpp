/*
 * Builds the devices and screens a model test needs and lends them to the program through global
 * pointers, while the unique_ptr members keep ownership. Construction runs devices, device
 * globals, screens, screen globals; destruction first drains the hardware queue, then nulls the
 * globals. Two instances must not overlap, since they share one set of globals and the first to go
 * nulls them for both.
 */
#include "InstrumentObjects.h"

#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "instrument/Hardware.h"
#include "shell/ModelSpecific_V3.h"
#include "foundation/Receiver.h"
#include "foundation/VSWR.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "foundation/PimTestPoint.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "core/Global.h"

InstrumentObjects::InstrumentObjects()
    : hardware(new Hardware), generator(new Generator), receiver(new Receiver), vswr(new VSWR),
      testPoint(new PimTestPoint)
{
    // The devices first: the screens reach them from their constructors.
    Gp_Hardware = hardware.get();
    Gp_Generator = generator.get();
    Gp_Receiver = receiver.get();
    Gp_VSWR = vswr.get();
    Gp_LastPIMTestPoint = testPoint.get();
    sweep.reset(new PIMSweep2_Form(nullptr, "PIM Sweep"));
    dasTx.reset(new DAS_Tx_Form(nullptr, "DAS Tx"));
    dasRx.reset(new DAS_Rx_Form(nullptr, "DAS Rx"));
    dtx.reset(new DTX_Form(nullptr, "DTX"));
    cableLoss.reset(new CLoss_Form(nullptr, "CLoss"));
    oldDtp.reset(new PIMvsDistance_Form(nullptr, "PIM vs Distance"));
    oldDtf.reset(new RLossVsDistance_Form(nullptr, "RLoss vs Distance"));
    // Published only once all seven are built, so a screen's constructor can't reach its siblings
    // of this set through these globals.
    Gp_PIMSweep2_Form = sweep.get();
    Gp_DAS_Tx_Form = dasTx.get();
    Gp_DAS_Rx_Form = dasRx.get();
    Gp_DTX_Form = dtx.get();
    Gp_CLoss_Form = cableLoss.get();
    Gp_PIMvsDistance_Form = oldDtp.get();
    Gp_RLossVsDistance_Form = oldDtf.get();
    MODSPC_SetupFileExt.clear();
}

InstrumentObjects::~InstrumentObjects()
{
    // Jobs still queued use these devices and screens.
    HardwareQueue::Instance().WaitForAll();
    // The members are freed after this body, in reverse order of declaration: screens first, then
    // the test point and devices. By then no global points at them.
    Gp_Hardware = nullptr;
    Gp_Generator = nullptr;
    Gp_Receiver = nullptr;
    Gp_VSWR = nullptr;
    Gp_LastPIMTestPoint = nullptr;
    Gp_PIMSweep2_Form = nullptr;
    Gp_DAS_Tx_Form = nullptr;
    Gp_DAS_Rx_Form = nullptr;
    Gp_DTX_Form = nullptr;
    Gp_CLoss_Form = nullptr;
    Gp_PIMvsDistance_Form = nullptr;
    Gp_RLossVsDistance_Form = nullptr;
    MODSPC_SetupFileExt.clear();
}

int InstrumentObjects::Load(int hardwareId)
{
    // Must precede the call, which takes no ID argument.
    hardware->HardwareID = hardwareId;
    return MODSPC_LoadModelInfo();
}
