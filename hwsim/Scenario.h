// The scenario: a JSON object whose members set the simulator's knobs. The
// same object is read from the scenario file at start and merged at run time
// by the control request "sim.scenario {...}". Members (all optional):
//
//   device_id, firmware_major, firmware_minor, firmware_bugfix   integers
//   supply_mv, plls_locked                                       integers
//   noise_floor_dbm, noise_jitter_db                             numbers
//   pim_im3_dbm, pim_order_step_db, pim_slope, bad_connector_db,
//   pim_match_khz                                                numbers
//   return_loss_db                                               number
//   pa_ambient_c, pa_c_per_watt, pa_tau_s, pa_shutdown_c,
//   pa_restart_c                                                 numbers
//   interferers   [{"freq_mhz": f, "level_dbm": l, "width_khz": w,
//                   "period_s": p, "depth_db": d}, ...]
//                 (replaces the list; freq_mhz to the nearest kHz; width_khz
//                 optional, 200; period_s and depth_db optional, 0, neither
//                 negative: with both above 0 the level swings sinusoidally
//                 by d/2 either side of l, l + d/2 * sin(2 pi t / p), with t
//                 the simulator's monotonic clock (CLOCK_MONOTONIC) in seconds
//                 at the request, so a reading's level follows from its time)
//   pim_hotspots  [{"freq_mhz": f, "level_dbm": l}, ...] (replaces the list):
//                 an IM product within pim_match_khz of f reads l (with both
//                 tones at 43 dBm, rising by pim_slope per dB of tone power
//                 like the others) in place of pim_im3_dbm and its order
//                 step, while both tones are on and the receiver sits on it
//   faults        ["KEY[@N|#K] KIND [ARG]", ...] (added; see Faults.h)
//   cable         the feed line with reflectors and PIM sources, the port
//                 state and the instrument's error terms (merged member by
//                 member; null removes it; see Cable.h). A cable ended by an
//                 open is a reflector of return_loss_db 0 at its length.
//
// A number beyond +-1e6 (an integer beyond an int) is refused.
#pragma once

#include "hwsim/Faults.h"
#include "hwsim/Model.h"

#include <string>

namespace hwsim {

// Applies a scenario text. Returns "" or the reason it was refused; a
// refused scenario changes nothing.
std::string applyScenario(const std::string& json, Knobs& knobs, Faults& faults);

}  // namespace hwsim
