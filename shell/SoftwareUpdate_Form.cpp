/*
 * Turns the package files of two folders into list entries, and the selected entry back into a
 * path to copy or delete. The list text is the only link between the two directions, so
 * packageVersions, LoadSoftwareOptions and packageOf must agree on the prefix, the suffix and the
 * USB tag. An install asks, copies, removes the other staged packages, starts the reboot command
 * and hands over to WaitForPowerOff; a deletion asks, removes the file and reads the folders
 * again.
 */
#include "shell/SoftwareUpdate_Form.h"

#include "platform/DevicePath.h"
#include "platform/FileOps.h"
#include "platform/Process.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <algorithm>
#include <unistd.h>

namespace {

const QString PackagePrefix = "KivaroD_";
const QString PackageSuffix = ".tar.gz";
const QString UsbTag = " [USB]";
const char* const FlashFolder = "/pim/Upgrades/UpgradeFiles";
const char* const StagingFolder = "/pim/Upgrades/UpgradeNow/";

// Version texts of the packages in a device folder, in descending order of
// file name. Folders and symbolic links are not packages.
QStringList packageVersions(const char* folder)
{
    QDir dir(QString::fromStdString(platform::devicePath(folder)));
    QStringList names = dir.entryList({"*" + PackageSuffix}, QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive,
                                      QDir::Unsorted);
    // Names are compared as text, not as numbers: KivaroD_9.tar.gz comes before KivaroD_10.tar.gz
    // because the character 9 is greater than 1.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a > b; });
    QStringList versions;
    // The prefix has 8 characters and the suffix 7, so KivaroD_2.10.tar.gz (19) gives mid(8, 4),
    // the text 2.10. The strict size test drops a name of just 15 characters, which would give an
    // empty version.
    for (const QString& name : names)
        if (name.startsWith(PackagePrefix) && name.endsWith(PackageSuffix) && name.size() > PackagePrefix.size() + PackageSuffix.size())
            versions << name.mid(PackagePrefix.size(), name.size() - PackagePrefix.size() - PackageSuffix.size());
    return versions;
}

// The package of a list entry: its folder (with a closing "/") and file name.
struct Package {
    QString folder;
    QString file;
    bool usb;
    QString version;
};

// Reverses the list text: "2.10 [USB]" gives folder /udisk/, version 2.10 and file
// KivaroD_2.10.tar.gz. The tag has to be cut off before the file name is built.
Package packageOf(QString entry)
{
    Package p;
    p.usb = entry.endsWith(UsbTag);
    if (p.usb)
        entry.chop(UsbTag.size());
    p.version = entry;
    p.folder = p.usb ? "/udisk/" : QString(FlashFolder) + "/";
    p.file = PackagePrefix + entry + PackageSuffix;
    return p;
}

// pause() returns once a signal handler has run; the loop then puts the thread back to sleep.
void waitForever()
{
    for (;;)
        ::pause();
}

}  // namespace

std::function<void()> SoftwareUpdate_Form::WaitForPowerOff = waitForever;

SoftwareUpdate_Form::SoftwareUpdate_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags)
    : frm_SoftwareUpdate(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
    SoftwareList = new DListBox(this, "SoftwareList");
    SoftwareList->setGeometry(10, 60, 615, 220);
    SoftwareList->setFont(FORM_Font("times", 25, false));
    LoadSoftwareOptions();
}

bool SoftwareUpdate_Form::HaveUSB() { return platform::isDirectory("/udisk/"); }

void SoftwareUpdate_Form::LoadSoftwareOptions()
{
    // Emptied first because DeleteSoftware calls this again on a filled list.
    SoftwareList->clear();
    if (HaveUSB())
        for (const QString& v : packageVersions("/udisk"))
            SoftwareList->addItem(v + UsbTag);
    SoftwareList->addItems(packageVersions(FlashFolder));
}

void SoftwareUpdate_Form::InstallSoftware()
{
    // Without a selected entry the button does nothing and shows no message.
    if (!SoftwareList->currentItem())
        return;
    if (MSGBOX_Show(MsgBox::Question, "Software Install",
                    "The Software is about to be updated,\nthen the computer will reboot\n\nDo you want to continue?") != 1)
        return;
    const Package p = packageOf(SoftwareList->currentItem()->text());
    const std::string source = (p.folder + p.file).toStdString();
    const std::string target = StagingFolder + p.file.toStdString();

    // The package goes into the staging folder first; only then are the
    // packages staged before it removed, so a failed copy leaves the staging
    // folder as it was.
    if (platform::copyFile(source, target) != platform::FILEOP_OK) {
        MSGBOX_Show(MsgBox::Warning, "Software Install", QString("Can't copy %1").arg(QString::fromStdString(source)));
        return;
    }
    // The loop must skip the package just copied, which now lies in the same folder.
    for (const std::string& name : platform::listPlainFiles(StagingFolder))
        if (name != p.file.toStdString())
            platform::removeFile(StagingFolder + name);

    if (platform::onRealDevice())
        platform::runProcess("dreboot", {"dreboot"});
    else
        platform::runProcess("/pim/bin/dreboot", {"dreboot"});

    CalInProgress_Form box(nullptr, nullptr, true, {});
    box.SetMessage("Please turn unit off and then on");
    box.show();
    // WaitForPowerOff blocks the event loop, so the message has to be painted now or it would not
    // appear.
    QApplication::processEvents();
    WaitForPowerOff();
}

void SoftwareUpdate_Form::DeleteSoftware()
{
    if (!SoftwareList->currentItem())
        return;
    // Package holds its own strings, so it stays valid when the list is cleared below.
    const Package p = packageOf(SoftwareList->currentItem()->text());
    const QString where = p.usb ? "\nfrom USB Drive" : "\nfrom Flash Drive";
    const QString question =
        "Software Rev \"" + p.version + "\" is about to be deleted" + where + "\n\nDo you want to continue?";
    if (MSGBOX_Show(MsgBox::Question, "Confirm Delete Software Rev", question) != 1)
        return;
    platform::removeFile((p.folder + p.file).toStdString());
    // Read from the folders again, so a package that could not be removed shows up again.
    LoadSoftwareOptions();
}
