// Two general file choosers that nothing opens: FileDialog_Form (OK and
// Cancel) and LoadSaveFile_Form (Load, Save and Cancel; LoadFile tells which).
// A caller sets the prompt, lists a folder by extension, runs exec() and on 1
// reads FileName.
#pragma once

#include <QDialog>
#include <QString>

class DLabel;
class DListBox;
class QLabel;
#include <QMouseEvent>
class QPushButton;

class frm_FileDialog : public QDialog {
    Q_OBJECT
public:
    explicit frm_FileDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    QLabel* lbl_Prompt;
    QLabel* lbls_1;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;
};

class frm_LoadSaveFile : public QDialog {
    Q_OBJECT
public:
    explicit frm_LoadSaveFile(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});

    QLabel* lbl_Prompt;
    QLabel* lbls_1;
    QPushButton* btn_Load;
    QPushButton* btn_Save;
    QPushButton* btn_Cancel;

public slots:
    virtual void btn_loadFile_Clicked();
    virtual void btn_SaveFile_Clicked();
};

// The chooser part both dialogs add to their form: the list, the name field
// and the operations on them.
template <class Form>
class FileChooser : public Form {
public:
    // Builds Form modal and frameless, adds the list and the name field.
    FileChooser(QWidget* parent, const char* name);

    // Appends the base names of the folder's files with that extension (the
    // list is not emptied first).
    void LoadDirectory(const QString& folder, const QString& extension);
    void SetPrompt(const QString& prompt);
    // FileName becomes the text of that list item, shown in the name field.
    void NewSlection(int index);

    QString FileName;
    QString Prompt;
    DListBox* FileList;
    DLabel* dlbl_FileName;
};

class FileDialog_Form : public FileChooser<frm_FileDialog> {
    Q_OBJECT
public:
    explicit FileDialog_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

public slots:
    void EditFileName(QMouseEvent* e);
};

class LoadSaveFile_Form : public FileChooser<frm_LoadSaveFile> {
    Q_OBJECT
public:
    explicit LoadSaveFile_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    bool LoadFile = false;

public slots:
    // A typed name is taken only when a file name can hold it.
    void EditFileName(QMouseEvent* e);
    void btn_loadFile_Clicked() override;
    void btn_SaveFile_Clicked() override;
};
