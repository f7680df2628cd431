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
//   interferers   [{"freq_mhz": f, "level_dbm": l, "width_khz": w}, ...]
//                 (replaces the list; freq_mhz to the nearest kHz; width_khz
//                 optional, 200)
//   faults        ["KEY[@N] KIND [ARG]", ...] (added; see Faults.h)
//
// A number beyond +-1e6 (an integer beyond an int) is refused.
//
// The model of a cable with reflectors and PIM sources at distances (velocity
// factor, loss, antenna point, instrument error terms, port states) will be
// one more member object, "cable", beside these.
#pragma once

#include "hwsim/Faults.h"
#include "hwsim/Model.h"

#include <string>

namespace hwsim {

// Applies a scenario text. Returns "" or the reason it was refused; a
// refused scenario changes nothing.
std::string applyScenario(const std::string& json, Knobs& knobs, Faults& faults);

}  // namespace hwsim
