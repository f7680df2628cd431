/*
 * Saves the program's set-up to named files and loads it back, from a dialog or for a remote
 * client. Screens register a save and a load callback; STATE_WriteFile() and STATE_ReadFile() open
 * the INI file under GLOBAL_AppLock and run the test point's pair first, then the callbacks in
 * table order. The dialog turns the selected name and drive into a path, hands it to one of these
 * two and reports the outcome. FileExt is part of each path, so it has to be fetched before a list
 * or path is made. Loading is refused while a measurement holds the slot, unless that run is
 * ending.
 */
#include "files/ManageState_Form.h"
#include "foundation/MeasurementEngine.h"

#include "core/Global.h"
#include "files/FileTools.h"
#include "files/Rename_Form.h"
#include "files/SaveDialogs.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "instrument/MeasurementBusy.h"
#include "platform/FileOps.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"
#include "toolkit/frm_MessageOK.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <memory>

// Supplies the extension of set-up files, without the dot. It is asked again at each exec() and
// SCPI_OpenFile(), so its answer may change during the life of a dialog.
std::function<QString()> STATE_SetupFileExt;

namespace {

// A participant with empty callbacks is skipped; the name serves just the log line that says so.
struct Participant {
    const char* name;
    std::function<int()> save;
    std::function<int()> load;
};

// Indexed by SetUpParticipant, so the rows must stay in the order of that enumeration. A larger
// SETUP_PARTICIPANTS needs a new row here, otherwise the added entry has a null name, which
// runParticipants() would print.
Participant participants[SETUP_PARTICIPANTS] = {
    {"Gp_PIM_RLoss_Form", {}, {}},  {"Gp_PIMvsTime_Form", {}, {}}, {"Gp_PIMSweep2_Form", {}, {}},
    {"Gp_FreqSweep_Form", {}, {}}, {"Gp_DTX_Form", {}, {}},
};

const char* const kSetupFolder = "/pim/setups/";
const char* const kSetupUSBFolder = "/udisk/";

// Calls the test point's and each registered participant's pair in order.
void runParticipants(bool save)
{
    // A missing test point is logged and passed over; the screens below still get their turn.
    if (Gp_LastPIMTestPoint)
        save ? Gp_LastPIMTestPoint->SaveSetUpData() : Gp_LastPIMTestPoint->LoadSetUpData();
    else
        puts("ManageState_Form: Gp_LastPIMTestPoint not created, its set-up is skipped");
    for (const Participant& p : participants) {
        const auto& call = save ? p.save : p.load;
        if (call)
            call();
        else
            std::printf("ManageState_Form: %s not created, its set-up is skipped\n", p.name);
    }
}

QString quoted(const QString& name)
{
    return "\"" + name + "\"";
}

void showMessage(const QString& text)
{
    // Without the message form the box gets an empty caption.
    MSGBOX_Show(MsgBox::Message, Gp_MessageOK_Form ? Gp_MessageOK_Form->windowTitle() : QString(), text);
}

// Writes or reads a state file under its progress box, then tells how it went.
void transfer(const QString& progressText, bool (*operation)(const QString&), const QString& path,
              const QString& done, const QString& failed)
{
    bool ok;
    {
        // The inner block takes the progress box away before the result is shown, so the two boxes
        // do not overlap.
        FILES_Progress progress(progressText);
        ok = operation(path);
    }
    if (ok)
        showMessage(done);
    else
        MSGBOX_Show(MsgBox::Warning, "Setup File Error", failed);
}

}  // namespace

void STATE_RegisterParticipant(SetUpParticipant which, std::function<int()> save, std::function<int()> load)
{
    // Valid values run from 0 to SETUP_PARTICIPANTS - 1; others are ignored. Registering again
    // replaces both callbacks, and a pair of empty ones makes the participant skipped again.
    if (which < 0 || which >= SETUP_PARTICIPANTS)
        return;
    participants[which].save = std::move(save);
    participants[which].load = std::move(load);
}

bool STATE_WriteFile(const QString& path)
{
    const QByteArray device = path.toUtf8();
    // The INI calls take no file handle, so they work on one open file. The lock therefore covers
    // everything from open to close.
    QMutexLocker lock(&GLOBAL_AppLock);
    if (INI_OpenWriteFile(device.constData()) != 0)
        return false;
    INI_WriteSection("GLOBAL");
    INI_WriteKeyValueInt("Rev", STATE_FileRevision);
    runParticipants(true);
    // The result of the save is decided at the close; what the participants return has no
    // influence on it.
    return INI_CloseWriteFile() == 0;
}

bool STATE_LoadRefused()
{
    // A run that was asked to stop (the screen's own, stopped before its
    // Load/Save dialog came up) is ending: what it uses it copied at its
    // start.
    return MeasurementSlot::Held() && !MeasurementSlot::Ending();
}

bool STATE_ReadFile(const QString& path)
{
    const QByteArray device = path.toUtf8();
    QMutexLocker lock(&GLOBAL_AppLock);
    // Tested under the lock and before the file is opened, so a refusal leaves no file open.
    // OpenFile() and SCPI_OpenFile() have asked before, but a measurement may have started since.
    if (STATE_LoadRefused()) {
        std::printf("STATE_ReadFile(): %s not loaded, a measurement runs\n", device.constData());
        return false;
    }
    if (INI_OpenReadFile(device.constData()) != 0)
        return false;
    runParticipants(false);
    INI_CloseReadFile();
    // What the loaded set-up changes withdraws the results measured otherwise.
    MEAS_SettingsChanged();
    return true;
}

// ---- the form ----

frm_ManageState::frm_ManageState(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_ManageState", modal, QSize(800, 600), true, "Base", QColor(235, 235, 235));
    setFont(FORM_Font("times", 25, false));
    const DriveChoice drive = FILES_DriveChoice(this, QRect(10, 5, 615, 55), "Select Drive:", QRect(15, 10, 155, 35),
                                                QRect(185, 5, 160, 48), QRect(375, 5, 195, 48));
    btng_ReportDestination = drive.group;
    btng_ReportDestination_Buttons = drive.buttons;
    lbl_SelectDrive = drive.label;
    rbtn_USB_Drive = drive.usb;
    rbtn_Local_Drive = drive.local;
    btng_ReportDestination->setFont(FORM_Font("Arial", 18, true));
    lbl_SelectDrive->setFont(FORM_Font("Arial", 16, true));
    rbtn_USB_Drive->setFont(FORM_Font("times", 19, true));
    rbtn_Local_Drive->setFont(FORM_Font("times", 19, true));
    auto button = [this](const char* n, int y, PicSign sign, PicColour colour, const QString& word) {
        return FILES_SideButton(this, n, y, sign, colour, word);
    };
    btn_SaveState = button("btn_SaveState", 55, PicSign::UpArrow, PicColour::Blue, "Save Setup");
    btn_OpenState = button("btn_OpenState", 145, PicSign::RightArrow, PicColour::Blue, "Load Setup");
    btn_CopyState = button("btn_CopyState", 235, PicSign::Star, PicColour::Orange, "Copy Setup");
    btn_DeleteState = button("btn_DeleteState", 325, PicSign::Cross, PicColour::Red, "Delete Setup");
    btn_Exit = button("btn_Exit", 505, PicSign::LeftArrow, PicColour::Green, "Back");
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_SaveState, &QPushButton::clicked, this, &frm_ManageState::SaveFile);
    connect(btn_OpenState, &QPushButton::clicked, this, &frm_ManageState::OpenFile);
    connect(btn_CopyState, &QPushButton::clicked, this, &frm_ManageState::CopyState);
    connect(btn_DeleteState, &QPushButton::clicked, this, &frm_ManageState::DeleteFile);
    // The two radio buttons exclude each other, so a change of drive toggles both. Connecting just
    // this one lists the files once per change.
    connect(rbtn_USB_Drive, &QRadioButton::toggled, this, [this](bool on) { DriveSelectionChanged(on ? 2 : 0); });
}

// The base versions run when a derived class does not override them; the connections above reach
// the overrides, since the slots are virtual.
void frm_ManageState::SaveFile() { FORM_NotImplemented("frm_ManageState::SaveFile()"); }
void frm_ManageState::OpenFile() { FORM_NotImplemented("frm_ManageState::OpenFile()"); }
void frm_ManageState::CopyState() { FORM_NotImplemented("frm_ManageState::CopyState()"); }
void frm_ManageState::DeleteFile() { FORM_NotImplemented("frm_ManageState::DeleteFile()"); }
void frm_ManageState::RenameFile() { FORM_NotImplemented("frm_ManageState::RenameFile()"); }
void frm_ManageState::DriveSelectionChanged(int) { FORM_NotImplemented("frm_ManageState::DriveSelectionChanged(int)"); }

// ---- the manager ----

ManageState_Form::ManageState_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_ManageState(parent, name ? name : "ManageState_Form", true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FileList = new DListBox(this, "FileList");
    FileList->setGeometry(10, 65, 615, 530);
    FileList->setFont(FORM_Font("times", 25, false));
    FORM_BlankCursor(this, true);
    FORM_IgnoreEscape(this);
}

int ManageState_Form::exec()
{
    // Fetched before LoadFiles(), which filters the folder by it.
    FileExt = STATE_SetupFileExt ? STATE_SetupFileExt() : QString();
    LoadFiles();
    return QDialog::exec();
}

bool ManageState_Form::HaveUSB()
{
    return FILES_HaveUSB();
}

QString ManageState_Form::folder() const
{
    // Whatever is not USB counts as local.
    return rbtn_USB_Drive->isChecked() ? kSetupUSBFolder : kSetupFolder;
}

QString ManageState_Form::pathOf(const QString& name) const
{
    // With the local drive, the name "Band1" and the extension "abc" this gives
    // /pim/setups/Band1.abc.
    return folder() + name + "." + FileExt;
}

QString ManageState_Form::currentName() const
{
    const QListWidgetItem* item = FileList->currentItem();
    // currentItem() is null when the list has no current row; the name is then empty.
    return item ? item->text() : QString();
}

void ManageState_Form::LoadFiles()
{
    FileList->clear();
    // Switching to the local drive unchecks the USB button, whose signal calls LoadFiles() again
    // from inside this call. That inner call finds USB unchecked, so it goes no deeper, and it has
    // filled the list by the time this one returns.
    if (rbtn_USB_Drive->isChecked() && !HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "No USB disk found", "USB Disk Not Found");
        rbtn_Local_Drive->setChecked(true);  // the USB button's change lists the local folder
        return;
    }
    FileList->addItems(FILES_ListByExtension(folder(), FileExt));
}

void ManageState_Form::LoadDirectory(const QString&)
{
    // The argument is not used: the folder follows from the radio buttons.
    LoadFiles();
}

void ManageState_Form::DriveSelectionChanged(int)
{
    LoadFiles();
}

void ManageState_Form::SaveFile()
{
    NameSaveFile_Form dialog(nullptr, nullptr, false);
    // Offers the selected file's name, so saving over an existing set-up needs no typing.
    dialog.SetFileName(currentName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.GetFileName();
    const QString path = pathOf(name);
    std::printf("ManageState_Form::SaveFile(): FileName = %s\n", path.toUtf8().constData());
    transfer("Saving Setup File", STATE_WriteFile, path, "State Saved in " + quoted(name) + ".",
             "Can't write " + path);
    QApplication::processEvents();
    // The folder is read again so that a new file appears in the list.
    LoadFiles();
}

void ManageState_Form::OpenFile()
{
    // While another measurement runs, the set-up stays as it is; the box
    // names what runs.
    if (STATE_LoadRefused()) {
        MEASBUSY_ShowHolderBox();
        return;
    }
    const QString name = currentName();
    const QString path = pathOf(name);
    transfer("Loading Setup File", STATE_ReadFile, path, "State Loaded from " + quoted(name) + ".",
             "Can't read " + path);
}

void ManageState_Form::CopyState()
{
    const QString name = currentName();
    // The USB disk is one end of the copy in both directions, so it is needed whichever drive is
    // selected.
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "USB Disk not found", "USB Disk not found");
        return;
    }
    // The selected drive is the source. With the local drive selected, "Band1" goes from
    // /pim/setups/ to /udisk/. The list shows the source folder, which the copy does not change,
    // so it is not read again.
    const bool toUSB = rbtn_Local_Drive->isChecked();
    const QString file = name + "." + FileExt;
    const QString from = (toUSB ? kSetupFolder : kSetupUSBFolder) + file;
    const QString to = (toUSB ? kSetupUSBFolder : kSetupFolder) + file;
    const QString direction = toUSB ? "From Internal Memory To USB Disk" : "From USB Disk To Internal Memory";
    if (platform::fileExists(to.toStdString())) {
        const QString question = quoted(name) + " already exists " + (toUSB ? "on USB drive\n" : "on Local drive\n") +
                                 "\nDo you want to overwrite?";
        // An answer other than 1 leaves the existing file as it is.
        if (MSGBOX_Show(MsgBox::Question, "Confirm Overwrite Report", question) != 1)
            return;
    }
    const bool copied = platform::copyFile(from.toStdString(), to.toStdString()) == platform::FILEOP_OK;
    auto result = std::make_unique<frm_MessageOK>(this, "Message", true);
    result->lbl_Message->setText(copied ? name + " Report, Copied " + direction : "Error: " + from + " " + to);
    result->exec();
}

void ManageState_Form::DeleteFile()
{
    const QString name = currentName();
    const QString question = quoted(name) + " is about to be deleted" +
                             (rbtn_USB_Drive->isChecked() ? "\nfrom the USB Drive" : "\nfrom the Local Drive") +
                             "\n\nDo you want to continue?";
    if (MSGBOX_Show(MsgBox::Question, "Confirm Delete Report", question) != 1)
        return;
    platform::removeFile(pathOf(name).toStdString());
    // Read from the folder, not edited in place, so a file that could not be removed stays in the
    // list.
    LoadFiles();
}

void ManageState_Form::RenameFile()
{
    const QString oldName = currentName();
    Rename_Form dialog(nullptr, nullptr, true);
    dialog.SetPrompt("Rename Setup File");
    dialog.SetOldFileName(oldName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both paths are built from the same drive and extension, so the file stays in its folder and
    // just its name changes.
    platform::renameFile(pathOf(oldName).toStdString(), pathOf(dialog.FileName).toStdString());
    LoadFiles();
}

int ManageState_Form::SCPI_OpenFile(int drive, const char* name)
{
    // A remote request can come without exec() having run, so the extension is fetched here too.
    FileExt = STATE_SetupFileExt ? STATE_SetupFileExt() : QString();
    const QString text = QString::fromUtf8(name ? name : "");
    // The name comes from a remote client: it must be a plain file name.
    if (!FILES_InvalidFileNameChar(text).isNull() || text.size() > FILES_MaxNameChars)
        return -1;
    // Drive 1 is the USB disk; other numbers mean the local folder. The radio buttons play no
    // part.
    const QString path = (drive == 1 ? kSetupUSBFolder : kSetupFolder) + text + "." + FileExt;
    // Refuses before a progress box appears. This, a bad name and a failed read all return -1, so
    // the client cannot tell them apart, and no result box waits for someone at the screen.
    if (STATE_LoadRefused())
        return -1;
    FILES_Progress progress("Loading Setup File" + path);
    return STATE_ReadFile(path) ? 0 : -1;
}

int ManageState_Form::SCPI_SaveFile(int, const char*)
{
    return 0;
}
