// The one distance sweep that may run at a time. The DTX screen's local
// sweeps, its SCPI steps and its remote worker, the cable-loss screen and the
// older distance screens all take this slot before the generator goes on and
// give it back when the sweep has ended (tones off). Safe from any thread.
#pragma once

enum class DistanceSweepOwner { None = 0, Local = 1, Remote = 2 };

// Takes the slot for `who` (Local or Remote). False, changing nothing, when a
// sweep already holds it.
bool DTX_ClaimSweep(DistanceSweepOwner who);

// Gives the slot back; harmless when it is free.
void DTX_ReleaseSweep();

// Who holds the slot now.
DistanceSweepOwner DTX_SweepOwner();

// Holds the slot for a scope: claimed() tells whether it was taken; the
// destructor releases only what it took.
class DistanceSweepClaim {
public:
    explicit DistanceSweepClaim(DistanceSweepOwner who) : m_taken(DTX_ClaimSweep(who)) {}
    ~DistanceSweepClaim() { if (m_taken) DTX_ReleaseSweep(); }
    DistanceSweepClaim(const DistanceSweepClaim&) = delete;
    DistanceSweepClaim& operator=(const DistanceSweepClaim&) = delete;
    bool claimed() const { return m_taken; }
private:
    bool m_taken;
};
