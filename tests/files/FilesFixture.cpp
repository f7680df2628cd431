#include "FilesFixture.h"

#include <QListWidgetItem>

// Answers the box named name with a click on button, noting what it showed.
void answerBox(const QString& name, const QString& button, BoxSeen* seen)
{
    answerModal(name, [=](QWidget* box) {
        seen->shown = true;
        seen->caption = box->windowTitle();
        if (auto* label = box->findChild<QLabel*>("lbl_Message"))
            seen->text = label->text();
        clickButton(box, button);
    });
}

// Types text on the shared keyboard and confirms it (or cancels).
void typeOnKeyboard(const QString& text, bool confirm)
{
    answerModal("frm_TextKeyBoard", [=](QWidget* kb) {
        static_cast<TextKeyBoard*>(kb)->SetText(text);
        clickButton(kb, confirm ? "btn_Enter" : "btn_Cancle");
    });
}

// The texts of a list, top to bottom.
QStringList listed(const DListBox* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Makes the item with that text the current one.
void select(DListBox* list, const QString& name)
{
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    list->setCurrentItem(items[0]);
}
