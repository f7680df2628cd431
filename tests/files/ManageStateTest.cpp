// The state manager: the whole state file, loading, listing, copy, delete and
// the failure boxes.
#include "FilesFixture.h"
#include <QTimer>
#include "files/ManageState_Form.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "toolkit/DListBox.h"

#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

namespace {

// The extension stands without its dot; the files on disk are called name.setup_700C.
const QString kExt = "setup_700C";

// Gives each test a state manager, a test point with known values for it to save and load, and
// wrappers for its list and its save dialogs. The participants and global pointers belong to the
// whole program, so TearDown resets them.
class ManageStateTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // The manager asks this hook for the extension when it is run through exec(). The tests
        // that call its methods directly get the extension from the assignment to FileExt below.
        STATE_SetupFileExt = [] { return kExt; };
        // Model 301's start values.
        point.F1 = 760.0;
        point.F2 = 733.0;
        point.TargetTxPower = 43.0;
        point.IMFrequency = 706.0;
        point.IM = 3;
        point.IM_Side = 0;
        point.MargIMLevel = -150.0;
        point.PassIMLevel = -153.0;
        point.BuzzerOn = 1;
        // Saving reads the test point through this global and loading writes to it, so a test can
        // change a member of point and watch whether a load brings it back.
        Gp_LastPIMTestPoint = &point;
        manager = std::make_unique<ManageState_Form>();
        manager->FileExt = kExt;
    }
    void TearDown() override
    {
        // The participants hold lambdas that refer to local variables of the test that registered
        // them. Empty ones are put in their place so that a later test cannot call into variables
        // that are gone.
        for (int i = 0; i < SETUP_PARTICIPANTS; ++i)
            STATE_RegisterParticipant(SetUpParticipant(i), {}, {});
        STATE_SetupFileExt = nullptr;
        Gp_LastPIMTestPoint = nullptr;
        // The manager goes while the shared boxes' set-up is still in place; the base class takes
        // that down next.
        manager.reset();
        FilesTest::TearDown();
    }
    // The leading :: is needed here and in select, because these members hide the free functions
    // of the same name.
    QStringList listed() const { return ::listed(manager->FileList); }
    void select(const QString& name) { ::select(manager->FileList, name); }
    // Saves under name through the dialogs; returns what the closing box said.
    BoxSeen save(const QString& name, const QString& boxName = kMessage)
    {
        // The name is captured by value, as the lambda runs later, when the dialog comes up.
        answerModal("NameSaveFile_Form", [name](QWidget* d) {
            static_cast<NameSaveFile_Form*>(d)->SetFileName(name);
            clickButton(d, "btn_OK");
        });
        BoxSeen box;
        // Both answers are set up before SaveFile, which does not return until its dialogs are
        // closed. The box writes into a local variable, which is still alive then.
        answerBox(boxName, "btn_OK", &box);
        manager->SaveFile();
        // If no box came up, shown stays false and both texts stay empty, so a comparison in the
        // caller fails.
        return box;
    }

    PimTestPoint point;
    std::unique_ptr<ManageState_Form> manager;
};

}  // namespace

TEST_F(ManageStateTest, SaveWritesTheWholeFileInParticipantOrder)
{
    // A participant has two functions, one for saving and one for loading. This one writes a bare
    // section header, which must appear in the file even with no keys below it.
    STATE_RegisterParticipant(SETUP_PIM_RLOSS, [] { return INI_WriteSection("PIM&RLossTest"); }, [] { return 0; });
    STATE_RegisterParticipant(SETUP_PIM_SWEEP, [] {
        INI_WriteSection("PIMSweepTest");
        return INI_WriteKeyValueDouble("MinRxFreq", 698.0);
    }, [] { return 0; });
    const BoxSeen box = save("Site1");
    EXPECT_EQ(box.text, "State Saved in \"Site1\".");
    // The whole text is compared, so the order of the sections, the blank line before each of them
    // and the six decimals count. Participants that are not registered leave no trace.
    EXPECT_EQ(root.read("/pim/setups/Site1.setup_700C"),
              "\n[GLOBAL]\nRev = 302\n"
              "\n[GLOBAL_TEST]\nF1 = 760.000000\nF2 = 733.000000\nTargetTxPower = 43.000000\n"
              "IMFrequency = 706.000000\nIM = 3\nIM_Side = 0\nMargIMLevel = -150.000000\n"
              "PassIMLevel = -153.000000\nBuzzerOn = 1\n"
              "\n[PIM&RLossTest]\n"
              "\n[PIMSweepTest]\nMinRxFreq = 698.000000\n");
    EXPECT_EQ(listed(), QStringList{"Site1"});
}

TEST_F(ManageStateTest, LoadCallsEveryParticipantInOrderAndSkipsUnregisteredOnes)
{
    save("Site1");
    // Both values are changed after the save, so finding 760 and 3 again proves that they came
    // from the file.
    point.F1 = 1.0;
    point.IM = 5;
    std::vector<int> calls;
    // Registered in the opposite order to the one expected below, so the calls must follow the
    // fixed order of the participants and not that of registration. The file was saved before this
    // and has no sections of theirs, yet their load functions are called.
    for (int i : {SETUP_DTX, SETUP_PIM_VS_TIME, SETUP_PIM_RLOSS})
        STATE_RegisterParticipant(SetUpParticipant(i), [] { return 0; }, [&calls, i] {
            calls.push_back(i);
            return 0;
        });
    select("Site1");
    BoxSeen box;
    answerBox(kMessage, "btn_OK", &box);
    manager->OpenFile();
    EXPECT_EQ(box.text, "State Loaded from \"Site1\".");
    EXPECT_DOUBLE_EQ(point.F1, 760.0);
    EXPECT_EQ(point.IM, 3);
    EXPECT_EQ(calls, (std::vector<int>{SETUP_PIM_RLOSS, SETUP_PIM_VS_TIME, SETUP_DTX}));
}

TEST_F(ManageStateTest, DamagedFilesLoadWhatIsFoundAndUnreadableOnesChangeNothing)
{
    // Another model's keys, a cut-off line and binary bytes around one good key.
    static const char damaged[] = "\n[GLOBAL_TEST]\nF2 = 741.5\nIM = \x01\xff\xfe\n\0\0garbage\nPassIMLevel = -1";
    // sizeof counts the zero that ends the literal, so one is taken off. Building the string by
    // length keeps the two zero bytes in the middle, where a plain conversion would stop.
    root.write("/pim/setups/Bad.setup_700C", std::string(damaged, sizeof damaged - 1));
    manager->LoadFiles();
    select("Bad");
    answerModalClick(kMessage, "btn_OK");
    manager->OpenFile();
    // F2 comes from the file, while F1 and IM_Side, which it does not mention, keep the values
    // they had before.
    EXPECT_DOUBLE_EQ(point.F2, 741.5);
    EXPECT_DOUBLE_EQ(point.F1, 760.0);
    EXPECT_EQ(point.IM_Side, 0);

    // A file that cannot be read: the box names it, nothing changes.
    std::filesystem::remove(root.host("/pim/setups/Bad.setup_700C"));
    BoxSeen box;
    answerBox(kWarningOK, "btn_OK", &box);
    manager->OpenFile();
    EXPECT_EQ(box.caption, "Setup File Error");
    EXPECT_EQ(box.text, "Can't read /pim/setups/Bad.setup_700C");
    EXPECT_DOUBLE_EQ(point.F2, 741.5);
}

TEST_F(ManageStateTest, ListingTakesPlainVisibleFilesOfTheExtension)
{
    // Just the first three may be listed. The others fail by a leading dot, another extension,
    // upper case, or something after the extension; target.txt is there for the link made below.
    for (const char* f : {"b.setup_700C", "A.setup_700C", "a.b.setup_700C", ".hidden.setup_700C", "c.setup_308",
                          "d.SETUP_700C", "e.setup_700C.bak", "target.txt"})
        root.write(std::string("/pim/setups/") + f, "x");
    std::filesystem::create_directory(root.host("/pim/setups/f.setup_700C"));
    // The link and the folder above both carry the right extension, so what keeps them out is that
    // they are not plain files.
    std::filesystem::create_symlink(root.host("/pim/setups/target.txt"), root.host("/pim/setups/l.setup_700C"));
    manager->LoadFiles();
    // The name shown ends at the first dot, so a.b.setup_700C is listed as "a". Upper case sorts
    // before lower case here.
    EXPECT_EQ(listed(), (QStringList{"A", "a", "b"}));

    // A model without an extension: names without a dot or ending in one.
    manager->FileExt.clear();
    root.write("/pim/setups/plain", "x");
    root.write("/pim/setups/dotted.", "x");
    manager->LoadFiles();
    EXPECT_EQ(listed(), (QStringList{"dotted", "plain"}));
}

// An empty or all-blank name is refused in the name dialog: nothing is
// written and no "State Saved" box follows.
TEST_F(ManageStateTest, AnEmptyOrBlankNameIsRefusedAndNothingIsWritten)
{
    for (const QString& name : {QString(""), QString("  ")}) {
        SCOPED_TRACE(name.toStdString());
        QString refusal;
        answerModal("NameSaveFile_Form", [&](QWidget* d) {
            static_cast<NameSaveFile_Form*>(d)->SetFileName(name);
            // This answer is set up from inside the first one because the refusal box opens on top
            // of the name dialog, during the click on OK.
            answerModal(kWarningOK, [&, d](QWidget* box) {
                refusal = box->windowTitle();
                clickButton(box, "btn_OK");
                // After a refusal the name dialog stays open, and SaveFile would wait for it for
                // good. The timer rejects it once control is back in the event loop, after the
                // click on the refusal box has been dealt with.
                QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->reject(); });
            });
            clickButton(d, "btn_OK");
        });
        manager->SaveFile();
        EXPECT_EQ(refusal, "Invalid file Name");
        EXPECT_FALSE(root.exists("/pim/setups/" + name.toStdString() + ".setup_700C"));
        EXPECT_TRUE(listed().isEmpty());
    }
    // A good name straight after the refusals shows that they left the manager able to save.
    EXPECT_EQ(save("Site").text, "State Saved in \"Site\".");
    EXPECT_EQ(listed(), QStringList{"Site"});
}

TEST_F(ManageStateTest, CopyBothWaysAsksBeforeOverwriting)
{
    root.write("/pim/setups/S.setup_700C", "local");
    manager->LoadFiles();
    select("S");
    BoxSeen result;
    // The first copy finds no file of that name on the USB disk, so just the closing box is
    // answered and no question is expected.
    answerBox("Message", "btn_OK", &result);
    manager->CopyState();
    EXPECT_EQ(result.text, "S Report, Copied From Internal Memory To USB Disk");
    EXPECT_EQ(root.read("/udisk/S.setup_700C"), "local");

    // Back from the USB disk onto an existing file: Cancel, then OK.
    root.write("/udisk/S.setup_700C", "usb");
    // Switching the drive lists the files of the USB disk afresh, which is why S has to be
    // selected again.
    manager->rbtn_USB_Drive->setChecked(true);
    select("S");
    BoxSeen question;
    answerBox(kQuestion, "btn_Cancel", &question);
    manager->CopyState();
    EXPECT_EQ(question.caption, "Confirm Overwrite Report");
    EXPECT_EQ(question.text, "\"S\" already exists on Local drive\n\nDo you want to overwrite?");
    // Cancel keeps the local file as it was. The two sides hold different text, so a copy made in
    // spite of it would show.
    EXPECT_EQ(root.read("/pim/setups/S.setup_700C"), "local");
    answerModalClick(kQuestion, "btn_OK");
    answerBox("Message", "btn_OK", &result);
    manager->CopyState();
    EXPECT_EQ(result.text, "S Report, Copied From USB Disk To Internal Memory");
    EXPECT_EQ(root.read("/pim/setups/S.setup_700C"), "usb");

    // A source that is gone: the error names both paths.
    std::filesystem::remove(root.host("/udisk/S.setup_700C"));
    // The target is removed as well, so no overwrite question comes before the error. The list
    // still shows S, which lets the copy start.
    std::filesystem::remove(root.host("/pim/setups/S.setup_700C"));
    answerBox("Message", "btn_OK", &result);
    manager->CopyState();
    EXPECT_EQ(result.text, "Error: /udisk/S.setup_700C /pim/setups/S.setup_700C");
}

TEST_F(ManageStateTest, DeleteAsksAndRemovesOnOK)
{
    root.write("/pim/setups/S.setup_700C", "x");
    manager->LoadFiles();
    select("S");
    BoxSeen question;
    answerBox(kQuestion, "btn_Cancel", &question);
    manager->DeleteFile();
    EXPECT_EQ(question.caption, "Confirm Delete Report");
    EXPECT_EQ(question.text, "\"S\" is about to be deleted\nfrom the Local Drive\n\nDo you want to continue?");
    // Cancel leaves both the file and the selection, so the second DeleteFile acts on S without a
    // new select.
    EXPECT_TRUE(root.exists("/pim/setups/S.setup_700C"));
    answerModalClick(kQuestion, "btn_OK");
    manager->DeleteFile();
    EXPECT_FALSE(root.exists("/pim/setups/S.setup_700C"));
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(ManageStateTest, MissingUSBDiskAndAFailedSave)
{
    root.write("/pim/setups/L.setup_700C", "x");
    std::filesystem::remove(root.host("/udisk"));
    manager->LoadFiles();
    BoxSeen box;
    // The answer is set up first because checking the button opens the box at once, from inside
    // setChecked.
    answerBox(kWarningOK, "btn_OK", &box);
    manager->rbtn_USB_Drive->setChecked(true);
    EXPECT_EQ(box.caption, "No USB disk found");
    EXPECT_EQ(box.text, "USB Disk Not Found");
    // With no disk the choice falls back to the local drive and the list shows that drive's files
    // again.
    EXPECT_TRUE(manager->rbtn_Local_Drive->isChecked());
    EXPECT_EQ(listed(), QStringList{"L"});

    select("L");
    // Copying to the missing disk has a box of its own, worded differently from the one for
    // switching drives.
    answerBox(kWarningOK, "btn_OK", &box);
    manager->CopyState();
    EXPECT_EQ(box.caption, "USB Disk not found");
    EXPECT_EQ(box.text, "USB Disk not found");

    // USB chosen, then the disk goes: the save reports it and writes nothing.
    std::filesystem::create_directory(root.host("/udisk"));
    manager->rbtn_USB_Drive->setChecked(true);
    std::filesystem::remove(root.host("/udisk"));
    answerModal("NameSaveFile_Form", [](QWidget* d) {
        static_cast<NameSaveFile_Form*>(d)->SetFileName("New");
        clickButton(d, "btn_OK");
    });
    // Both boxes have the same object name and are answered in the order in which they are set up
    // here: the failed write first, then the listing that follows it.
    BoxSeen failed, listing;
    answerBox(kWarningOK, "btn_OK", &failed);
    answerBox(kWarningOK, "btn_OK", &listing);  // the listing after the save
    manager->SaveFile();
    EXPECT_EQ(listing.text, "USB Disk Not Found");
    EXPECT_EQ(failed.caption, "Setup File Error");
    EXPECT_EQ(failed.text, "Can't write /udisk/New.setup_700C");
    EXPECT_FALSE(root.exists("/udisk/New.setup_700C"));
}

TEST_F(ManageStateTest, ExecListsTheLocalDriveAndBackCloses)
{
    root.write("/pim/setups/Z.setup_700C", "x");
    // A new manager with no extension set, unlike the one of the fixture: exec() itself has to
    // fetch the extension and read the list before the dialog is answered.
    ManageState_Form fresh;
    answerModal("ManageState_Form", [&](QWidget* d) {
        EXPECT_EQ(fresh.FileList->count(), 1);
        clickButton(d, "btn_Exit");
    });
    EXPECT_EQ(fresh.exec(), QDialog::Rejected);
    EXPECT_EQ(fresh.FileExt, kExt);
}

TEST_F(ManageStateTest, RemoteLoadRefusesNamesThatAreNoFileNames)
{
    save("Site1");
    point.F1 = 1.0;
    // From the setups folder this path leads to the very file just saved, so the refusal is down
    // to the form of the name and not to a missing file.
    EXPECT_EQ(manager->SCPI_OpenFile(0, "../setups/Site1"), -1);
    EXPECT_DOUBLE_EQ(point.F1, 1.0);
    EXPECT_EQ(manager->SCPI_OpenFile(0, "Site1"), 0);
    EXPECT_DOUBLE_EQ(point.F1, 760.0);
    // The same name with 1 in front is refused; Site1 was saved in /pim/setups alone.
    EXPECT_EQ(manager->SCPI_OpenFile(1, "Site1"), -1);
}

// While a measurement holds the slot and goes on, Load Setup shows the
// "Busy" box and loads nothing, nor does a remote load; a run that was asked
// to stop (the screen's own, stopped before its Load/Save dialog came up)
// refuses nothing.
TEST_F(ManageStateTest, ALoadIsRefusedWhileAMeasurementRuns)
{
    save("Site1");
    // The file holds 760, so any load that slipped through would change this value.
    point.F1 = 750.0;
    const MeasurementSlot::Hold hold = MeasurementSlot::Take(MeasurementKind::Distance, MeasurementOrigin::Remote);
    ASSERT_NE(hold, 0u);
    select("Site1");
    BoxSeen busy;
    answerBox(kWarningOK, "btn_OK", &busy);
    manager->OpenFile();
    // The box may come up after OpenFile has returned, so the test keeps events running until it
    // has been seen, for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return busy.shown; }, 5000));
    EXPECT_EQ(busy.caption, "Busy");
    EXPECT_EQ(busy.text, "A remote sweep is running.");
    EXPECT_DOUBLE_EQ(point.F1, 750.0);
    EXPECT_EQ(manager->SCPI_OpenFile(0, "Site1"), -1);
    // Reading the file directly is refused as well, so neither the dialog nor the remote command
    // can get round the check.
    EXPECT_FALSE(STATE_ReadFile("/pim/setups/Site1.setup_700C"));
    EXPECT_DOUBLE_EQ(point.F1, 750.0);

    // The slot is still held, but marked as ending, and that is enough for the load to go through.
    MeasurementSlot::MarkEnding(hold);
    BoxSeen loaded;
    answerBox(kMessage, "btn_OK", &loaded);
    manager->OpenFile();
    EXPECT_EQ(loaded.text, "State Loaded from \"Site1\".");
    EXPECT_DOUBLE_EQ(point.F1, 760.0);
    // The slot is shared by the whole program; if it were kept, the next test could not take it.
    MeasurementSlot::GiveBack(hold);
}

// The "Busy" box of a refused load names what runs: a remote client's
// distance sweep as the other refusals name it, anything else as what it is,
// a remote client's with "remote".
TEST_F(ManageStateTest, TheRefusalNamesWhatRuns)
{
    save("Site1");
    select("Site1");
    // Stays at 750 through all the rounds, as none of the five loads may bring in the 760 from the
    // file.
    point.F1 = 750.0;
    const struct {
        MeasurementKind kind;
        MeasurementOrigin origin;
        const char* text;
    } holders[] = {
        {MeasurementKind::Distance, MeasurementOrigin::Remote, "A remote sweep is running."},
        {MeasurementKind::Distance, MeasurementOrigin::Local, "A distance sweep is running."},
        {MeasurementKind::PimVsTime, MeasurementOrigin::Remote, "A remote PIM vs. Time test is running."},
        {MeasurementKind::LivePim, MeasurementOrigin::Local, "A live PIM measurement is running."},
        {MeasurementKind::InterferenceSweep, MeasurementOrigin::Local, "An interference sweep is running."},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.text);
        // Take gives 0 when the slot cannot be had, so each round depends on the one before having
        // given its hold back.
        const MeasurementSlot::Hold hold = MeasurementSlot::Take(h.kind, h.origin);
        ASSERT_NE(hold, 0u);
        // A new record for each round: the wait below ends when shown turns true, and one left
        // over from the last round would end it at once.
        BoxSeen busy;
        answerBox(kWarningOK, "btn_OK", &busy);
        manager->OpenFile();
        EXPECT_TRUE(QTest::qWaitFor([&] { return busy.shown; }, 5000));
        EXPECT_EQ(busy.caption, "Busy");
        EXPECT_EQ(busy.text, h.text);
        EXPECT_DOUBLE_EQ(point.F1, 750.0);
        MeasurementSlot::GiveBack(hold);
    }
}
