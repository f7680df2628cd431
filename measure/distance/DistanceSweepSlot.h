// The distance screens' side of the instrument's one measurement slot
// (foundation/MeasurementSlot.h): the older distance screens and the
// cable-loss screen claim it around their sweeps, and the distance screen
// asks who holds it for its "Busy" box. Safe from any thread.
#pragma once

#include "foundation/MeasurementSlot.h"

enum class DistanceSweepOwner { None = 0, Local = 1, Remote = 2 };

// Takes the slot for a distance sweep of `who` (Local or Remote). False,
// changing nothing, while any measurement holds it.
bool DTX_ClaimSweep(DistanceSweepOwner who);

// Gives the slot back; harmless when it is free.
void DTX_ReleaseSweep();

// Who holds the slot now: None, or the origin of the run that holds it.
DistanceSweepOwner DTX_SweepOwner();

// Holds the slot for a scope: claimed() tells whether it was taken; the
// destructor releases only what it took.
class DistanceSweepClaim {
public:
    explicit DistanceSweepClaim(DistanceSweepOwner who, MeasurementKind kind = MeasurementKind::Distance);
    ~DistanceSweepClaim();
    DistanceSweepClaim(const DistanceSweepClaim&) = delete;
    DistanceSweepClaim& operator=(const DistanceSweepClaim&) = delete;
    bool claimed() const { return m_hold != 0; }
private:
    MeasurementSlot::Hold m_hold;
};
