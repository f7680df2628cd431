#include "files/LoadSaveSetting.h"

#include "core/Global.h"
#include "files/ManageState_Form.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"

#include <mutex>

void STATE_LoadSaveSetting(const std::function<void()>& stop, bool generatorOff,
                           const std::function<void()>& reenter)
{
    if (stop)
        stop();
    if (generatorOff && Gp_Generator) {
        Generator* generator = Gp_Generator;
        HardwareQueue::Instance().Post([generator] {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            generator->TurnOff();
        });
    }
    {
        ManageState_Form dialog(nullptr, nullptr);
        dialog.exec();
    }
    if (reenter)
        reenter();
}
