/*
 * Holds the constant tables of each model's frequencies, ranges and sweep plans, and finds a row
 * by hardware ID. The rows are filled by position, so their values must follow the field order of
 * the structs. The tables depend on one another: tone ranges, receive bands, distance steps and
 * sweep windows are linked by the intermodulation formulas 2A - B and its inverse, so a frequency
 * changed in one table usually has to be changed in others. Nothing here is written after
 * start-up, and the lookups share no other state.
 */
#include "foundation/ModelTable.h"

#include <limits>

// NaN can't be mistaken for a real frequency, but it is unequal even to itself: readers must test
// for it with isnan, not with ==.
const double MODSPC_AxisEnd = std::numeric_limits<double>::quiet_NaN();

namespace {

constexpr double AX = std::numeric_limits<double>::quiet_NaN();

// IDs 301 and 308 share one setup extension, so the extension doesn't identify a model; the ID
// does.
const MODSPC_IdentityRow kIdentity[] = {
    {301, "Kivaro-700C", "setup_700C", 1, false},
    {302, "Kivaro-800C", "setup_800C", 0, true},
    {303, "Kivaro-850C", "setup_850C", 0, false},
    {304, "Kivaro-900C", "setup_900C", 0, false},
    {305, "Kivaro-1821C", "setup_1821C", 1, false},
    {306, "Kivaro-1921C", "setup_1921C", 0, false},
    {307, "Kivaro-2600", "setup_2600C", 0, false},
    {308, "Kivaro-700C-APT", "setup_700C", 1, false},
    {999, "K-700", nullptr, 1, false},
};

// Where only one range is written, the second entry is zero and must not be read; f1Written and
// f2Written tell how many count. Equal ends make a range a single frequency, as 2690.0 for 307.
// Only 306 sets the range counts.
const MODSPC_GeneratorRow kGenerator[] = {
    {301, 1, 0, 0, 1, {{745.6, 769.4}}, 1, {{732.6, 734.4}}, 46.0},
    {302, 1, 0, 0, 1, {{811.0, 821.0}}, 1, {{791.0, 795.0}}, 46.0},
    {303, 1, 0, 0, 1, {{864.0, 871.0}}, 1, {{881.6, 894.0}}, 46.0},
    {304, 1, 0, 0, 1, {{925.0, 935.4}}, 1, {{951.6, 980.0}}, 46.0},
    {305, 1, 0, 0, 1, {{1805.0, 1833.0}}, 1, {{1855.0, 1880.0}}, 46.0},
    {306, 2, 2, 1, 2, {{1965.0, 1995.0}, {2110.0, 2155.0}}, 1, {{1930.0, 1945.0}}, 46.0},
    {307, 1, 0, 0, 1, {{2620.0, 2644.0}}, 1, {{2690.0, 2690.0}}, 46.0},
    {308, 1, 0, 0, 1, {{788.0, 807.0}}, 1, {{758.0, 776.0}}, 46.0},
    {999, 2, 0, 0, 2, {{728.0, 728.0}, {763.0, 763.0}}, 2, {{737.0, 750.0}, {750.0, 755.0}}, 43.0},
};

// A model with one band has a zero second range and a null second name, so bands must be checked
// before either is used.
const MODSPC_ReceiverRow kReceiver[] = {
    {301, 2, {{698.0, 722.0}, {779.6, 798.0}}, {"700MHz Low", "700MHz High"}, 64, 1},
    {302, 1, {{832.0, 862.0}}, {"800 MHz"}, 64, 1},
    {303, 1, {{824.0, 849.0}}, {"850 MHz"}, 64, 1},
    {304, 1, {{880.0, 915.0}}, {"900 MHz"}, 64, 1},
    {305, 2, {{1710.0, 1785.0}, {1920.0, 1980.0}}, {"1800 MHz", "2100 MHz"}, 64, 1},
    {306, 2, {{1710.0, 1755.0}, {1850.0, 1910.0}}, {"2100 MHz", "1900 MHz"}, 64, 1},
    {307, 1, {{2500.0, 2570.0}}, {"2600 MHz"}, 64, 1},
    {308, 2, {{703.0, 748.0}, {825.0, 845.0}}, {"700MHz Low", "700MHz High"}, 64, 1},
    {999, 2, {{701.0, 716.0}, {776.0, 789.0}}, {"700 Low", "700 High"}, 16, -1},
};

// imFrequency is twice the nearer tone less the other, and imSide tells where it falls: 0 below
// both tones, 1 above. For 301, 2 * 733 - 760 = 706; for 302, 2 * 815 - 791 = 839. Each result
// must lie in a receive band of the same model.
const MODSPC_TestPointRow kTestPoint[] = {
    {301, true, 760.0, 733.0, 706.0, 0},
    {302, true, 815.0, 791.0, 839.0, 1},
    {303, true, 864.0, 890.0, 838.0, 0},
    {304, true, 930.0, 970.0, 890.0, 0},
    {305, true, 1810.0, 1870.0, 1750.0, 0},
    {306, true, 1990.0, 1930.0, 1870.0, 0},
    {307, false, 2625.0, 2690.0, 2560.0, 0},
    {308, true, 800.0, 760.0, 720.0, 0},
    {999, true, 728.0, 753.0, 703.0, 0},
};

const MODSPC_SweepAxisRow kSweepAxis[] = {
    {301, 698.0, 798.0, 1.0},   {302, 832.0, 862.0, 1.0},   {303, 824.0, 849.0, 0.2},
    {304, 880.0, 915.0, 0.2},   {305, 1730.0, 1955.0, 1.0}, {306, 1710.0, 1910.0, 1.0},
    {307, 2500.0, 2570.0, 0.2}, {308, 703.0, 845.0, 1.0},   {999, 701.0, 789.0, 0.2},
};

// The tone number must name the tone whose generator range holds toneFreq: 890.0 of model 303 is
// tone 2, within 881.6 to 894.0. ID 999 has no row here.
const MODSPC_DasRow kDas[] = {
    {301, 1, 760.0, {745.6, 769.4}, 706.0},    {302, 1, 815.0, {811.0, 821.0}, 839.0},
    {303, 2, 890.0, {881.0, 894.0}, 835.0},    {304, 2, 970.0, {951.6, 980.0}, 890.0},
    {305, 2, 1860.0, {1855.0, 1880.4}, 1770.0}, {306, 1, 1980.0, {1965.4, 1995.0}, 1880.0},
    {307, 1, 2630.0, {2620.0, 2644.0}, 2535.0}, {308, 2, 760.0, {758.0, 776.0}, 730.0},
};

const MODSPC_DistanceRow kDistance[] = {
    {301, 2, 733.0, 1, 698.0, 0.2, 112, 698.0, 0.2, 121, false},
    {302, 2, 791.0, 1, 832.2, 0.4, 47, 832.0, 0.2, 151, false},
    {303, 1, 864.0, 2, 834.0, 0.2, 62, 824.0, 0.2, 126, false},
    {304, 2, 965.0, 1, 885.0, 0.4, 52, 880.0, 0.4, 88, false},
    {305, 2, 1880.0, 1, 1730.0, 0.4, 137, 1710.0, 0.4, 187, false},
    {306, 2, 1932.6, 1, 1710.2, 0.4, 112, 1850.0, 0.4, 151, false},
    {307, 2, 2690.0, 1, 2550.0, 0.4, 50, 2500.0, 0.4, 176, false},
    {308, 1, 807.0, 2, 709.0, 0.4, 90, 703.0, 0.2, 226, true},
};

// points includes both ends: 25 points from 698.0 to 722.0 lie 1 MHz apart.
const MODSPC_CableLossRow kCableLoss[] = {
    {301, 698.0, 722.0, 25},    {302, 832.0, 862.0, 31},    {303, 824.0, 846.4, 23},
    {304, 880.0, 915.0, 36},    {305, 1710.0, 1785.0, 76},  {306, 1850.0, 1910.0, 61},
    {307, 2500.0, 2570.0, 71},  {308, 703.0, 748.0, 46},
};

// Receive plan of the older distance screens.
const MODSPC_OldDistanceRow kOldDistancePim[] = {
    {301, {698.0, 720.4}, 0.2, 0.2, 0.2},
    {302, {832.2, 851.0}, 0.4, 0.4, 0.4},
    {308, {758.0, 776.4}, 0.2, 0.2, 0.1},
    {999, {776.0, 789.0}, 0.2, 0.2, 0.2},
};

// Has the same IDs as kOldDistancePim, so that a model found in one is found in the other; a new
// model needs a row in both.
const MODSPC_OldDistanceTonesRow kOldDistancePimTones[] = {
    {301, 2, 1, 733.0},
    {302, 2, 1, 791.0},
    {308, 1, 2, 807.0},
    {999, 1, 2, 763.0},
};

const MODSPC_OldDistanceRow kOldDistanceFault[] = {
    {301, {698.0, 722.0}, 0.2, 0.2, 0.2},
    {308, {703.0, 748.0}, 0.2, 0.2, 0.2},
};

// Distance-to-PIM rule: whether the receive frequency rises with the point
// index (else it falls from the top of the range), and whether the stepped
// tone is the fixed tone's mirror 2F - rx (else half way, (rx + F) / 2).
const MODSPC_DistanceRule kDistanceRules[] = {
    {301, true, true},   {302, false, false}, {303, false, true},  {304, false, false},
    {305, false, false}, {306, false, true},  {307, false, false}, {308, true, false},
};

// count tells how many sweeps of each plan are valid; the rest are zero. The low-high plan has
// two, drawn as traces 1 and 2, because each receive band needs its own fixed and swept tones or
// window. For 305 over its axis of 1730.0 to 1955.0, trace 1 covers 1730.0 to 1784.8 and trace 2
// covers 1920.0 to 1955.0. Windows can follow from the tones: for 308, 2 * 791.6 - 758 = 825.2 and
// 2 * 801.4 - 758 = 844.8.
const MODSPC_SweepPlanRow kSweepPlan[] = {
    {301, true, true, {1, 2, 1},
     {{{2, 733.0, 1, 745.6, 769.4, 698.0, 722.0, 1, 750.0, 733.0}},
      {{2, 733.0, 1, 745.6, 769.4, 698.0, 722.0, 1, 750.0, 733.0},
       {2, 733.0, 1, 745.6, 769.4, 779.6, 798.0, 2, 750.0, 733.0}},
      {{2, 733.0, 1, 745.0, 769.4, 779.6, 798.0, 1, 750.0, 733.0}}}},
    {302, false, false, {1, 0, 0}, {{{2, 791.0, 1, 811.0, 821.0, AX, AX, 1, 815.0, 791.0}}}},
    {303, false, false, {1, 0, 0}, {{{1, 864.0, 2, 881.6, 894.0, AX, AX, 1, 890.0, 870.0}}}},
    {304, false, false, {1, 0, 0}, {{{2, 965.0, 1, 925.0, 935.4, AX, AX, 1, 950.0, 925.0}}}},
    {305, true, false, {1, 2, 1},
     {{{2, 1880.0, 1, 1805.0, 1832.4, AX, AX, 1, 1880.0, 1860.0}},
      {{2, 1880.0, 1, 1805.0, 1832.5, AX, 1784.8, 1, 1880.0, 1860.0},
       {1, 1805.0, 2, 1855.0, 1880.0, 1920.0, AX, 2, 1880.0, 1860.0}},
      {{1, 1805.0, 2, 1855.0, 1880.0, AX, AX, 1, 1880.0, 1960.0}}}},
    {306, true, true, {1, 2, 1},
     {{{2, 1932.6, 1, 2110.2, 2155.0, AX, AX, 1, 1932.6, 2140.0}},
      {{2, 1932.6, 1, 2110.2, 2155.0, AX, AX, 1, 1932.6, 2140.0},
       {1, 1990.0, 2, 1930.0, 1945.0, AX, AX, 2, 1930.0, 1970.0}},
      {{1, 1990.0, 2, 1930.0, 1945.0, AX, AX, 1, 1930.0, 1970.0}}}},
    {307, false, false, {1, 0, 0}, {{{2, 2690.0, 1, 2620.0, 2630.0, AX, AX, 1, 2625.0, 2690.0}}}},
    {308, true, true, {1, 2, 1},
     {{{1, 807.0, 2, 758.0, 776.0, 709.0, 745.0, 1, 750.0, 733.0}},
      {{1, 807.0, 2, 758.0, 776.0, 709.0, 745.0, 1, 750.0, 733.0},
       {2, 758.0, 1, 791.6, 801.4, 825.2, 844.8, 2, 750.0, 733.0}},
      {{2, 758.0, 1, 791.6, 801.4, 825.2, 844.8, 1, 750.0, 733.0}}}},
};

// The array size is deduced from the argument, so a new row needs no count changed. The first
// match wins, which leaves a later row with the same ID unreachable. The pointer stays valid for
// the whole program.
template <typename Row, size_t N>
const Row* FindRow(const Row (&rows)[N], int id)
{
    for (const Row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace

const MODSPC_IdentityRow* MODSPC_FindIdentity(int id) { return FindRow(kIdentity, id); }
const MODSPC_GeneratorRow* MODSPC_FindGenerator(int id) { return FindRow(kGenerator, id); }
const MODSPC_ReceiverRow* MODSPC_FindReceiver(int id) { return FindRow(kReceiver, id); }
const MODSPC_TestPointRow* MODSPC_FindTestPoint(int id) { return FindRow(kTestPoint, id); }
const MODSPC_SweepAxisRow* MODSPC_FindSweepAxis(int id) { return FindRow(kSweepAxis, id); }
const MODSPC_SweepPlanRow* MODSPC_FindSweepPlan(int id) { return FindRow(kSweepPlan, id); }
const MODSPC_DasRow* MODSPC_FindDas(int id) { return FindRow(kDas, id); }
const MODSPC_DistanceRow* MODSPC_FindDistance(int id) { return FindRow(kDistance, id); }
const MODSPC_DistanceRule* MODSPC_FindDistanceRule(int id) { return FindRow(kDistanceRules, id); }
const MODSPC_CableLossRow* MODSPC_FindCableLoss(int id) { return FindRow(kCableLoss, id); }
const MODSPC_OldDistanceRow* MODSPC_FindOldDistancePim(int id) { return FindRow(kOldDistancePim, id); }
const MODSPC_OldDistanceTonesRow* MODSPC_FindOldDistancePimTones(int id) { return FindRow(kOldDistancePimTones, id); }
// Only 301 and 308 have a row, so 302 gives nullptr here although its older distance-to-PIM row
// exists.
const MODSPC_OldDistanceRow* MODSPC_FindOldDistanceFault(int id) { return FindRow(kOldDistanceFault, id); }
