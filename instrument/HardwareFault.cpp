#include "instrument/HardwareFault.h"

#include "core/Global.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningOK.h"

#include <QDialog>
#include <QLabel>
#include <QString>

#include <cstdio>

const char* const HWFAULT_MayBeOnLine = "The transmitter may still be on: check the instrument.";

bool HWFAULT_AddMayBeOnLine(const QString& caption, const QString& text)
{
    const QString withLine = text + "\n" + HWFAULT_MayBeOnLine;
    QDialog* box = Gp_WarningOK;
    QLabel* label = box ? box->findChild<QLabel*>("lbl_Message") : nullptr;
    if (!label || !box->isVisible() || box->windowTitle() != caption || label->text() != text)
        return false;
    label->setText(withLine);
    QString traced = withLine;
    std::printf("MessageBox \"%s\": %s\n", qPrintable(caption), qPrintable(traced.replace('\n', "\\n")));
    return true;
}

void HWFAULT_ShowMayBeOn(const QString& caption, const QString& text)
{
    if (!HWFAULT_AddMayBeOnLine(caption, text))
        MSGBOX_Show(MsgBox::Warning, caption, text + "\n" + HWFAULT_MayBeOnLine);
}
