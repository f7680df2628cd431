/*
 * Runs a full-screen dialog over a folder of PNG snapshots, on the instrument or on a USB disk.
 * The base form builds the widgets and connects them to virtual slots, which the derived form
 * overrides with the real work. The drive buttons are the shared state: folder() reads them, and
 * view, rename and delete join its result with the selected name and ".png" to reach the file.
 * After a copy, rename or delete attempt LoadFileList() reads the folder again, so the list
 * follows the disk instead of being edited in place.
 */
#include "files/SnapshotManeger_Form.h"

#include "files/FileTools.h"
#include "files/Rename_Form.h"
#include "platform/FileOps.h"
#include "toolkit/DImage.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace {

const char* const kSnapshotFolder = "/pim/Snapshots/";
const char* const kSnapshotUSBFolder = "/udisk/KivaroSnapshots/";

// Writes *newName only when the dialog is accepted. The dialog lives for this call alone, so its
// text is taken out before the return.
bool defaultRenameDialog(const QString& oldName, QString* newName)
{
    Rename_Form dialog(nullptr, nullptr, true);
    dialog.SetOldFileName(oldName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *newName = dialog.FileName;
    return true;
}

// Snapshots by name: files whose whole text after the first dot is "png".
QStringList listSnapshots(const QString& folder)
{
    QStringList names;
    for (const QString& file : FILES_ListFolder(folder)) {
        // The test starts at the first dot and heeds case: "a1.png" is listed as "a1", while
        // "a.b.png" leaves "b.png" and is skipped, as are "a1.PNG" and a name without a dot.
        const int dot = file.indexOf('.');
        if (dot >= 0 && file.mid(dot + 1) == "png")
            names << file.left(dot);
    }
    return names;
}

}  // namespace

std::function<bool(const QString&, QString*)> SnapshotManeger_Form::RenameDialog = defaultRenameDialog;

frm_SnapshotManeger::frm_SnapshotManeger(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_SnapshotManeger", modal, QSize(800, 600), true, "Base",
                     QColor(235, 235, 235));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMouseTracking(false);
    const DriveChoice drive = FILES_DriveChoice(this, QRect(10, 5, 615, 60), "Select Drive:", QRect(15, 10, 165, 35),
                                                QRect(185, 5, 160, 48), QRect(375, 5, 202, 52));
    btng_ReportDestination = drive.group;
    btng_ReportDestination_Buttons = drive.buttons;
    lbl_SelectDrive = drive.label;
    rbtn_USB_Drive = drive.usb;
    rbtn_Local_Drive = drive.local;
    auto button = [this](const char* n, int y, PicSign sign, PicColour colour, const QString& word) {
        return FILES_SideButton(this, n, y, sign, colour, word);
    };
    btn_View = button("btn_View", 55, PicSign::RightArrow, PicColour::Green, "View Snapshot");
    btn_Copy = button("btn_Copy", 145, PicSign::Star, PicColour::Blue, "Copy Snapshot");
    btn_Rename = button("btn_Rename", 235, PicSign::Tick, PicColour::Orange, "Rename Snapshot");
    btn_Delete = button("btn_Delete", 325, PicSign::Cross, PicColour::Red, "Delete Snapshot");
    btn_Exit = button("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Exit");
    setFonts();
    // The base class's slots are named here, but they are virtual, so a click on a
    // SnapshotManeger_Form reaches its override.
    connect(btn_Exit, &QPushButton::clicked, this, &frm_SnapshotManeger::btn_Exit_Clicked);
    // One button of the pair is enough: it goes on when USB is chosen and off when local is, so a
    // switch causes one reload. Connecting both would list the folder twice.
    connect(rbtn_USB_Drive, &QRadioButton::toggled, this, [this](bool on) { rbut_DriveSelectionChanged(on ? 2 : 0); });
    connect(btn_View, &QPushButton::clicked, this, &frm_SnapshotManeger::btn_View_Clicked);
    connect(btn_Copy, &QPushButton::clicked, this, &frm_SnapshotManeger::btn_Copy_Clicked);
    connect(btn_Rename, &QPushButton::clicked, this, &frm_SnapshotManeger::btn_Rename_Clicked);
    connect(btn_Delete, &QPushButton::clicked, this, &frm_SnapshotManeger::btn_Delete_Clicked);
}

void frm_SnapshotManeger::setFonts()
{
    setFont(FORM_Font("times", 25, false));
    btng_ReportDestination->setFont(FORM_Font("Arial", 18, true));
    lbl_SelectDrive->setFont(FORM_Font("Helvetica", 20, false));
    rbtn_USB_Drive->setFont(FORM_Font("times", 19, false));
    rbtn_Local_Drive->setFont(FORM_Font("times", 19, false));
}

// Puts the form's own fonts back after the application font changes. The setFont() calls raise
// FontChange, not ApplicationFontChange, so this does not set itself off again.
void frm_SnapshotManeger::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ApplicationFontChange)
        setFonts();
}

void frm_SnapshotManeger::btn_Copy_Clicked() { FORM_NotImplemented("frm_SnapshotManeger::btn_Copy_Clicked()"); }
void frm_SnapshotManeger::btn_Delete_Clicked() { FORM_NotImplemented("frm_SnapshotManeger::btn_Delete_Clicked()"); }
void frm_SnapshotManeger::btn_Exit_Clicked() { FORM_NotImplemented("frm_SnapshotManeger::btn_Exit_Clicked()"); }
void frm_SnapshotManeger::btn_View_Clicked() { FORM_NotImplemented("frm_SnapshotManeger::btn_View_Clicked()"); }
void frm_SnapshotManeger::btn_Rename_Clicked() { FORM_NotImplemented("frm_SnapshotManeger::btn_Rename_Clicked()"); }
void frm_SnapshotManeger::rbut_DriveSelectionChanged(int)
{
    FORM_NotImplemented("frm_SnapshotManeger::rbut_DriveSelectionChanged(int)");
}

SnapshotManeger_Form::SnapshotManeger_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_SnapshotManeger(parent, name ? name : "SnapshotManeger_Form", true)
{
    FileList = new DListBox(this, "FileList");
    FileList->setGeometry(10, 70, 610, 520);
    FileList->setFont(FORM_Font("times", 25, false));
    img_Snapshot = new DImage(this, "Snapshot Image");
    img_Snapshot->setGeometry(0, 0, 800, 600);
    // A child hidden explicitly stays hidden when its parent is shown. Without this the picture,
    // as large as the dialog, would cover the list and buttons from the start.
    img_Snapshot->hide();
    FORM_BlankCursor(this, true);
    FORM_IgnoreEscape(this);
    connect(img_Snapshot, &DImage::clicked, this, &SnapshotManeger_Form::HideImage);
}

int SnapshotManeger_Form::exec()
{
    // QDialog::exec() shows the dialog through QWidget's non-virtual show(), which bypasses the
    // show() below, so without this call the list would not be loaded on opening.
    show();
    return QDialog::exec();
}

void SnapshotManeger_Form::show()
{
    LoadFileList();
    QDialog::show();
}

bool SnapshotManeger_Form::HaveUSB()
{
    return FILES_HaveUSB();
}

int SnapshotManeger_Form::CheckAndAddUSB_Dir()
{
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "No USB disk found", "USB Disk Not Found");
        rbtn_Local_Drive->setChecked(true);
        return -1;
    }
    if (platform::isDirectory(kSnapshotUSBFolder))
        return 0;
    return platform::makeDir(kSnapshotUSBFolder) == platform::FILEOP_OK ? 0 : 1;
}

QString SnapshotManeger_Form::folder() const
{
    return rbtn_USB_Drive->isChecked() ? kSnapshotUSBFolder : kSnapshotFolder;
}

QString SnapshotManeger_Form::currentName() const
{
    const QListWidgetItem* item = FileList->currentItem();
    return item ? item->text() : QString();
}

// Empties the list first, so names from the other drive do not remain when the USB folder is
// absent. With no USB disk, setChecked() runs the slot and through it this method again; that
// inner call fills the list, so the outer one must return without adding anything.
void SnapshotManeger_Form::LoadFileList()
{
    FileList->clear();
    if (rbtn_Local_Drive->isChecked()) {
        FileList->addItems(listSnapshots(kSnapshotFolder));
        return;
    }
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "No USB disk found", "USB Disk Not Found");
        rbtn_Local_Drive->setChecked(true);  // the USB button's change lists the local folder
        return;
    }
    if (!platform::isDirectory(kSnapshotUSBFolder)) {
        puts("SnapshotManeger_Form::LoadFileList(): USB Dir Dos't Exist");
        return;
    }
    FileList->addItems(listSnapshots(kSnapshotUSBFolder));
}

void SnapshotManeger_Form::rbut_DriveSelectionChanged(int)
{
    LoadFileList();
}

void SnapshotManeger_Form::btn_View_Clicked()
{
    img_Snapshot->SetImage(folder() + currentName() + ".png");
    // The list and the buttons are siblings of the picture, so it has to be raised to lie above
    // them. A click on it then calls HideImage().
    img_Snapshot->raise();
    img_Snapshot->show();
    img_Snapshot->update();
}

void SnapshotManeger_Form::HideImage()
{
    img_Snapshot->hide();
}

void SnapshotManeger_Form::btn_Copy_Clicked()
{
    // Past this check the name comes from the local list, which is why the copy below can use the
    // two fixed folders instead of folder().
    if (rbtn_USB_Drive->isChecked()) {
        MSGBOX_Show(MsgBox::Warning, "Illegal Operation",
                    "Images can not be copied\n from USB drive to internal memory !!!");
        return;
    }
    if (CheckAndAddUSB_Dir() == -1)
        return;
    const QString file = currentName() + ".png";
    platform::copyFile((kSnapshotFolder + file).toStdString(), (kSnapshotUSBFolder + file).toStdString());
    LoadFileList();
}

void SnapshotManeger_Form::btn_Rename_Clicked()
{
    const QString oldName = currentName();
    QString newName;
    // An empty RenameDialog counts as a cancelled rename; calling an empty std::function would
    // throw.
    if (!RenameDialog || !RenameDialog(oldName, &newName))
        return;
    const QString from = folder() + oldName + ".png";
    const QString to = folder() + newName + ".png";
    std::printf("SnapshotManeger_Form::btn_Rename_Clicked(): %s -> %s\n", from.toUtf8().constData(),
                to.toUtf8().constData());
    // An unchanged name must leave before the existence test, which would find the snapshot's own
    // file and warn of a clash. An empty old or new name would give a path ending in "/.png".
    if (newName == oldName || newName.isEmpty() || oldName.isEmpty())
        return;
    // Another snapshot of that name would be lost without a word.
    if (platform::fileExists(to.toStdString())) {
        MSGBOX_Show(MsgBox::Warning, "Rename Snapshot", "A snapshot with this name already exists !!");
        return;
    }
    platform::renameFile(from.toStdString(), to.toStdString());
    LoadFileList();
}

void SnapshotManeger_Form::btn_Delete_Clicked()
{
    const QString name = currentName();
    const QString question = "\"" + name + "\"" + " is about to be deleted" +
                             (rbtn_USB_Drive->isChecked() ? "\nfrom the USB Drive" : "\nfrom the Local Drive") +
                             "\n\nDo you want to continue?";
    // Only the answer 1 deletes; any other result leaves the file and the list as they are.
    if (MSGBOX_Show(MsgBox::Question, "Confirm Delete Report", question) != 1)
        return;
    platform::removeFile((folder() + name + ".png").toStdString());
    LoadFileList();
}

void SnapshotManeger_Form::btn_Exit_Clicked()
{
    accept();
}
