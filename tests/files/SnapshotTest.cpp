// The snapshot button's tap and the snapshot manager.
#include "FilesFixture.h"
#include "PngRead.h"
#include "files/FrameBuffer.h"
#include "files/Rename_Form.h"
#include "files/Snapshot.h"
#include "files/SnapshotManeger_Form.h"
#include "foundation/Settings.h"
#include "instrument/Prt_Scr_Icon.h"
#include "toolkit/DImage.h"
#include "toolkit/DListBox.h"

#include <QRadioButton>
#include <QTest>
#include <filesystem>

namespace {

// Makes the time part of file names predictable: 13 December 2026, 14:03:07 becomes 121326_140307,
// with the month first and a two-digit year.
QDateTime fixedClock()
{
    return QDateTime(QDate(2026, 12, 13), QTime(14, 3, 7));
}

// The length must be given because the literal begins with a zero byte and would otherwise make an
// empty string. The bytes run blue, green, red, unused, so FF in third place is red.
const std::string kPixel = std::string("\x00\x00\xFF\x00", 4);  // one red 32-bit pixel

// Fixes everything that a snapshot is made from: site, sector, clock and a screen of one pixel.
class SnapshotButtonTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        Prt_Scr_Icon::Clock = fixedClock;
        SavedSettings.LastSiteName = "Tower12";
        G_LastSector = "Alpha";
        root.write("/dev/fb0", kPixel);
        // The geometry is width, height and bits per pixel; 1 by 1 at 32 bits takes exactly the 4
        // bytes of kPixel.
        root.write("/dev/fb0.geometry", "1 1 32");
    }
    void TearDown() override
    {
        // The clock, the tap handler and the sector outlive the test object, so they are reset
        // here to keep them from leaking into later tests.
        Prt_Scr_Icon::Clock = &QDateTime::currentDateTime;
        Prt_Scr_Icon::TakeSnapshot = nullptr;
        G_LastSector.clear();
        FilesTest::TearDown();
    }
    // Answers the save-as dialog: the drive, then OK or Cancel.
    void answerSaveAs(bool usb, bool ok)
    {
        // The lambda runs after this function has returned, hence the captures by value.
        answerModal("SaveFile2_Form", [=](QWidget* d) {
            d->findChild<QRadioButton*>(usb ? "rbtn_USB_Drive" : "rbtn_Local_Drive")->click();
            clickButton(d, ok ? "btn_OK" : "btn_Cancle");
        });
    }
    // No screen copy may be left after a tap.
    void expectNoCopyHeld() { EXPECT_EQ(FB_SaveFB_As_PNG("/pim/Snapshots/left.png"), -1); }

    Prt_Scr_Icon icon;
    const std::string shot = "/pim/Snapshots/Tower12_Alpha_121326_140307.png";
    const std::string usbShot = "/udisk/KivaroSnapshots/Tower12_Alpha_121326_140307.png";
};

}  // namespace

TEST_F(SnapshotButtonTest, SuggestedNameFromSiteSectorAndClock)
{
    struct Case {
        std::string site, sector;
        QString name;
    };
    // An empty sector keeps its separator, which gives two underscores in a row.
    const Case cases[] = {
        {"Tower12", "Alpha", "Tower12_Alpha_121326_140307"},
        {"Tower12", "", "Tower12__121326_140307"},
        {"A/B", "Sector 1", "A_B_Sector_1_121326_140307"},
    };
    for (const Case& c : cases) {
        SavedSettings.LastSiteName = c.site;
        G_LastSector = c.sector;
        EXPECT_EQ(icon.GetSuggestedFileName(), c.name);
        // The prefix keeps site and sector as they are, "A/B_Sector 1" in the last case; only the
        // suggested name turns '/' and blanks into '_'.
        EXPECT_EQ(icon.FileNamePrefix, QString::fromStdString(c.site + "_" + c.sector));
    }
}

TEST_F(SnapshotButtonTest, ATapWritesTheScreenAsItWasIntoTheLocalFolder)
{
    // Connects the tap to the real function, so that the mouse click below runs the whole path.
    // The tests after this one call PRTSCR_TakeSnapshot directly.
    Prt_Scr_Icon::TakeSnapshot = [](Prt_Scr_Icon* i) { PRTSCR_TakeSnapshot(i); };
    std::filesystem::remove(root.host("/pim/Snapshots"));  // a fresh file system lacks it
    answerModal("SaveFile2_Form", [this](QWidget* d) {
        // The screen changes while the dialog is open: the copy was taken before.
        root.write("/dev/fb0", std::string("\xFF\x00\x00\x00", 4));
        EXPECT_EQ(saveAs->FileName, "Tower12_Alpha_121326_140307");
        clickButton(d, "btn_OK");
    });
    QTest::mouseClick(&icon, Qt::LeftButton);
    const DecodedPng png = readPng(root.host(shot));
    ASSERT_TRUE(png.ok);
    // Red is the pixel from before the dialog opened; blue would mean that the screen was read
    // only after OK.
    EXPECT_EQ(png.rgb(0, 0), (std::vector<int>{255, 0, 0}));
    expectNoCopyHeld();
}

TEST_F(SnapshotButtonTest, CancelAndMissingUSBDiskWriteNothing)
{
    answerSaveAs(false, false);
    // Cancel counts as a normal end and returns 0, as a written snapshot does; a missing disk or a
    // failed write returns -1.
    EXPECT_EQ(PRTSCR_TakeSnapshot(&icon), 0);
    EXPECT_FALSE(root.exists(shot));
    expectNoCopyHeld();

    std::filesystem::remove(root.host("/udisk"));
    answerSaveAs(true, true);
    BoxSeen box;
    answerBox(kWarningOK, "btn_OK", &box);
    EXPECT_EQ(PRTSCR_TakeSnapshot(&icon), -1);
    EXPECT_EQ(box.caption, "No USB disk found");
    EXPECT_EQ(box.text, "USB Disk Not Found");
    // The missing disk's directory must not be created, or the picture would land on the local
    // file system as if a disk were there.
    EXPECT_FALSE(root.exists("/udisk"));
    expectNoCopyHeld();
}

TEST_F(SnapshotButtonTest, USBWithoutItsFolderGetsTheFolderMade)
{
    answerSaveAs(true, true);
    EXPECT_EQ(PRTSCR_TakeSnapshot(&icon), 0);
    // Only the folder below /udisk is made; /udisk itself has to exist already, as the test before
    // this one shows.
    EXPECT_TRUE(readPng(root.host(usbShot)).ok);
    expectNoCopyHeld();
}

TEST_F(SnapshotButtonTest, AnUnwritableTargetIsReported)
{
    std::filesystem::remove(root.host("/pim/Snapshots"));
    // A plain file in the folder's place makes the write fail even for root, whom missing
    // permission bits would not stop.
    root.write("/pim/Snapshots", "a file where the folder should be");
    answerSaveAs(false, true);
    BoxSeen box;
    answerBox(kWarningOK, "btn_OK", &box);
    EXPECT_EQ(PRTSCR_TakeSnapshot(&icon), -1);
    EXPECT_EQ(box.caption, "Snapshot Error");
    EXPECT_EQ(box.text, QString::fromStdString("Can't write " + shot));
    expectNoCopyHeld();
}

TEST_F(SnapshotButtonTest, AFramebufferFailureStopsBeforeTheDialog)
{
    // A depth of 16 bits is turned down with -5. No dialog answer is armed, because the function
    // must return before it asks for a name.
    root.write("/dev/fb0.geometry", "1 1 16");
    EXPECT_EQ(PRTSCR_TakeSnapshot(&icon), -5);
    EXPECT_FALSE(saveAs->isVisible());
    expectNoCopyHeld();
}

// ---- the snapshot manager ----

namespace {

class SnapshotManagerTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        manager = std::make_unique<SnapshotManeger_Form>(nullptr, "SnapShot Maneger");
    }
    void TearDown() override
    {
        // The form goes first, while the hook and the fixture it was built on are still in place.
        manager.reset();
        SnapshotManeger_Form::RenameDialog = savedRename;
        FilesTest::TearDown();
    }
    // The leading :: is needed here and in select: the member hides the free function of the same
    // name, and the call would not compile without it.
    QStringList listed() const { return ::listed(manager->FileList); }
    void select(const QString& name) { ::select(manager->FileList, name); }

    std::unique_ptr<SnapshotManeger_Form> manager;
    // Saved when the test object is made, before a test can replace the static hook, and put back
    // in TearDown.
    std::function<bool(const QString&, QString*)> savedRename = SnapshotManeger_Form::RenameDialog;
};

}  // namespace

TEST_F(SnapshotManagerTest, ListingTakesExactlyPngAfterTheFirstDot)
{
    // The name is split at its first dot and the rest must be exactly "png". So d.e.png fails with
    // "e.png", .g.png with "g.png" and c.PNG by its case.
    for (const char* f : {"a.png", "B.png", "c.PNG", "d.e.png", "f.txt", ".g.png", "h"})
        root.write(std::string("/pim/Snapshots/") + f, "x");
    std::filesystem::create_symlink(root.host("/pim/Snapshots/a.png"), root.host("/pim/Snapshots/link.png"));
    manager->LoadFileList();
    // The symbolic link is left out despite its fitting name, and upper case sorts before lower,
    // so B precedes a.
    EXPECT_EQ(listed(), (QStringList{"B", "a"}));
}

TEST_F(SnapshotManagerTest, USBDriveWithoutDiskFallsBackAndWithoutFolderIsEmptyUntilACopy)
{
    root.write("/pim/Snapshots/a.png", "png bytes");
    manager->LoadFileList();
    std::filesystem::remove(root.host("/udisk"));
    BoxSeen box;
    answerBox(kWarningOK, "btn_OK", &box);
    // Checking the button runs the drive change. With no /udisk it shows the box, checks the local
    // button again and leaves the local list in place.
    manager->rbtn_USB_Drive->setChecked(true);
    EXPECT_EQ(box.text, "USB Disk Not Found");
    EXPECT_TRUE(manager->rbtn_Local_Drive->isChecked());
    EXPECT_EQ(listed(), QStringList{"a"});

    // The disk is back but has no KivaroSnapshots folder. That shows as an empty list without a
    // box, and the first copy makes the folder.
    std::filesystem::create_directory(root.host("/udisk"));
    manager->rbtn_USB_Drive->setChecked(true);
    EXPECT_TRUE(listed().isEmpty());
    manager->rbtn_Local_Drive->setChecked(true);
    select("a");
    manager->btn_Copy_Clicked();
    EXPECT_EQ(root.read("/udisk/KivaroSnapshots/a.png"), "png bytes");
    EXPECT_TRUE(manager->rbtn_Local_Drive->isChecked());
    manager->rbtn_USB_Drive->setChecked(true);
    EXPECT_EQ(listed(), QStringList{"a"});

    // Copying from the USB disk is refused.
    select("a");
    answerBox(kWarningOK, "btn_OK", &box);
    manager->btn_Copy_Clicked();
    EXPECT_EQ(box.caption, "Illegal Operation");
    EXPECT_EQ(box.text, "Images can not be copied\n from USB drive to internal memory !!!");
    EXPECT_EQ(root.read("/pim/Snapshots/a.png"), "png bytes");
}

TEST_F(SnapshotManagerTest, RenameToANewNameAndRefusedOntoAnother)
{
    root.write("/udisk/KivaroSnapshots/x.png", "x");
    root.write("/udisk/KivaroSnapshots/z.png", "z");
    manager->rbtn_USB_Drive->setChecked(true);
    select("x");
    // Through the rename dialog itself.
    answerModal("Rename_Form", [](QWidget* d) {
        typeOnKeyboard("y");
        static_cast<Rename_Form*>(d)->dlbl_FileName_Clicked(nullptr);
        clickButton(d, "btn_OK");
    });
    manager->btn_Rename_Clicked();
    EXPECT_EQ(listed(), (QStringList{"y", "z"}));
    // The dialog deals in names without extension: "y" becomes y.png in the folder of the selected
    // drive, with the contents of x.png.
    EXPECT_EQ(root.read("/udisk/KivaroSnapshots/y.png"), "x");

    // Stands in for the dialog by giving "z" and returning true for OK, so this part opens no
    // rename window.
    SnapshotManeger_Form::RenameDialog = [](const QString&, QString* to) {
        *to = "z";
        return true;
    };
    select("y");
    BoxSeen box;
    answerBox(kWarningOK, "btn_OK", &box);
    manager->btn_Rename_Clicked();
    EXPECT_EQ(box.caption, "Rename Snapshot");
    EXPECT_EQ(box.text, "A snapshot with this name already exists !!");
    EXPECT_EQ(root.read("/udisk/KivaroSnapshots/y.png"), "x");
    // Both contents are compared because a plain POSIX rename would silently replace z.png and
    // lose its picture.
    EXPECT_EQ(root.read("/udisk/KivaroSnapshots/z.png"), "z");
}

TEST_F(SnapshotManagerTest, DeleteAsksFirst)
{
    root.write("/pim/Snapshots/a.png", "x");
    manager->LoadFileList();
    select("a");
    BoxSeen box;
    answerBox(kQuestion, "btn_Cancel", &box);
    manager->btn_Delete_Clicked();
    EXPECT_EQ(box.text, "\"a\" is about to be deleted\nfrom the Local Drive\n\nDo you want to continue?");
    EXPECT_EQ(listed(), QStringList{"a"});
    // The row is still selected after the Cancel, so the second call needs no new select().
    answerModalClick(kQuestion, "btn_OK");
    manager->btn_Delete_Clicked();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(root.exists("/pim/Snapshots/a.png"));
}

TEST_F(SnapshotManagerTest, ViewCoversTheDialogAndATapHidesIt)
{
    root.write("/pim/Snapshots/a.png", "x");
    // The form is run with exec() because isVisible() on the image can be true only while its
    // window is shown.
    answerModal("SnapShot Maneger", [this](QWidget* d) {
        select("a");
        clickButton(d, "btn_View");
        EXPECT_TRUE(manager->img_Snapshot->isVisible());
        EXPECT_EQ(manager->img_Snapshot->geometry(), QRect(0, 0, 800, 600));
        EXPECT_EQ(manager->img_Snapshot->ImageFile, "/pim/Snapshots/a.png");
        QTest::mouseClick(manager->img_Snapshot, Qt::LeftButton);
        EXPECT_FALSE(manager->img_Snapshot->isVisible());
        // Hiding the picture leaves the selection alone, so the user returns to the same row.
        EXPECT_EQ(manager->FileList->currentItem()->text(), "a");
        clickButton(d, "btn_Exit");
    });
    EXPECT_EQ(manager->exec(), 1);
}
