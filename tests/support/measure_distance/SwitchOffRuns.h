// How the distance runs end against the simulated hardware server: one body
// over the runs (the distance screen's halves and calibrations, the cable
// loss, the older distance-to-PIM screen) and the kinds of end. Whatever
// ended it, a run's end sends the off requests of the tones it may have left
// on (both tones at once), reads them back, tries again when they are not
// off, and only then is the flow over and the measurement slot free; when the
// switch-off cannot be confirmed, a box says the transmitter may still be on.
//
//   class CableLossEnds : public ::testing::TestWithParam<switchoff::Row> {};
//   TEST_P(CableLossEnds, X) { switchoff::check(*GetParam().make(), GetParam().end); }
//   INSTANTIATE_TEST_SUITE_P(Ends, CableLossEnds,
//                            ::testing::ValuesIn(switchoff::rows("CableLoss", switchoff::cableLoss, false)));
#pragma once

#include "HwSim.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace switchoff {

// A distance run as the cases drive it. Made and used on the test's thread.
class Run {
public:
    virtual ~Run() = default;
    virtual const HwSim& sim() const = 0;
    // Readies the screen: shown, calibrated where its run needs it, the port
    // on the line. Boxes are answered meanwhile.
    virtual void open() = 0;
    // Runs the measurement; returns once its flow is over.
    virtual void run() = 0;
    // The request of each point's reading.
    virtual std::string readingKey() const = 0;
    // The run switches both tones on, and every end switches them off;
    // otherwise only a failed reading's end does (a precaution).
    virtual bool transmits() const = 0;
    // The box that says so when a switch-off could not be confirmed after
    // readings that went through (no box of their own).
    virtual std::string offUnconfirmedText() const;
};

// The distance screen's runs (model 301 on the feed line).
std::unique_ptr<Run> dtxMeasure();    // distance to PIM measured
std::unique_ptr<Run> dtxReference();  // distance to PIM's calibration on the PIM standard
std::unique_ptr<Run> dtxStandards();  // distance to fault's calibration: load, open, short
// The cable-loss screen's measurement (model 301, calibrated).
std::unique_ptr<Run> cableLoss();
// The older distance-to-PIM screen's measurement (model 301's plan).
std::unique_ptr<Run> pimVsDistance();

enum class End {
    Normal,            // the run's own end
    HighPim,           // a reading above the limit (a run that transmits)
    Cancel,            // the progress box's Cancel
    OffRefusedOnce,    // each tone's off refused once
    OffRefusedAlways,  // tone 1's on/off requests refused from mid-run on
    Silent,            // every key silent from mid-run on (a short client limit)
};

// One row of a table: the run's name with the kind of end, how the run is
// made, the kind of end. rows() gives every kind of end a run has (HighPim
// only for one that transmits).
struct Row {
    std::string name;
    std::function<std::unique_ptr<Run>()> make;
    End end;
};
std::vector<Row> rows(const std::string& run, const std::function<std::unique_ptr<Run>()>& make, bool transmits);
void PrintTo(const Row& row, std::ostream* out);

// Opens the run, arranges the simulator for the end, runs it and checks how
// it ended (gtest expectations).
void check(Run& run, End end);

}  // namespace switchoff
