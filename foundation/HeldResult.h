// The finished result a measurement engine holds: the readings of the last
// run that took one and the settings that run was measured with (the text of
// the run's own copy of its inputs: whatever it sends to the hardware or uses
// in its processing). The units it measured in stand in that copy, which the
// engine keeps with the readings.
//
// Only a run's first reading replaces the result (Read); a run that ends
// before it keeps it, however it ended. A change of the settings withdraws it
// (WithdrawUnless, Withdraw), and withdrawn stays withdrawn: setting the old
// value back does not bring it back. Each of these is one hold of one lock,
// the compare and its withdrawal included, so that a new run's first reading
// that lands meanwhile is compared against the settings of now, never
// withdrawn unseen. The lock is a leaf: callers may hold their own (the
// application lock, an engine's) around any of these. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

class HeldResult {
public:
    // A run begins: readings is the engine's own object that its readings go
    // into (none: nullptr), settings the text of its copy of its inputs. The
    // held result stays until the run's first reading.
    void Begin(std::shared_ptr<void> readings, std::string settings);
    // The run under way took a reading: its first makes the run's readings
    // the result. True for that first one.
    bool Read();

    // A result is held.
    bool Held() const;
    // The run under way, or the last one, has read.
    bool RunRead() const;
    // The held result's settings (none held: empty).
    std::string Settings() const;
    // The held result's readings object (none held: nullptr).
    template <typename T>
    std::shared_ptr<T> Readings() const
    {
        return std::static_pointer_cast<T>(readings());
    }

    // Withdraws the result unless it was measured with now (the settings of
    // now, as the text a run would copy). True when one was withdrawn.
    bool WithdrawUnless(const std::string& now);
    // Withdraws the result. True when one was held.
    bool Withdraw();

private:
    struct Measured {
        std::shared_ptr<void> readings;
        std::string settings;
    };
    std::shared_ptr<void> readings() const;

    mutable std::mutex lock_;
    Measured run_;           // the run under way's (or the last one's)
    bool runRead_ = false;   // that run has read
    Measured result_;        // the held result's
    bool held_ = false;
};
