#include "files/FileDialogs.h"

#include "files/FileTools.h"
#include "toolkit/DLabel.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel* textLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = FORM_Place<QLabel>(parent, name, place);
    l->setText(text);
    l->setAlignment(align);
    return l;
}

QPushButton* textButton(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* b = FORM_Place<QPushButton>(parent, name, place);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The chooser's list and name field, its frameless modal window and blank pointer.
template <class Form>
void addChooser(Form* form)
{
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->setModal(true);
    form->dlbl_FileName = new DLabel(form, "File");
    form->dlbl_FileName->setGeometry(140, 50, 495, 50);
    form->dlbl_FileName->setFrameStyle(QFrame::Box | QFrame::Sunken);
    form->dlbl_FileName->setLineWidth(0);
    form->dlbl_FileName->setMidLineWidth(2);
    form->FileList = new DListBox(form, "FileList");
    form->FileList->setGeometry(140, 110, 495, 360);
    form->FileList->setFont(FORM_Font("times", 25, false));
    FORM_BlankCursor(form, true);
    QObject::connect(form->FileList, &QListWidget::currentRowChanged, form, &Form::NewSlection);
    QObject::connect(form->dlbl_FileName, &DLabel::clicked, form, &Form::EditFileName);
}

template <class Form>
void listFolder(Form* form, const QString& folder, const QString& extension)
{
    form->FileList->addItems(FILES_ListByExtension(folder, extension));
}

template <class Form>
void selectItem(Form* form, int index)
{
    QListWidgetItem* item = form->FileList->item(index);
    if (!item)
        return;
    form->FileName = item->text();
    form->dlbl_FileName->setText(form->FileName);
}

}  // namespace

frm_FileDialog::frm_FileDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_FileDialog", modal, QSize(800, 480), true, "Base", QColor(235, 235, 235));
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::ArrowCursor);
    lbl_Prompt = textLabel(this, "lbl_Prompt", "Save File", QRect(0, 0, 800, 35), Qt::AlignCenter);
    lbls_1 = textLabel(this, "lbls_1", "File Name", QRect(10, 60, 120, 35));
    btn_OK = textButton(this, "btn_OK", "OK", QRect(655, 160, 130, 91));
    btn_Cancel = textButton(this, "btn_Cancel", "Cancel", QRect(655, 340, 130, 91));
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

frm_LoadSaveFile::frm_LoadSaveFile(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_LoadSaveFile", modal, QSize(800, 600), true, "Base",
                     QColor(235, 235, 235));
    setFont(FORM_Font("times", 25, false));
    setCursor(Qt::CrossCursor);
    lbl_Prompt = textLabel(this, "lbl_Prompt", "Setup", QRect(0, 0, 800, 35), Qt::AlignCenter);
    lbls_1 = textLabel(this, "lbls_1", "File Name", QRect(10, 60, 120, 35));
    btn_Load = textButton(this, "btn_Load", "Load", QRect(655, 100, 130, 91));
    btn_Save = textButton(this, "btn_Save", "Save", QRect(655, 220, 130, 91));
    btn_Cancel = textButton(this, "btn_Cancel", "Cancel", QRect(655, 340, 130, 91));
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Load, &QPushButton::clicked, this, &frm_LoadSaveFile::btn_loadFile_Clicked);
    connect(btn_Save, &QPushButton::clicked, this, &frm_LoadSaveFile::btn_SaveFile_Clicked);
}

void frm_LoadSaveFile::btn_loadFile_Clicked()
{
    FORM_NotImplemented("frm_LoadSaveFile::btn_loadFile_Clicked()");
}

void frm_LoadSaveFile::btn_SaveFile_Clicked()
{
    FORM_NotImplemented("frm_LoadSaveFile::btn_SaveFile_Clicked()");
}

FileDialog_Form::FileDialog_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_FileDialog(parent, name, true)
{
    addChooser(this);
}

void FileDialog_Form::LoadDirectory(const QString& folder, const QString& extension)
{
    listFolder(this, folder, extension);
}

void FileDialog_Form::SetPrompt(const QString& prompt)
{
    Prompt = prompt;
    lbl_Prompt->setText(prompt);
}

void FileDialog_Form::NewSlection(int index)
{
    selectItem(this, index);
}

void FileDialog_Form::EditFileName(QMouseEvent*) {}

LoadSaveFile_Form::LoadSaveFile_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_LoadSaveFile(parent, name, true)
{
    addChooser(this);
}

void LoadSaveFile_Form::LoadDirectory(const QString& folder, const QString& extension)
{
    listFolder(this, folder, extension);
}

void LoadSaveFile_Form::SetPrompt(const QString& prompt)
{
    Prompt = prompt;
    lbl_Prompt->setText(prompt);
}

void LoadSaveFile_Form::NewSlection(int index)
{
    selectItem(this, index);
}

void LoadSaveFile_Form::EditFileName(QMouseEvent*)
{
    QString name;
    if (FILES_EnterFileName(nullptr, FileName, true, &name) == FILENAME_TAKEN) {
        FileName = name;
        dlbl_FileName->setText(name);
    }
}

void LoadSaveFile_Form::btn_loadFile_Clicked()
{
    LoadFile = true;
    accept();
}

void LoadSaveFile_Form::btn_SaveFile_Clicked()
{
    LoadFile = false;
    accept();
}
