#include "instrument/HardwareFault.h"

#include "core/Global.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QDialog>
#include <QLabel>
#include <QString>

#include <cstdio>

const char* const HWFAULT_MayBeOnLine = "The transmitter may still be on: check the instrument.";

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
