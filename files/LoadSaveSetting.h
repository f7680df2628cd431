// Load/Save on a measurement screen, the same on every screen that has the
// button: the screen stops what it has under way, the generator goes off, the
// state manager runs, and the screen takes up whatever was loaded.
#pragma once

#include <functional>

// stop (may be empty) ends the screen's timer or sweep; then, when
// generatorOff is set, both tones are switched off as a precaution
// (MEAS_IdleOff: a HardwareQueue job, so after whatever stop handed to the
// queue, and before the set-up that reenter hands to it; nothing while
// another measurement holds the slot);
// the state manager (ManageState_Form, no parent) runs and is released when it
// closes; then reenter (may be empty) re-applies the set-up, usually the
// screen's own show().
void STATE_LoadSaveSetting(const std::function<void()>& stop, bool generatorOff,
                           const std::function<void()>& reenter);
