// The older distance screens and the cable-loss screen as their tests set
// them up: the simulated feed line, the devices, and the screen with the
// plan the model table gives it.
// Made before a test's SetUp, undone after its TearDown.
#pragma once

#include "FeedLine.h"
#include "HwSim.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "toolkit/Artwork.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <memory>

namespace olddist {

// After a distance screen's test: the jobs handed to the hardware queue (a
// failed sweep's switch-off among them) use the generator and receiver, so
// they go first; then the devices and the distance sweep's slot.
inline void releaseDevices()
{
    HardwareQueue::Instance().WaitForAll();
    Gp_Generator = nullptr;
    Gp_Receiver = nullptr;
    DTX_ReleaseSweep();
}

// Return loss against distance with the plan of hardware ID 308 (121
// points from the set-up dialog) on a line with a 12 dB fault at 37 m; the
// scenario's model 308 reports reflections with the phase sign this
// screen's negated storage expects.
struct RLossVsDistanceRig {
    static constexpr double ReflectorM = feedline::ReflectorM, ReflectorRL = feedline::ReflectorRL,
                            LossPer100m = feedline::LossPer100m;

    RLossVsDistanceRig()
    {
        bar = std::make_unique<TestStatusBar>(root, 0);
        Gp_Generator = &generator;
        Gp_Receiver = &receiver;
        receiver.NumberOfBands = 1;
        receiver.BandMinFreq[0] = 703.0;
        receiver.BandMaxFreq[0] = 748.0;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        STATUS_PAsTempShutDown_Alarm = false;
        screen = std::make_unique<RLossVsDistance_Form>(nullptr, "RLoss vs Distance", Qt::Window);
        RLossVsDistance_Form& s = *screen;
        s.DTF_Tone = 2;
        s.DTF_TxPower = 40.0;
        s.AntennaDistance = 100.0;
        s.MaxDistance = 330.0;
        s.RxBandMinFreq = 703.0;
        s.RxBandMaxFreq = 748.0;
        s.MinRxFreqStep = 0.2;
        s.RxFreqStepIncrement = 0.2;
        s.RxFreqStep = 0.2;
        s.NumberOfFreqPoints = 121;
        s.CableVelocity = 0.88;
        s.CableLoss = LossPer100m * 0.3048;  // per 100 ft
    }
    ~RLossVsDistanceRig()
    {
        if (screen && screen->isVisible())
            screen->Exit();
        screen.reset();
        releaseDevices();
    }

    TestRoot root;
    HwSim sim{R"({"cable": {"model": 308, "velocity": 0.88, "loss_db_per_100m": 5,
                            "reflectors": [{"distance_m": 37, "return_loss_db": 12}]}})"};
    std::unique_ptr<TestStatusBar> bar;
    Generator generator;
    Receiver receiver;
    std::unique_ptr<RLossVsDistance_Form> screen;
};

// PIM against distance with the plan of hardware ID 301 on a feed line whose
// PIM phase climbs with frequency (the sign the screen stores as read), a
// PIM source at 40 m; the port on the PIM standard.
struct PimVsDistanceRig {
    // The rule of hardware ID 301: the receive frequency climbs, tone 1
    // mirrors it about the fixed tone.
    static int Rule301(int i, double* rx, double* tx, double start, double step, double fixedTx)
    {
        *rx = start + i * step;
        *tx = 2 * fixedTx - *rx;
        return 0;
    }

    PimVsDistanceRig()
    {
        EXPECT_EQ(ART_WriteIconFiles(root.host("/pim/img")), 0);
        Gp_Generator = &gen;
        Gp_Receiver = &rx;
        point.TargetTxPower = 43.0;
        point.Units = 1;
        point.IM = 3;
        point.PassIMLevel = -97.0;
        point.MargIMLevel = -77.0;
        Gp_LastPIMTestPoint = &point;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        PIMvsDistance_Form::TxRxFreqRule = Rule301;
        f = std::make_unique<PIMvsDistance_Form>(nullptr, "PIM vs Distance");
        f->AntennaDistance = 100.0;
        f->MaxDistance = 330.0;
        f->RxBandMinFreq = 698.0;
        f->RxBandMaxFreq = 720.4;
        f->MinRxFreqStep = 0.2;
        f->RxFreqStepIncrement = 0.2;
        f->RxFreqStep = 0.2;
        f->FixedTone = 2;
        f->SweptTone = 1;
        f->FixedToneFreq = 733.0;
        f->Metric = 1;
    }
    ~PimVsDistanceRig()
    {
        f.reset();
        // A failed sweep's switch-off may still be on the hardware queue,
        // and it uses the generator.
        HardwareQueue::Instance().WaitForAll();
        PIMvsDistance_Form::TxRxFreqRule = nullptr;
        Gp_Generator = nullptr;
        Gp_Receiver = nullptr;
        Gp_LastPIMTestPoint = nullptr;
        DTX_ReleaseSweep();
    }

    TestRoot root;
    HwSim sim{R"({"cable": {"model": 305, "velocity": 0.88, "port": "pimstd",
                            "pim_sources": [{"distance_m": 40, "level_dbm": -90}]}})"};
    Generator gen;
    Receiver rx;
    PimTestPoint point;
    std::unique_ptr<PIMvsDistance_Form> f;
};

// The cable-loss screen with the plan of hardware ID 301 (25 points from
// 698 MHz) on 50 m of cable with 8 dB per 100 m, ended by an open.
struct CableLossRig {
    CableLossRig()
    {
        bar = std::make_unique<TestStatusBar>(root, 0);
        bar->hardware.HardwareID = 301;
        Gp_Generator = &generator;
        Gp_Receiver = &receiver;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        build();
    }
    // The screen as start-up builds it (again, after a test has let it go).
    void build()
    {
        screen = std::make_unique<CLoss_Form>(nullptr, "CLoss", Qt::Window);
        screen->Tone = 2;
        screen->StartFreq = 698.0;
        screen->StopFreq = 722.0;
        screen->NumberOfPoints = 25;
        screen->Initialize();
    }
    ~CableLossRig()
    {
        if (screen && screen->isVisible())
            screen->btn_Exit_Clicked();
        screen.reset();
        releaseDevices();
    }

    TestRoot root;
    HwSim sim{R"({"cable": {"model": 301, "loss_db_per_100m": 8, "reflectors": [{"distance_m": 50, "return_loss_db": 0}]}})"};
    std::unique_ptr<TestStatusBar> bar;
    Generator generator;
    Receiver receiver;
    std::unique_ptr<CLoss_Form> screen;
};

}  // namespace olddist
