/*
 * Builds two file choosers in layers. The frm_ constructors place and connect the labels and
 * buttons, the FileChooser template adds the list and the name field to either form, and the last
 * layer connects a tap on the name field. A row picked in the list passes through NewSlection into
 * FileName, which can still be read once the dialog has closed. The final forms' buttons end the
 * dialog without touching a file, so the caller loads or saves by itself.
 */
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
    // A tap still clicks the button but leaves the keyboard focus where it was, for example on the
    // list.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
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
    // Both slots are virtual, so these connections made in the base constructor reach the
    // overrides of LoadSaveFile_Form when the button is tapped.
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

// Form is a template parameter, so its members are found only through this-> or a qualified name.
template <class Form>
FileChooser<Form>::FileChooser(QWidget* parent, const char* name)
    : Form(parent, name, true)
{
    this->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    this->setModal(true);
    // The field and the list span x 140 to 635, which leaves 20 pixels before the buttons at x
    // 655. The list ends at y 110 + 360 = 470, just inside the 480-pixel height of frm_FileDialog.
    dlbl_FileName = new DLabel(this, "File");
    dlbl_FileName->setGeometry(140, 50, 495, 50);
    dlbl_FileName->setFrameStyle(QFrame::Box | QFrame::Sunken);
    dlbl_FileName->setLineWidth(0);
    dlbl_FileName->setMidLineWidth(2);
    FileList = new DListBox(this, "FileList");
    FileList->setGeometry(140, 110, 495, 360);
    FileList->setFont(FORM_Font("times", 25, false));
    FORM_BlankCursor(this, true);
    // The template has no Q_OBJECT and so no slots of its own, hence the lambda. With this as
    // context the connection ends with the dialog.
    QObject::connect(FileList, &QListWidget::currentRowChanged, this, [this](int row) { NewSlection(row); });
}

template <class Form>
void FileChooser<Form>::LoadDirectory(const QString& folder, const QString& extension)
{
    FileList->addItems(FILES_ListByExtension(folder, extension));
}

template <class Form>
void FileChooser<Form>::SetPrompt(const QString& prompt)
{
    Prompt = prompt;
    this->lbl_Prompt->setText(prompt);
}

template <class Form>
void FileChooser<Form>::NewSlection(int index)
{
    // Qt reports row -1 when no row is current, and item() then returns null. FileName and the
    // field keep the last choice in that case.
    QListWidgetItem* item = FileList->item(index);
    if (!item)
        return;
    FileName = item->text();
    dlbl_FileName->setText(FileName);
}

// The template's bodies stand only in this source file, so other files link against these two
// instantiations. A chooser over another form needs its own line here.
template class FileChooser<frm_FileDialog>;
template class FileChooser<frm_LoadSaveFile>;

FileDialog_Form::FileDialog_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : FileChooser(parent, name)
{
    connect(dlbl_FileName, &DLabel::clicked, this, &FileDialog_Form::EditFileName);
}

void FileDialog_Form::EditFileName(QMouseEvent*) {}

LoadSaveFile_Form::LoadSaveFile_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : FileChooser(parent, name)
{
    connect(dlbl_FileName, &DLabel::clicked, this, &LoadSaveFile_Form::EditFileName);
}

// The null prompt leaves the keyboard's prompt untouched. A cancelled or refused entry changes
// nothing, and a taken one replaces FileName while the list keeps its highlighted row, so the two
// can differ.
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
    // Set before accept(), so that it is valid once exec() returns. Load and Save both return 1
    // and differ only in this flag; after Cancel it tells nothing.
    LoadFile = true;
    accept();
}

void LoadSaveFile_Form::btn_SaveFile_Clicked()
{
    LoadFile = false;
    accept();
}
