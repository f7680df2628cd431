// The finished result the engines' base holds: only a run's first reading
// replaces it, a change of the settings it was measured with withdraws it
// (asked by a view, or told to every engine), and withdrawn stays withdrawn.

#include "foundation/HeldResult.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/MeasurementSlot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>

namespace heldresult {

// A run that reads as often as it is told, without hardware; a run of no
// readings ends at its first step, as a refused switch-on does.
class Reader : public MeasurementEngine<int> {
public:
    Reader() : MeasurementEngine(0, MeasurementKind::PimVsTime, nullptr, StepRunner::Delivery::Direct)
    {
        MeasuredWith = [this] {
            ++built;
            return settings;
        };
        OnResultReplaced = [this] { ++replaced; };
        OnResultWithdrawn = [this] { ++withdrawnTold; };
        OnResultKept = [this] { ++keptTold; };
    }
    ~Reader() override { Wait(); }

    void run(int readings)
    {
        left_ = readings;
        ASSERT_TRUE(start([this] { measuresWith(nullptr, settings); }, MeasurementOff{}));
        Wait();
    }

    std::string settings = "760 43";
    int replaced = 0, withdrawnTold = 0, dropped = 0;
    int keptTold = 0;  // told changes that kept the result
    int built = 0;  // texts of the settings of now built

private:
    bool step() override
    {
        if (left_ == 0)
            return end(1);
        --left_;
        tookFirstReading();
        return true;
    }
    void resultWithdrawn() override { ++dropped; }
    int left_ = 0;
};

TEST(HeldResult, OnlyAFirstReadingReplacesItAndAChangedSettingWithdrawsIt)
{
    MeasurementSlot::Clear();
    Reader r;
    EXPECT_FALSE(r.HasResult());
    r.run(3);
    EXPECT_TRUE(r.HasResult());
    EXPECT_TRUE(r.LastRunRead());
    EXPECT_EQ(r.ResultSettings(), "760 43");
    EXPECT_EQ(r.replaced, 1);  // once a run, not once a reading

    // A run that reads nothing keeps it, with the settings it was measured
    // with, even when it started with others (which a view then finds).
    r.settings = "761 43";
    r.run(0);
    EXPECT_FALSE(r.LastRunRead());
    EXPECT_EQ(r.replaced, 1);
    EXPECT_EQ(r.ResultSettings(), "760 43");
    EXPECT_EQ(r.dropped, 0);

    // A view finds the change: withdrawn, the engine drops its readings, the
    // owner is told later, on its own thread.
    EXPECT_FALSE(r.CheckSettings());
    EXPECT_FALSE(r.HasResult());
    EXPECT_EQ(r.dropped, 1);
    EXPECT_EQ(r.withdrawnTold, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.withdrawnTold, 1);
    // Back to the settings it was measured with: withdrawn stays withdrawn.
    r.settings = "760 43";
    EXPECT_FALSE(r.CheckSettings());
    r.Withdraw();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.dropped, 1);
    EXPECT_EQ(r.withdrawnTold, 1);

    // A new run's reading holds it again; unchanged settings keep it.
    r.run(1);
    EXPECT_TRUE(r.CheckSettings());
    EXPECT_EQ(r.ResultSettings(), "760 43");
}

// The type itself: a run's readings object is the result from its first
// reading; a compare against the settings of now withdraws only a result
// measured otherwise, whichever run's it is by then.
TEST(HeldResult, TheResultIsTheReadRunsWithItsOwnSettings)
{
    HeldResult held;
    auto first = std::make_shared<int>(1);
    held.Begin(first, "A");
    EXPECT_FALSE(held.Held());
    EXPECT_EQ(held.Readings<int>(), nullptr);
    EXPECT_TRUE(held.Read());
    EXPECT_FALSE(held.Read());
    EXPECT_EQ(held.Readings<int>(), first);
    EXPECT_EQ(held.Settings(), "A");

    // A second run under way keeps the first's result until it reads; then
    // the compare is against the new run's settings.
    auto second = std::make_shared<int>(2);
    held.Begin(second, "B");
    EXPECT_FALSE(held.RunRead());
    EXPECT_EQ(held.Settings(), "A");
    EXPECT_TRUE(held.Read());
    EXPECT_FALSE(held.WithdrawUnless("B"));
    EXPECT_EQ(held.Readings<int>(), second);
    EXPECT_EQ(held.Settings(), "B");

    EXPECT_TRUE(held.WithdrawUnless("A"));
    EXPECT_FALSE(held.Held());
    EXPECT_EQ(held.Settings(), "");
    EXPECT_EQ(held.Readings<int>(), nullptr);
    // The run that read is not held again by its later readings.
    EXPECT_FALSE(held.Read());
    EXPECT_FALSE(held.Withdraw());
}

// A check with no result held builds no text of the settings of now: a
// query pays nothing for it.
TEST(HeldResult, ACheckWithoutAResultBuildsNothing)
{
    MeasurementSlot::Clear();
    Reader r;
    EXPECT_FALSE(r.CheckSettings());
    EXPECT_EQ(r.built, 0);
    r.run(1);
    EXPECT_TRUE(r.CheckSettings());
    EXPECT_EQ(r.built, 1);
    r.Withdraw();
    EXPECT_FALSE(r.CheckSettings());
    MEAS_SettingsChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.built, 1);
}

// A setting changed by any path reaches every engine: each checks its own
// result on its thread, and the owner of one still held is told it was kept.
TEST(HeldResult, ASettingsChangeIsCheckedByEveryEngine)
{
    MeasurementSlot::Clear();
    Reader a, b;
    a.run(1);
    b.settings = "2000 10";
    b.run(1);
    a.settings = "770 43";
    MEAS_SettingsChanged();
    EXPECT_TRUE(a.HasResult());  // not before the engine's thread runs the check
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(a.HasResult());
    EXPECT_EQ(a.withdrawnTold, 1);
    EXPECT_TRUE(b.HasResult());
    EXPECT_EQ(b.withdrawnTold, 0);
    EXPECT_EQ(a.keptTold, 0);
    EXPECT_EQ(b.keptTold, 1);
    // With none held, nothing is kept.
    MEAS_SettingsChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(a.keptTold, 0);
    EXPECT_EQ(b.keptTold, 2);
}

}  // namespace heldresult
