// Shared set-up of the files tests: a device root, the shared boxes, the text
// keyboard and the save-as dialog, and helpers that answer them.
#pragma once

#include "ModalAnswer.h"
#include "TestRoot.h"
#include "core/Global.h"
#include "files/FilesGlobals.h"
#include "files/SaveDialogs.h"
#include "toolkit/DListBox.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

// Object names of the shared boxes.
inline const QString kWarningOK = "Warining OK";
inline const QString kQuestion = "Warning Box";
inline const QString kMessage = "Message OK";

// What a box showed.
struct BoxSeen {
    bool shown = false;
    QString caption;
    QString text;
};

// Answers the box named name with a click on button, noting what it showed.
inline void answerBox(const QString& name, const QString& button, BoxSeen* seen)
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
inline void typeOnKeyboard(const QString& text, bool confirm = true)
{
    answerModal("frm_TextKeyBoard", [=](QWidget* kb) {
        static_cast<TextKeyBoard*>(kb)->SetText(text);
        clickButton(kb, confirm ? "btn_Enter" : "btn_Cancle");
    });
}

// The texts of a list, top to bottom.
inline QStringList listed(const DListBox* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Makes the item with that text the current one.
inline void select(DListBox* list, const QString& name)
{
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    list->setCurrentItem(items[0]);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MSGBOX_CreateSharedBoxes();
        keyboard = std::make_unique<TextKeyBoard>();
        Gp_TextKeyBoard = keyboard.get();
        saveAs = std::make_unique<SaveFile2_Form>();
        Gp_SaveFile2_Form = saveAs.get();
    }
    void TearDown() override
    {
        Gp_SaveFile2_Form = nullptr;
        Gp_TextKeyBoard = nullptr;
    }

    // Size of a host file, -1 when missing.
    long long sizeOf(const std::string& devicePath) const
    {
        struct stat s;
        return ::stat(root.host(devicePath).c_str(), &s) == 0 ? (long long)s.st_size : -1;
    }

    TestRoot root;
    std::unique_ptr<TextKeyBoard> keyboard;
    std::unique_ptr<SaveFile2_Form> saveAs;
};
