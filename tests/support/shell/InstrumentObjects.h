// The device objects, the test point and the screens that the model table
// writes, created for one test and published through their Gp_ globals; the
// globals are cleared again when the object goes. Load(id) runs the model
// table for a hardware ID.
#pragma once

#include <memory>

class Hardware;
class Generator;
class Receiver;
class VSWR;
class PimTestPoint;
class PIMSweep2_Form;
class DAS_Tx_Form;
class DAS_Rx_Form;
class DTX_Form;
class CLoss_Form;
class PIMvsDistance_Form;
class RLossVsDistance_Form;

class InstrumentObjects {
public:
    InstrumentObjects();
    ~InstrumentObjects();
    InstrumentObjects(const InstrumentObjects&) = delete;
    InstrumentObjects& operator=(const InstrumentObjects&) = delete;

    // Sets the hardware ID and runs MODSPC_LoadModelInfo; returns its result.
    int Load(int hardwareId);

    std::unique_ptr<Hardware> hardware;
    std::unique_ptr<Generator> generator;
    std::unique_ptr<Receiver> receiver;
    std::unique_ptr<VSWR> vswr;
    std::unique_ptr<PimTestPoint> testPoint;
    std::unique_ptr<PIMSweep2_Form> sweep;
    std::unique_ptr<DAS_Tx_Form> dasTx;
    std::unique_ptr<DAS_Rx_Form> dasRx;
    std::unique_ptr<DTX_Form> dtx;
    std::unique_ptr<CLoss_Form> cableLoss;
    std::unique_ptr<PIMvsDistance_Form> oldDtp;
    std::unique_ptr<RLossVsDistance_Form> oldDtf;
};
