/*
 * Runs the modal state manager between the caller's stop and reenter callbacks; both are tested
 * first because calling an empty std::function throws.
 */
#include "files/LoadSaveSetting.h"

#include "core/Global.h"
#include "files/ManageState_Form.h"
#include "foundation/MeasurementEngine.h"

void STATE_LoadSaveSetting(const std::function<void()>& stop, bool generatorOff,
                           const std::function<void()>& reenter)
{
    if (stop)
        stop();
    if (generatorOff && Gp_Generator)
        MEAS_IdleOff(Gp_Generator);
    {
        ManageState_Form dialog(nullptr, nullptr);
        dialog.exec();
    }
    if (reenter)
        reenter();
}
