// The save-as dialog, the set-up name and rename dialogs, the older save
// dialog and the two file choosers.
#include "FilesFixture.h"
#include "files/FileDialogs.h"
#include "files/Rename_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/DListBox.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QMessageBox>
#include <QTimer>

namespace {

// The tests arm their answers before they call the code that opens a window, because exec() does
// not return until the dialog closes. answerModal takes the window's name and a function to run on
// it; an answer armed inside that function serves a window that the first one opens.
class NameDialogsTest : public FilesTest {};

// Types text on the shared keyboard with key events, as a keyboard plugged
// in or reached over VNC does, and ends it with that key.
void typeKeysOnKeyboard(const QString& text, Qt::Key end, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // This only arms the answer, which runs later when the keyboard opens. The lambda therefore
    // copies text, end and modifiers; references to them would dangle once this function has
    // returned.
    answerModal("frm_TextKeyBoard", [=](QWidget* kb) {
        // The keys go to the widget that holds the focus, not to a line edit looked up by name, so
        // a keyboard that opens without any focus fails the test.
        QWidget* line = kb->focusWidget();
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, end, modifiers);
        // A keyboard still open here would keep its caller waiting in exec(), so the failure is
        // recorded and the keyboard rejected to let the test run on.
        if (kb->isVisible()) {
            ADD_FAILURE() << "the key did not close the keyboard";
            static_cast<QDialog*>(kb)->reject();
        }
    });
}

}  // namespace

// A name typed with a keyboard's keys on the text keyboard that a name
// dialog opens, ended with Return or the keypad's Enter, is the dialog's
// name: shown in its field and handed on by its OK (Load) button.
TEST_F(NameDialogsTest, NamesTypedOnAKeyboardAreTaken)
{
    NameSaveFile_Form setUpName(nullptr, nullptr, false);
    Rename_Form rename;
    LoadSaveFile_Form loadSave;
    // These starting names differ from the typed ones, so a dialog that ignored the keyboard would
    // still show its old name.
    saveAs->SetFileName("None_None");
    setUpName.SetFileName("Old");
    rename.SetOldFileName("Site1");
    struct Row {
        QDialog* dialog;
        DLabel* field;
        const char* accept;  // the button that hands the name on
        QString typed;
        Qt::Key end;
        QString shown;  // the field's text afterwards
    } rows[] = {
        {saveAs.get(), saveAs->dlbl_FileName, "btn_OK", "XY", Qt::Key_Return, "File Name: XY"},
        {&setUpName, setUpName.dlbl_FileName, "btn_OK", "Site2", Qt::Key_Enter, "File Name: Site2"},
        {&rename, rename.dlbl_FileName, "btn_OK", "Site3", Qt::Key_Return, "Site3"},
        {&loadSave, loadSave.dlbl_FileName, "btn_Load", "Setup7", Qt::Key_Return, "Setup7"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dialog->objectName().toStdString());
        QString shown;
        // The outer answer runs inside the dialog's exec(), arms the keyboard and then clicks the
        // field that opens it. The click returns after the keyboard has closed, so shown is read
        // once the typed name is taken and before the button closes the dialog. Capturing by
        // reference works because exec() is called within the same pass of the loop.
        answerModal(r.dialog->objectName(), [&](QWidget* d) {
            // Qt marks the keypad's Enter with KeypadModifier, while Return carries no modifier,
            // so the modifier has to follow the key of the row.
            typeKeysOnKeyboard(r.typed, r.end, r.end == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QTest::mouseClick(r.field, Qt::LeftButton);
            shown = r.field->text();
            clickButton(d, r.accept);
        });
        EXPECT_EQ(r.dialog->exec(), QDialog::Accepted);
        EXPECT_EQ(shown.toStdString(), r.shown.toStdString());
    }
    // A caller reads the name after exec() has returned, so it must outlast the closing, and
    // without the "File Name: " prefix that two of the fields show.
    EXPECT_EQ(saveAs->FileName.toStdString(), "XY");
    EXPECT_EQ(setUpName.GetFileName().toStdString(), "Site2");
    EXPECT_EQ(rename.FileName.toStdString(), "Site3");
    EXPECT_EQ(loadSave.FileName.toStdString(), "Setup7");
}

// Calls the field's click handler directly, without exec(). Each case begins with "Start": a
// refused name leaves it in place, while an empty name is accepted, replaces it and hides OK.
TEST_F(NameDialogsTest, TypedNamesAreTestedCutAndShown)
{
    struct Case {
        QString typed;
        QString name;     // FileName afterwards
        QString refused;  // the box's text, empty when none
    };
    // A name keeps at most 99 characters, so 120 x's come back as 99 with no box. The cut comes
    // before the test for forbidden characters: 99 y's and a dot lose the dot and pass, where
    // testing first would refuse them.
    const QString longName = QString(120, 'x');
    const Case cases[] = {
        {"Good_Name-1", "Good_Name-1", ""},
        {"", "", ""},
        {"a b", "Start", "File Name Error. File names can't contain ' '"},
        {"a.b", "Start", "File Name Error. File names can't contain '.'"},
        {"a/b", "Start", "File Name Error. File names can't contain '/'"},
        {longName, QString(99, 'x'), ""},
        {QString(99, 'y') + ".", QString(99, 'y'), ""},  // the dot lies beyond the cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        saveAs->SetFileName("Start");
        BoxSeen box;
        typeOnKeyboard(c.typed);
        if (!c.refused.isEmpty())
            answerBox(kWarningOK, "btn_OK", &box);
        saveAs->dlbl_FileName_Clicked(nullptr);
        EXPECT_EQ(saveAs->FileName, c.name);
        EXPECT_EQ(saveAs->dlbl_FileName->text(), "File Name: " + c.name);
        EXPECT_EQ(box.shown, !c.refused.isEmpty());
        EXPECT_EQ(box.text, c.refused);
        if (box.shown) {
            EXPECT_EQ(box.caption, "File Name Error");
        }
        // isVisibleTo() tells whether the button would show if the dialog did; isVisible() is
        // false as long as the dialog itself is hidden.
        EXPECT_EQ(saveAs->btn_OK->isVisibleTo(saveAs.get()), !c.name.isEmpty());
    }
    // A cancelled keyboard changes nothing.
    saveAs->SetFileName("Kept");
    typeOnKeyboard("Other", false);
    saveAs->dlbl_FileName_Clicked(nullptr);
    EXPECT_EQ(saveAs->FileName, "Kept");
}

TEST_F(NameDialogsTest, SaveAsKeepsItsDriveAndReturnsTheCallersFlagOnCancel)
{
    saveAs->SetFileName("Shot");
    // Starting from false, the true read after exec() can only have been set by the dialog.
    saveAs->USB = false;
    answerModal("SaveFile2_Form", [](QWidget* d) {
        QTest::mouseClick(d->findChild<QRadioButton*>("rbtn_USB_Drive"), Qt::LeftButton);
        clickButton(d, "btn_OK");
    });
    EXPECT_EQ(saveAs->exec(), 1);
    EXPECT_TRUE(saveAs->USB);
    EXPECT_EQ(saveAs->FileName, "Shot");

    // The next use starts on the USB disk again; Cancel leaves the flag as set.
    saveAs->USB = false;
    answerModal("SaveFile2_Form", [](QWidget* d) {
        // The USB button is checked although the caller's flag is false: the buttons do not follow
        // the flag on opening, and Cancel must not copy the button's state into it.
        EXPECT_TRUE(d->findChild<QRadioButton*>("rbtn_USB_Drive")->isChecked());
        clickButton(d, "btn_Cancle");
    });
    EXPECT_EQ(saveAs->exec(), 0);
    EXPECT_FALSE(saveAs->USB);
}

TEST_F(NameDialogsTest, SaveAsWithAnEmptyNameHidesOKAndRefusesIt)
{
    saveAs->SetFileName("");
    saveAs->USB = true;
    answerModal("SaveFile2_Form", [this](QWidget* d) {
        EXPECT_FALSE(saveAs->btn_OK->isVisible());
        answerModal("Information Box", [d](QWidget* box) {
            EXPECT_EQ(box->windowTitle(), "Invalid file Name");
            box->close();
            // btn_OK_Clicked is still waiting for the box at this point, so the click on Cancel is
            // queued to run after the box has closed. Without it the dialog would stay open, since
            // the refused OK does not end it.
            QTimer::singleShot(0, d, [d] { clickButton(d, "btn_Cancle"); });
        });
        // The button is hidden for an empty name and cannot be clicked, so its handler is called
        // directly to reach the handler's own check.
        saveAs->btn_OK_Clicked();
    });
    EXPECT_EQ(saveAs->exec(), 0);
    EXPECT_TRUE(saveAs->USB);
}

TEST_F(NameDialogsTest, SetUpNameDialogRefusesAnEmptyNameAndRecordsTheDrive)
{
    NameSaveFile_Form dialog(nullptr, nullptr, false);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.rbtn_Local_Drive->isChecked());
    EXPECT_FALSE(dialog.prgbar_save->isVisibleTo(&dialog));
    dialog.SetFileName("Old");
    // An empty text from the keyboard is taken and replaces "Old"; the refusal comes only when OK
    // is pressed.
    typeOnKeyboard("");
    dialog.dlbl_FileName_Clicked(nullptr);
    EXPECT_EQ(dialog.GetFileName(), "");
    // An empty or all-blank name: the box, and the dialog stays open.
    for (const char* name : {"", "   "}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        dialog.SetFileName(name);
        QString title, text;
        answerModal("NameSaveFile_Form", [&](QWidget* d) {
            // The box opens during the click on OK below, so its answer has to be armed before
            // that click. Title and text are copied while the box exists. The queued reject() then
            // ends the dialog, and Rejected from exec() shows that OK did not accept it.
            answerModal(kWarningOK, [&, d](QWidget* box) {
                title = box->windowTitle();
                text = box->findChild<QLabel*>("lbl_Message")->text();
                clickButton(box, "btn_OK");
                QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->reject(); });
            });
            clickButton(d, "btn_OK");
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(title, "Invalid file Name");
        EXPECT_EQ(text, "Please enter the file name, then save");
    }
    // A blank inside the name does not make it a blank name: OK accepts "Site 1" here.
    dialog.SetFileName("Site 1");
    answerModal("NameSaveFile_Form", [](QWidget* d) {
        QTest::mouseClick(d->findChild<QRadioButton*>("rbtn_USB_Drive"), Qt::LeftButton);
        clickButton(d, "btn_OK");
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetUSB());
}

TEST_F(NameDialogsTest, RenameDialogGivesTheOldNameOrATypedOne)
{
    Rename_Form dialog;
    dialog.SetPrompt("Rename Setup File");
    dialog.SetOldFileName("Site1");
    EXPECT_EQ(dialog.lbl_From->text(), "From: Site1");
    EXPECT_EQ(dialog.lbl_Prompt->text(), "Rename Setup File");
    // OK without typing hands back the old name, so a caller can get the same name for source and
    // target.
    answerModalClick("Rename_Form", "btn_OK");
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.FileName, "Site1");

    BoxSeen box;
    typeOnKeyboard("Bad name");
    answerBox(kWarningOK, "btn_OK", &box);
    dialog.dlbl_FileName_Clicked(nullptr);
    EXPECT_EQ(box.text, "File Name Error. File names can't contain ' '");
    typeOnKeyboard("Site2");
    dialog.dlbl_FileName_Clicked(nullptr);
    EXPECT_EQ(dialog.FileName, "Site2");
    EXPECT_EQ(dialog.dlbl_FileName->text(), "Site2");
    // The old name survives the typing, which lets the caller still tell which file is to be
    // renamed.
    EXPECT_EQ(dialog.OldFileName, "Site1");
}

TEST_F(NameDialogsTest, OlderSaveDialogWritesHtmlAsksBeforeOverwritingAndRunsPdfRep)
{
    SaveFile_Form dialog;
    dialog.HTML = "<html>new</html>";
    dialog.SetFileName("Rep");
    // Local: a new file is written and the dialog accepted.
    dialog.rbtn_Local_Drive->setChecked(true);
    // The handler is called without exec(), so its outcome is read from result().
    dialog.btn_OK_Clicked();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(root.read("/pim/reports/Rep.html"), "<html>new</html>");

    // Existing: Cancel keeps the old file and the dialog open.
    dialog.setResult(0);
    dialog.HTML = "<html>newer</html>";
    BoxSeen box;
    answerBox(kQuestion, "btn_Cancel", &box);
    dialog.btn_OK_Clicked();
    EXPECT_EQ(box.text, "\"Rep\" Allready exists \nDo you want to overwrite?");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(root.read("/pim/reports/Rep.html"), "<html>new</html>");

    // USB: the PDF converter gets the native file and the USB target.
    root.write("/pim/bin/PDFRep", "#!/bin/sh\necho \"$@\" > \"$KIVARO_ROOT/pim/bin/pdfrep.log\"\n");
    ::chmod(root.host("/pim/bin/PDFRep").c_str(), 0755);
    // The script written above logs its arguments, and the mode bits set on it let it be executed.
    // The log is read straight after the call, so the handler must not return before the converter
    // has finished.
    dialog.rbtn_USB_Drive->setChecked(true);
    dialog.btn_OK_Clicked();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(root.read("/pim/bin/pdfrep.log"), "/pim/reports/Rep.native /udisk/Rep.pdf\n");

    // A name that is no file name never reaches a path.
    dialog.setResult(0);
    // The name holds both '.' and '/', and the box reports the dot, which comes first.
    dialog.SetFileName("../x");
    BoxSeen refused;
    answerBox(kWarningOK, "btn_OK", &refused);
    dialog.btn_OK_Clicked();
    EXPECT_EQ(refused.text, "File Name Error. File names can't contain '.'");
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(NameDialogsTest, FileChoosersListByExtensionAndTakeTheSelection)
{
    root.write("/pim/setups/b.cfg", "");
    root.write("/pim/setups/A.cfg", "");
    root.write("/pim/setups/c.txt", "");
    FileDialog_Form chooser;
    chooser.SetPrompt("Pick");
    chooser.LoadDirectory("/pim/setups/", "cfg");
    // Loading the same folder again appends to the list: the two .cfg names, taken twice, make 4
    // rows, with "b" in rows 1 and 3. Names appear without their extension, and c.txt is left out.
    chooser.LoadDirectory("/pim/setups/", "cfg");
    ASSERT_EQ(chooser.FileList->count(), 4);
    EXPECT_EQ(chooser.FileList->item(0)->text(), "A");
    EXPECT_EQ(chooser.FileList->item(3)->text(), "b");
    // Changing the current row is enough to fill FileName and the label; no button is involved.
    chooser.FileList->setCurrentRow(1);
    EXPECT_EQ(chooser.FileName, "b");
    EXPECT_EQ(chooser.dlbl_FileName->text(), "b");

    LoadSaveFile_Form loadSave;
    loadSave.LoadDirectory("/pim/setups/", "cfg");
    typeOnKeyboard("a b");
    BoxSeen box;
    answerBox(kWarningOK, "btn_OK", &box);
    loadSave.EditFileName(nullptr);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(loadSave.FileName, "");
    // Load accepts even though the name is still empty after the refusal, so a caller must check
    // FileName as well as the result of exec().
    answerModalClick("frm_LoadSaveFile", "btn_Load");
    EXPECT_EQ(loadSave.exec(), QDialog::Accepted);
    EXPECT_TRUE(loadSave.LoadFile);
}
