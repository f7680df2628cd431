#include "instrument/HardwareFault.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/StepRunner.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QDialog>
#include <QLabel>
#include <QString>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

const char* const HWFAULT_MayBeOnLine = "The transmitter may still be on: check the instrument.";

bool HWFAULT_ConfirmOff(const std::function<bool()>& off)
{
    for (int attempt = 1;; ++attempt) {
        if (off())
            return true;
        if (attempt == HWFAULT_OffTries)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(HWFAULT_OffRetryMs));
    }
    std::printf("Switch-off not confirmed after %d tries\n", HWFAULT_OffTries);
    return false;
}

bool HWFAULT_TonesOff(Generator* generator)
{
    return MEAS_ConfirmOff(generator, GEN_Tones);
}

void HWFAULT_ShowMayBeOn(const QString& caption, const QString& text)
{
    const QString withLine = text + "\n" + HWFAULT_MayBeOnLine;
    QDialog* box = Gp_WarningOK;
    QLabel* label = box ? box->findChild<QLabel*>("lbl_Message") : nullptr;
    if (label && box->isVisible() && box->windowTitle() == caption && label->text() == text) {
        label->setText(withLine);
        QString traced = withLine;
        std::printf("MessageBox \"%s\": %s\n", qPrintable(caption), qPrintable(traced.replace('\n', "\\n")));
        return;
    }
    MSGBOX_Show(MsgBox::Warning, caption, withLine);
}

HWFAULT_OffJob HWFAULT_ConfirmedOff(std::function<bool()> confirm, std::function<void()> unconfirmed)
{
    auto confirmed = std::make_shared<bool>(true);
    return {[confirmed, confirm = std::move(confirm)] { *confirmed = confirm(); },
            [confirmed, unconfirmed = std::move(unconfirmed)] {
                if (!*confirmed && unconfirmed)
                    unconfirmed();
            }};
}

void HWFAULT_StopWithTonesOff(StepRunner& runner, Generator* generator, std::function<void()> unconfirmed)
{
    HWFAULT_OffJob off =
        HWFAULT_ConfirmedOff([generator] { return HWFAULT_TonesOff(generator); }, std::move(unconfirmed));
    runner.StopThen(std::move(off.run), &runner, std::move(off.done));
}
