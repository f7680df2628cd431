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
void answerBox(const QString& name, const QString& button, BoxSeen* seen);

// Types text on the shared keyboard and confirms it (or cancels).
void typeOnKeyboard(const QString& text, bool confirm = true);

// The texts of a list, top to bottom.
QStringList listed(const DListBox* list);

// Makes the item with that text the current one.
void select(DListBox* list, const QString& name);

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
