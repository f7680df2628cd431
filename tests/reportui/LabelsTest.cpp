// The labels file as the chooser and the manager read and write it, and the
// chooser's results.
#include "ReportUiFixture.h"

#include "reportui/LabelManage_Form.h"
#include "reportui/LabelSelect_Form.h"
#include "reportui/LabelsFile.h"
#include "toolkit/DListBox.h"

#include <QTest>
#include <filesystem>

namespace {

// Runs the label manager and the label chooser against a labels file under the fixture's root and
// compares its bytes, the result of LABELS_Read and the lists on screen. The manager fills its
// list when constructed, so the file has to be in place before the form is made. Keyboard and
// dialog replies are set up before the click or exec() that needs them.
const std::string kLabelsFile = "/pim/setups/Labels.list";

QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

using LabelsFile = ReportUiTest;

}  // namespace

TEST_F(LabelsFile, FileBytesGiveTheseItems)
{
    // In the non-UTF-8 case the byte e9 opens a sequence that the line feed breaks off. It turns
    // into one replacement character, and the line feed still ends the line, so "ok" stays a
    // separate item.
    const struct {
        const char* name;
        std::string bytes;
        QStringList items;
    } cases[] = {
        {"two lines", "Ant Only\nBTS to Feeder Out\n", {"Ant Only", "BTS to Feeder Out"}},
        {"no final line feed", "Ant Only\nJumper", {"Ant Only", "Jumper"}},
        {"empty lines skipped", "\n\nA\n\nB\n", {"A", "B"}},
        {"blanks kept untrimmed", "  \n x \n", {"  ", " x "}},
        {"not UTF-8", std::string("caf\xe9\nok\n"), {QString::fromUtf8("caf\xef\xbf\xbd"), "ok"}},
        {"long line", std::string(5000, 'x') + "\n", {QString(5000, 'x')}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        root.write(kLabelsFile, c.bytes);
        LabelManage_Form manager;
        EXPECT_EQ(Items(manager.lst_LabelList), c.items) << c.name;
    }
    std::filesystem::remove(root.host(kLabelsFile));
    EXPECT_TRUE(LABELS_Read().isEmpty());
    // A folder in place of the file cannot be read as one and gives an empty list, just as a
    // missing file does.
    std::filesystem::create_directories(root.host(kLabelsFile));
    EXPECT_TRUE(LABELS_Read().isEmpty());
}

TEST_F(LabelsFile, ManagerWritesEveryChangeAtOnce)
{
    LabelManage_Form manager;
    EXPECT_EQ(manager.lst_LabelList->count(), 0);  // no preset labels
    EXPECT_EQ(manager.lbox_Labels->count(), 13);  // covered by the list of the file

    // The second argument is the text the keyboard starts with, empty for a new label and the old
    // text for an edit. The third is the reply, where nullptr cancels and "" is an accepted empty
    // text.
    answerKeyboard("New Label", "", "BTS to Feeder Out");
    QTest::mouseClick(manager.btn_AddLabel, Qt::LeftButton);
    EXPECT_EQ(root.read(kLabelsFile), "BTS to Feeder Out\n");
    answerKeyboard("New Label", "", "Ant Only");
    QTest::mouseClick(manager.btn_AddLabel, Qt::LeftButton);
    answerKeyboard("New Label", "", "Ant Only");
    QTest::mouseClick(manager.btn_AddLabel, Qt::LeftButton);
    answerKeyboard("New Label", "", nullptr);  // cancelled: nothing added
    QTest::mouseClick(manager.btn_AddLabel, Qt::LeftButton);
    // Labels stay in the order they were added, and equal ones are both kept.
    EXPECT_EQ(root.read(kLabelsFile), "BTS to Feeder Out\nAnt Only\nAnt Only\n");

    manager.lst_LabelList->setCurrentRow(0);
    answerKeyboard("Edit Label", "BTS to Feeder Out", "Jumper Only");
    QTest::mouseClick(manager.btn_EditLabel, Qt::LeftButton);
    // Row 2 is the second "Ant Only". Deleting goes by row and not by text, so the one in row 1
    // survives.
    manager.lst_LabelList->setCurrentRow(2);
    QTest::mouseClick(manager.btn_DeleteLabel, Qt::LeftButton);  // only the current one of two equal labels
    EXPECT_EQ(root.read(kLabelsFile), "Jumper Only\nAnt Only\n");

    answerKeyboard("New Label", "", "");  // an empty label is an empty line, gone at the next reading
    QTest::mouseClick(manager.btn_AddLabel, Qt::LeftButton);
    EXPECT_EQ(root.read(kLabelsFile), "Jumper Only\nAnt Only\n\n");
    EXPECT_EQ(LABELS_Read(), QStringList({"Jumper Only", "Ant Only"}));

    // The list on screen still holds the empty label, so this runs three times although a fresh
    // reading gives two. Row 0 is deleted each time because the rest move up.
    for (int i = manager.lst_LabelList->count(); i > 0; --i) {
        manager.lst_LabelList->setCurrentRow(0);
        QTest::mouseClick(manager.btn_DeleteLabel, Qt::LeftButton);
    }
    // Deleting the last label leaves an empty file, not a missing one.
    EXPECT_TRUE(root.exists(kLabelsFile));
    EXPECT_EQ(root.read(kLabelsFile), "");
}

TEST_F(LabelsFile, AFailedWriteKeepsWhatIsInPlace)
{
    // A folder under the file's name makes the write fail.
    std::filesystem::create_directories(root.host(kLabelsFile));
    LabelManage_Form manager;
    answerKeyboard("New Label", "", "Ant Only");
    QTest::mouseClick(manager.btn_AddLabel, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::is_directory(root.host(kLabelsFile)));
    // The list keeps the new label even though it never reached the disk.
    EXPECT_EQ(Items(manager.lst_LabelList), QStringList{"Ant Only"});
    // Nothing is left beside it.
    size_t n = 0;
    // rfind with position 0 tests for a prefix, so a leftover such as Labels.list.tmp would be
    // counted too. The one match allowed is the folder itself.
    for (const auto& e : std::filesystem::directory_iterator(root.host("/pim/setups")))
        n += e.path().filename().string().rfind("Labels.list", 0) == 0;
    EXPECT_EQ(n, 1u);
}

TEST_F(LabelsFile, ChooserGivesTheChosenLabelAndComment)
{
    root.write(kLabelsFile, "None\nNONE\nAnt Only\n");
    const struct {
        int row;
        // No selection and "None" both give an empty label. The comparison is case-sensitive, so
        // "NONE" is returned as an ordinary label.
        QString label;
    } cases[] = {{-1, ""}, {0, ""}, {1, "NONE"}, {2, "Ant Only"}};
    for (const auto& c : cases) {
        LabelSelect_Form chooser;
        EXPECT_FALSE(chooser.btn_EditLabel->isVisible());
        EXPECT_EQ(chooser.lst_LabelList->currentItem(), nullptr);
        // The reply runs while exec() is waiting, so the row, the comment and the exit are all
        // handled inside the open dialog.
        answerModal("frm_LabelSelect", [&](QWidget*) {
            if (c.row >= 0)
                chooser.lst_LabelList->setCurrentRow(c.row);
            answerKeyboard("Comment", "", "bent jumper");
            QTest::mouseClick(chooser.lbl_Comment, Qt::LeftButton);
            QTest::mouseClick(chooser.btn_Exit, Qt::LeftButton);
        });
        // Leaving by btn_Exit gives 1 even when no row was chosen.
        EXPECT_EQ(chooser.exec(), 1);
        EXPECT_EQ(chooser.Label, c.label) << c.row;
        EXPECT_EQ(chooser.Comment, "bent jumper");
        EXPECT_EQ(chooser.lbl_Comment->text(), "bent jumper");
    }
}

TEST_F(LabelsFile, CancelReadingKeepsAnAddedLabel)
{
    LabelSelect_Form chooser;
    answerModal("frm_LabelSelect", [&](QWidget*) {
        answerKeyboard("New Label", "", "Feeder In to Feeder Out");
        QTest::mouseClick(chooser.btn_AddLabel, Qt::LeftButton);
        // In the chooser this button closes the dialog with 0 and deletes nothing. The label was
        // written when it was added, so cancelling does not take it back.
        QTest::mouseClick(chooser.btn_DeleteLabel, Qt::LeftButton);
    });
    EXPECT_EQ(chooser.exec(), 0);
    EXPECT_EQ(root.read(kLabelsFile), "Feeder In to Feeder Out\n");
}

TEST_F(LabelsFile, ChooserNewSectorMakesTheSectorCurrent)
{
    EnterSite();
    LabelSelect_Form chooser;
    answerModal("frm_LabelSelect", [&](QWidget*) {
        for (const char* name : {"Alpha", "Beta"}) {
            // Set up anew in each round, since every click on the button opens its own sector
            // dialog inside the chooser.
            answerModal("frm_SectorInfo", [=](QWidget* d) {
                // The second sector starts from the name of the first, so the keyboard opens with
                // "Alpha" when "Beta" is entered.
                answerKeyboard("Sector", name[0] == 'A' ? "" : "Alpha", name);
                QTest::mouseClick(d->findChild<QWidget*>("Sector"), Qt::LeftButton);
                clickButton(d, "btn_OK");
            });
            QTest::mouseClick(chooser.btn_NewSectorFeeder, Qt::LeftButton);
        }
        QTest::mouseClick(chooser.btn_Exit, Qt::LeftButton);
    });
    EXPECT_EQ(chooser.exec(), 1);
    EXPECT_EQ(Look(host()).rows("SELECT ID, Sector FROM Sectors"), (std::vector<std::string>{"1|Alpha", "2|Beta"}));
    // The sector added last is the current one, here Beta with ID 2.
    EXPECT_EQ(SQLREP_CurrentSectorIndex, 2);
}
