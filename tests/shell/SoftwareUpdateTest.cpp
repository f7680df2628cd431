// Software update: the package list, install (staging, reboot command,
// message) and delete, against the folders afterwards.
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "shell/SoftwareUpdate_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/frm_WarningBox.h"
#include "toolkit/frm_WarningOK.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each test lays out package folders under a TestRoot, works a SoftwareUpdate_Form directly and
// compares its list, the text of its questions and the files left behind. The fixture replaces the
// two steps that would reach the machine: the reboot command becomes a script that logs its call,
// and the wait for power-off becomes a counter. A question blocks the call that raises it, so its
// answer is queued with answerModal before InstallSoftware or DeleteSoftware runs. Packages are in
// place before a form is built, because its list is read straight afterwards.
const char* const Flash = "/pim/Upgrades/UpgradeFiles/";
const char* const Staging = "/pim/Upgrades/UpgradeNow/";

// Keeps the rows in list order, so a comparison checks the order as well as the texts.
QStringList entries(SoftwareUpdate_Form& form)
{
    QStringList list;
    for (int i = 0; i < form.SoftwareList->count(); ++i)
        list << form.SoftwareList->item(i)->text();
    return list;
}

// Lists folders and dot files too. The names are sorted because directory_iterator gives no fixed
// order; in byte order ".keep" comes before "KivaroD_..." and that before "sub". A missing folder
// throws.
std::vector<std::string> folder(const TestRoot& root, const std::string& device)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root.host(device)))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// MatchExactly keeps "V50" from also finding "V50 [USB]". A failed ASSERT leaves only this helper,
// so the calling test goes on with the selection it had.
void choose(SoftwareUpdate_Form& form, const QString& entry)
{
    auto found = form.SoftwareList->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    form.SoftwareList->setCurrentItem(found.first());
}

// The root member is constructed before the constructor's body runs, so the body can already write
// files through it.
class SoftwareUpdateTest : public ::testing::Test {
protected:
    SoftwareUpdateTest()
    {
        MSGBOX_CreateSharedBoxes();
        SoftwareUpdate_Form::WaitForPowerOff = [this] { ++waits; };
        // The script appends its argument count to a log beside itself, so one call without
        // arguments leaves exactly "dreboot 0" and a second call would add another line.
        root.write("/pim/bin/dreboot", "#!/bin/sh\necho \"dreboot $#\" >> \"$(dirname \"$0\")/dreboot.log\"\n");
        // The written file needs the execute bit before it can be started as a command.
        fs::permissions(root.host("/pim/bin/dreboot"), fs::perms::owner_all);
    }
    // The hook is static and captures the fixture or a test's locals, so it must be cleared before
    // they are gone and the next test starts.
    ~SoftwareUpdateTest() override { SoftwareUpdate_Form::WaitForPowerOff = nullptr; }
    TestRoot root;
    int waits = 0;
};

}  // namespace

TEST_F(SoftwareUpdateTest, ListShowsUsbPackagesFirstInDescendingOrder)
{
    // Versions are ordered as text, not as numbers: "5.0.3" comes before "5.0.22" because '3' is
    // greater than '2', and "a1" before "B2" because lower-case letters have the higher codes. A
    // name needs the exact prefix, the .tar.gz ending and something between them, so
    // "KivaroD_.tar.gz" is left out.
    struct Case {
        const char* what;
        std::vector<std::string> usb, flash;
        bool usbFolder;
        QStringList list;
    } cases[] = {
        {"one on each", {"KivaroD_V50.tar.gz"}, {"KivaroD_V49.tar.gz"}, true, {"V50 [USB]", "V49"}},
        {"flash only, descending", {}, {"KivaroD_V49.tar.gz", "KivaroD_V50.tar.gz"}, true, {"V50", "V49"}},
        {"no USB disk", {}, {"KivaroD_V49.tar.gz"}, false, {"V49"}},
        {"dotted version whole", {}, {"KivaroD_5.0.22.tar.gz", "KivaroD_5.0.3.tar.gz"}, true, {"5.0.3", "5.0.22"}},
        {"other names", {"kivarod_V1.tar.gz", "Other_V2.tar.gz"}, {"KivaroD_V3.zip", "KivaroD_.tar.gz"}, true, {}},
        {"case counts in the order", {}, {"KivaroD_a1.tar.gz", "KivaroD_B2.tar.gz"}, true, {"a1", "B2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are cleared for each case, or packages of the case before would show up in
        // the list.
        fs::remove_all(root.host("/udisk"));
        fs::remove_all(root.host(Flash));
        fs::create_directories(root.host(Flash));
        if (c.usbFolder)
            fs::create_directories(root.host("/udisk"));
        for (const auto& name : c.usb)
            root.write("/udisk/" + name, "usb");
        for (const auto& name : c.flash)
            root.write(Flash + name, "flash");
        SoftwareUpdate_Form form;
        EXPECT_EQ(entries(form), c.list);
        // HaveUSB follows the folder, not its contents: an empty /udisk still counts as a USB
        // disk.
        EXPECT_EQ(form.HaveUSB(), c.usbFolder);
    }
}

// A matching name is not enough. V60 is a folder and V61 a link to an existing regular file, so a
// check that followed links would list it; V40 shows that real files still appear.
TEST_F(SoftwareUpdateTest, FoldersAndLinksAreNotPackages)
{
    fs::create_directories(root.host(std::string(Flash) + "KivaroD_V60.tar.gz"));
    root.write("/outside.tar.gz", "x");
    fs::create_symlink(root.host("/outside.tar.gz"), root.host(std::string(Flash) + "KivaroD_V61.tar.gz"));
    root.write(std::string(Flash) + "KivaroD_V40.tar.gz", "real");
    SoftwareUpdate_Form form;
    EXPECT_EQ(entries(form), QStringList({"V40"}));
}

// Install stages exactly the chosen package beside dot files and folders,
// runs the reboot command once and shows the message before the wait.
TEST_F(SoftwareUpdateTest, InstallStagesThePackageAndReboots)
{
    // Both packages exist in both runs, and their contents differ, so staging the wrong one would
    // be noticed.
    struct Case {
        const char* entry;
        std::string source;
    } cases[] = {{"V49", std::string(Flash) + "KivaroD_V49.tar.gz"}, {"V50 [USB]", "/udisk/KivaroD_V50.tar.gz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        fs::remove_all(root.host(Staging));
        root.write(std::string(Staging) + "KivaroD_V10.tar.gz", "old");
        root.write(std::string(Staging) + ".keep", "dot");
        root.write(std::string(Staging) + "sub/file", "sub");
        root.write(std::string(Flash) + "KivaroD_V49.tar.gz", "flash package");
        root.write("/udisk/KivaroD_V50.tar.gz", "usb package");
        // The script appends, so without this the second case would read two lines.
        fs::remove(root.host("/pim/bin/dreboot.log"));
        waits = 0;
        SoftwareUpdate_Form form;
        choose(form, c.entry);
        QString question, message;
        answerModal("Warning Box", [&](QWidget* box) {
            question = box->windowTitle() + "|" + static_cast<frm_WarningBox*>(box)->lbl_Message->text();
            clickButton(box, "btn_OK");
        });
        // Takes the place of the fixture's counter and reads the label of a visible top-level
        // window at the moment of the wait, which proves that the message is already up by then.
        // It refers to locals of this pass, so each pass sets it anew before installing.
        SoftwareUpdate_Form::WaitForPowerOff = [&] {
            ++waits;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    if (auto* label = w->findChild<QLabel*>("lbl_Message"))
                        message = label->text();
        };
        form.InstallSoftware();
        EXPECT_EQ(question, "Software Install|The Software is about to be updated,\nthen the computer will reboot\n\n"
                            "Do you want to continue?");
        const std::string name = fs::path(c.source).filename().string();
        EXPECT_EQ(folder(root, Staging), (std::vector<std::string>{".keep", name, "sub"}));
        EXPECT_EQ(root.read(std::string(Staging) + name), root.read(c.source));
        EXPECT_EQ(root.read("/pim/bin/dreboot.log"), "dreboot 0\n");
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(message, "Please turn unit off and then on");
    }
}

// A cancelled question, no chosen entry, or a package that cannot be copied:
// the staging folder stays as it was and nothing reboots.
TEST_F(SoftwareUpdateTest, InstallThatDoesNotHappen)
{
    root.write(std::string(Staging) + "KivaroD_V10.tar.gz", "old");
    root.write(std::string(Flash) + "KivaroD_V49.tar.gz", "flash package");
    SoftwareUpdate_Form form;

    form.InstallSoftware();  // nothing chosen: no question at all
    choose(form, "V49");
    answerModalClick("Warning Box", "btn_Cancel");
    form.InstallSoftware();

    // The form still lists and selects V49, as the cancelled install left the selection alone.
    // With the file gone, the copy fails only after the question has been accepted.
    fs::remove(root.host(std::string(Flash) + "KivaroD_V49.tar.gz"));
    QString warning;
    // The answer to the failure box is queued from inside the first answer, before its OK click,
    // because that box comes up within the same InstallSoftware call once the question is closed.
    answerModal("Warning Box", [&](QWidget* box) {
        answerModal("Warining OK", [&](QWidget* ok) {
            warning = ok->windowTitle() + "|" + static_cast<frm_WarningOK*>(ok)->lbl_Message->text();
            clickButton(ok, "btn_OK");
        });
        clickButton(box, "btn_OK");
    });
    form.InstallSoftware();
    EXPECT_EQ(warning, "Software Install|Can't copy /pim/Upgrades/UpgradeFiles/KivaroD_V49.tar.gz");
    // The old package survives a failed copy, so staging is not emptied before the copy is known
    // to work.
    EXPECT_EQ(folder(root, Staging), std::vector<std::string>{"KivaroD_V10.tar.gz"});
    EXPECT_FALSE(root.exists("/pim/bin/dreboot.log"));
    EXPECT_EQ(waits, 0);
}

TEST_F(SoftwareUpdateTest, DeleteAsksThenRemovesAndRelists)
{
    root.write("/udisk/KivaroD_V50.tar.gz", "usb");
    root.write(std::string(Flash) + "KivaroD_V50.tar.gz", "flash");
    SoftwareUpdate_Form form;
    // The cases run in order on one form, each starting from what the last one left: cancel keeps
    // both entries, the first OK removes the USB copy and the second the flash copy. The question
    // shows the version without " [USB]" and names the drive instead. An empty question means that
    // the text is not compared.
    struct Case {
        const char* entry;
        const char* answer;
        QString question;
        QStringList after;
    } cases[] = {
        {"V50 [USB]", "btn_Cancel",
         "Confirm Delete Software Rev|Software Rev \"V50\" is about to be deleted\nfrom USB Drive\n\n"
         "Do you want to continue?",
         {"V50 [USB]", "V50"}},
        {"V50 [USB]", "btn_OK", "", {"V50"}},
        {"V50", "btn_OK",
         "Confirm Delete Software Rev|Software Rev \"V50\" is about to be deleted\nfrom Flash Drive\n\n"
         "Do you want to continue?",
         {}},
    };
    for (const Case& c : cases) {
        choose(form, c.entry);
        QString question;
        answerModal("Warning Box", [&](QWidget* box) {
            question = box->windowTitle() + "|" + static_cast<frm_WarningBox*>(box)->lbl_Message->text();
            clickButton(box, c.answer);
        });
        form.DeleteSoftware();
        if (!c.question.isEmpty()) {
            EXPECT_EQ(question, c.question);
        }
        EXPECT_EQ(entries(form), c.after) << c.entry << " " << c.answer;
    }
    // The list alone could hide a file that is still there, so the folders are checked as well.
    EXPECT_FALSE(root.exists("/udisk/KivaroD_V50.tar.gz"));
    EXPECT_FALSE(root.exists(std::string(Flash) + "KivaroD_V50.tar.gz"));
}
