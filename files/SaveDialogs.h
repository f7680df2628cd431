// The three dialogs of the "Save Report" form.
//
// SaveFile2_Form, the shared save-as dialog (Gp_SaveFile2_Form): the caller
// proposes a name with SetFileName, presets USB to what it wants after a
// Cancel, runs exec() and on 1 reads FileName and USB (1 the USB disk, 0 the
// instrument). The drive choice stays from one use to the next.
//
// NameSaveFile_Form, the state manager's set-up name dialog, made per use.
//
// SaveFile_Form, the older report save dialog (Gp_SaveFile_Form): the report
// container's native report as HTML on the instrument or as PDF on the USB
// disk. Nothing shows it.
#pragma once

#include "files/frm_SaveReport.h"

#include <QString>

#include <QMouseEvent>

// What the three dialogs share: the chosen name and its tap field, which
// shows "File Name: " followed by the name.
class NamedSaveForm : public frm_SaveReport {
    Q_OBJECT
public:
    // Always modal; field is the place of the name field.
    NamedSaveForm(QWidget* parent, const char* name, const char* fallback, Qt::WindowFlags fl, const QRect& field);

    void SetFileName(const QString& name);
    QString GetFileName() const { return FileName; }

    QString FileName;
    DLabel* dlbl_FileName;

public slots:
    void btn_Cancel_Clicked() override;
    // The text keyboard with the prompt "File Name"; a confirmed name that a
    // file name can hold becomes the name.
    void dlbl_FileName_Clicked(QMouseEvent* e);

protected:
    // After a confirmed keyboard, whether its name was taken or refused.
    virtual void nameEntered() {}
};

class SaveFile2_Form : public NamedSaveForm {
    Q_OBJECT
public:
    // Always modal; the arguments other than parent are not used.
    explicit SaveFile2_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    // UpdateButtons(), then the modal loop: 1 accepted, 0 cancelled.
    int exec() override;
    void show();
    // OK is shown only while FileName is not empty.
    void UpdateButtons();

    bool USB = false;

public slots:
    void btn_OK_Clicked() override;

protected:
    void nameEntered() override { UpdateButtons(); }
};

class NameSaveFile_Form : public NamedSaveForm {
    Q_OBJECT
public:
    explicit NameSaveFile_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags fl = {});

    bool GetUSB() const { return USB; }
    void SetUSB(bool usb) { USB = usb; }
    void show() { QDialog::show(); }

    bool USB = false;

public slots:
    // USB from the drive buttons, then accept; the name is not tested here
    // (an empty name is a valid answer).
    void btn_OK_Clicked() override;
};

class SaveFile_Form : public NamedSaveForm {
    Q_OBJECT
public:
    explicit SaveFile_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags fl = {});

    // The HTML text written on the instrument.
    QString HTML;

public slots:
    void btn_OK_Clicked() override;

private:
    bool saveToUSB();
    bool saveLocal();
};
