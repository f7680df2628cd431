// The DTX screen's distance-axis dialog and calibration and cable dialog, the
// cable list file and line reader, and the cable list dialog and editor,
// driven through their buttons, the keypad and the text keyboard.
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/IniFile.h"
#include "foundation/Settings.h"
#include "measure/distance/CableSelect_Form.h"
#include "measure/distance/ConfigPIMvsDistance_Form.h"
#include "measure/distance/ConfigRLossvsDistance_Form.h"
#include "measure/distance/DTX_Config_Cal_Form.h"
#include "measure/distance/DTX_Engine.h"
#include "measure/distance/DTX_Config_X_Scale_Form.h"
#include "measure/distance/EditCable_Form.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/distance/ParsCSV.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What the keypad showed: caption|units|limits, and its prompt.
struct PadShown {
    QString text;
    QString prompt;
};

// Answers the next keypad: types value (or Esc for nullptr) and notes what it showed.
void answerPad(PadShown* shown, const char* value)
{
    answerModal("dlg_EnterNumber", [shown, value](QWidget* pad) {
        KeyPad* kp = Gp_NumericKeyPad;
        if (shown) {
            shown->text = kp->windowTitle() + "|" + kp->lbl_Units->text() + "|" + kp->lbl_Limits->text();
            shown->prompt = kp->lbl_Prompt->text();
        }
        if (!value) {
            clickButton(pad, "btn_Esc");
            return;
        }
        kp->lbl_Value->setText(value);
        clickButton(pad, "btn_Ent");
    });
}

// Answers the next text keyboard with text, or Cancel for nullptr.
void answerKeyboard(const char* text)
{
    answerModal("frm_TextKeyBoard", [text](QWidget* kb) {
        if (!text) {
            clickButton(kb, "btn_Cancle");
            return;
        }
        Gp_TextKeyBoard->EnteredText = QString::fromUtf8(text);
        clickButton(kb, "btn_Enter");
    });
}

class DistanceDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        if (!Gp_TextKeyBoard)
            Gp_TextKeyBoard = new TextKeyBoard;
        MSGBOX_CreateSharedBoxes();
        savedUnits = SavedSettings.DistanceUnits;
    }
    void TearDown() override { SavedSettings.DistanceUnits = savedUnits; }

    std::string list() const { return root.read("/pim/setups/Cables.list"); }

    TestRoot root;
    int savedUnits = 0;
};

std::vector<QString> items(const CableSelect_Form& d)
{
    std::vector<QString> out;
    for (int i = 0; i < d.CableList->count(); ++i)
        out.push_back(d.CableList->item(i)->text());
    return out;
}

void select(CableSelect_Form& d, int row)
{
    d.CableList->setCurrentRow(row);
    d.CableList->item(row)->setSelected(true);
}

// Answers the next warning box with OK once its caption and text are checked.
// The refusal box is told in its turn, without waiting in it: the returned
// flag is set once it has shown and been answered.
std::shared_ptr<bool> expectCableBox(const char* caption, const std::string& text)
{
    auto answered = std::make_shared<bool>(false);
    answerModal("Warining OK", [=](QWidget* box) {
        EXPECT_EQ(box->windowTitle().toStdString(), caption);
        EXPECT_EQ(box->findChild<QLabel*>("lbl_Message")->text().toStdString(), text);
        clickButton(box, "btn_OK");
        *answered = true;
    });
    return answered;
}

}  // namespace

// ---- Distance-axis dialog --------------------------------------------------------

TEST_F(DistanceDialogs, AxisDialogFeetAndMetres)
{
    DTX_Config_X_Scale_Form d(nullptr, "DTX_ConfigX");
    EXPECT_TRUE(d.btn_Default->isHidden());
    d.StartDistance = 0;
    d.EndDistance = 100;
    d.AntennaDistance = 50;
    d.AntennaShown = true;
    d.UnitsMeters = false;
    d.InitializeScreen();
    EXPECT_TRUE(d.rbtn_Units_Feet->isChecked());
    EXPECT_EQ(d.btn_EndDist->text(), "328");
    EXPECT_EQ(d.btn_AntDist->text(), "164");
    EXPECT_EQ(d.lbl_Units_1->text(), "Feet");

    PadShown shown;
    answerPad(&shown, "328");
    clickButton(&d, "btn_EndDist");
    EXPECT_EQ(shown.text, "Graph End Distance|Feet|Limits: 0.0 to 3280.8 Feet");
    EXPECT_NEAR(d.EndDistance, 99.9744, 1e-9);

    d.rbtn_Units_Meters->click();
    EXPECT_TRUE(d.UnitsMeters);
    EXPECT_EQ(d.btn_EndDist->text(), "100");
    EXPECT_EQ(d.lbl_Units_3->text(), "Meters");
    answerPad(&shown, "1001");  // refused by the keypad's range: Esc after the box
    answerModal("Warining OK", [](QWidget* box) {
        clickButton(box, "btn_OK");
        answerModal("dlg_EnterNumber", [](QWidget* pad) { clickButton(pad, "btn_Esc"); });
    });
    clickButton(&d, "btn_AntDist");
    EXPECT_EQ(shown.text, "Antenna Distance|Meters|Limits: 0.0 to 1000.0 Meters");
    EXPECT_EQ(d.AntennaDistance, 50.0);

    // An end at the start leaves no window: refused with the keypad's box.
    answerPad(nullptr, "0");
    QString refusal;
    answerModal("Warining OK", [&](QWidget* box) {
        refusal = box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text();
        clickButton(box, "btn_OK");
    });
    clickButton(&d, "btn_EndDist");
    EXPECT_EQ(refusal, "Value Error|Value is out of range");
    EXPECT_NEAR(d.EndDistance, 99.9744, 1e-9);
    EXPECT_EQ(d.btn_EndDist->text(), "100");
    // The antenna off hides its value but keeps it.
    d.chk_AntLocation->click();
    EXPECT_FALSE(d.AntennaShown);
    EXPECT_TRUE(d.btn_AntDist->isHidden());
    EXPECT_TRUE(d.lbl_Units_2->isHidden());
    EXPECT_EQ(d.AntennaDistance, 50.0);

    answerModalClick("DTX_ConfigX", "btn_OK");
    EXPECT_EQ(d.exec(), 1);
    answerModalClick("DTX_ConfigX", "btn_Cancle");
    EXPECT_EQ(d.exec(), 0);
}

// ---- Calibration and cable dialog --------------------------------------------------

TEST_F(DistanceDialogs, CalDialogLossInMetresAndFeet)
{
    DTX_Config_Cal_Form d(nullptr, "DTX_ConfigCal");
    EXPECT_TRUE(d.gbox_FFT->isHidden());
    d.CableName = "Default";
    d.CableVelocity = 0.88;
    d.CableLossPer100ft = 10.0 * 0.3048;  // 10 dB per 100 m
    d.DTPIMOrder = 3;
    d.DTPPower = 43.0;
    d.DistanceUnits = 1;
    d.InitializeScreen();
    EXPECT_EQ(d.btn_Loss->text(), "10.0dB");
    EXPECT_EQ(d.lbl_Loss_Per_100ft->text(), "Loss Per 100 meters (dB)");
    EXPECT_EQ(d.btn_VolRatio->text(), "88.0%");
    EXPECT_EQ(d.btn_DTP_Tx_Power_Level->text(), "43.0");
    EXPECT_EQ(d.btn_DTP_IM->text(), "3");
    EXPECT_EQ(d.btn_Cable->text(), "Default");

    PadShown shown;
    answerPad(&shown, "12.5");
    clickButton(&d, "btn_Loss");
    EXPECT_EQ(shown.text, "Cable Loss Per 100 meters|dB|Limits: 0.0 to 100.0 dB");
    EXPECT_NEAR(d.CableLossPer100ft, 12.5 * 0.3048, 1e-12);
    EXPECT_EQ(d.btn_Loss->text(), "12.5 dB");

    d.DistanceUnits = 2;
    d.UpdateScreen();
    EXPECT_EQ(d.lbl_Loss_Per_100ft->text(), "Loss Per 100 feet (dB)");
    answerPad(&shown, "2");
    clickButton(&d, "btn_Loss");
    EXPECT_EQ(shown.text, "Cable Loss Per 100 ft|dB|Limits: 0.0 to 100.0 dB");
    EXPECT_DOUBLE_EQ(d.CableLossPer100ft, 2.0);

    answerPad(&shown, "46");
    clickButton(&d, "btn_DTP_Tx_Power_Level");
    EXPECT_EQ(shown.text, "Tx power Level|dBm|Limits: 20.0 to 46.0 dBm");
    EXPECT_EQ(d.DTPPower, 46.0);
    EXPECT_EQ(d.btn_DTP_Tx_Power_Level->text(), "46.0 dBm");

    // The velocity has a prompt of its own, whatever the last entry asked.
    Gp_NumericKeyPad->SetPrompt("Test Time");
    answerPad(&shown, "1");
    clickButton(&d, "btn_VolRatio");
    EXPECT_EQ(shown.text, "Relative Propergation Volocity|% of c|Limits: 1.0 to 100.0 % of c");
    EXPECT_EQ(shown.prompt, "Velocity");
    EXPECT_DOUBLE_EQ(d.CableVelocity, 0.01);
    EXPECT_EQ(d.btn_VolRatio->text(), "1.0 %");
    answerPad(nullptr, nullptr);  // Esc changes nothing
    clickButton(&d, "btn_VolRatio");
    EXPECT_DOUBLE_EQ(d.CableVelocity, 0.01);
}

// Each loss keypad names the loss in the unit it is entered in, whatever
// the keypad asked before: the velocity keypad's "Velocity" is not taken
// over. Caption, units and limits stay as they were.
TEST_F(DistanceDialogs, LossKeypadsNameTheLossInTheirUnit)
{
    DTX_Config_Cal_Form cal(nullptr, "DTX_ConfigCal");
    cal.CableVelocity = 0.88;
    cal.CableLossPer100ft = 10.0 * 0.3048;
    EditCable_Form editor(nullptr, "EditCable");
    ConfigRLossvsDistance_Form older(nullptr, "ConfigRLoss");
    const char* const metresText = "Cable Loss Per 100 meters|dB|Limits: 0.0 to 100.0 dB";
    const char* const feetText = "Cable Loss Per 100 ft|dB|Limits: 0.0 to 100.0 dB";
    struct Row {
        const char* what;
        QWidget* dialog;
        std::function<void()> units;
        const char* text;
        const char* prompt;
    } rows[] = {
        {"calibration, metres", &cal, [&] { cal.DistanceUnits = 1; }, metresText, "Loss Per 100 meters"},
        {"calibration, feet", &cal, [&] { cal.DistanceUnits = 2; }, feetText, "Loss Per 100 feet"},
        {"cable editor, metres", &editor, [] { SavedSettings.DistanceUnits = 2; }, metresText, "Loss Per 100 meters"},
        {"cable editor, feet", &editor, [] { SavedSettings.DistanceUnits = 1; }, feetText, "Loss Per 100 feet"},
        {"older set-up", &older, [] {}, "Cable Loss Per 100 ft (dB)|dB|Limits: 0.0 to 1000.0 dB",
         "Loss Per 100 feet"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.units();
        PadShown velocity, loss;
        answerPad(&velocity, nullptr);
        clickButton(&cal, "btn_VolRatio");
        ASSERT_EQ(velocity.prompt, "Velocity");
        answerPad(&loss, nullptr);
        clickButton(r.dialog, "btn_Loss");
        EXPECT_EQ(loss.text, r.text);
        EXPECT_EQ(loss.prompt, r.prompt);
    }
}

TEST_F(DistanceDialogs, CalDialogResultsAndCableChoice)
{
    root.write("/pim/setups/Cables.list", "LDF4, 0.880, 2.000\nBad, 0.002, 1.500\nNaN, nan, inf\n");
    DTX_Config_Cal_Form d(nullptr, "DTX_ConfigCal");
    d.DTPActive = true;
    d.DTFActive = false;
    d.CableVelocity = 0.5;
    d.CableLossPer100ft = 1.0;
    d.DistanceUnits = 2;

    // Choosing a cable puts the test check boxes back.
    answerModal("DTX_ConfigCal", [](QWidget* w) {
        auto* dlg = static_cast<DTX_Config_Cal_Form*>(w);
        dlg->chk_DTP_Active->setChecked(false);
        answerModal("CableSelect", [](QWidget* s) {
            select(*static_cast<CableSelect_Form*>(s), 0);
            clickButton(s, "btn_OK");
        });
        clickButton(dlg, "btn_Cable");
        EXPECT_TRUE(dlg->chk_DTP_Active->isChecked());
        EXPECT_EQ(dlg->btn_Cable->text(), "LDF4");
        EXPECT_EQ(dlg->btn_Loss->text(), "2.0dB");
        // A velocity or loss the distance screens refuse leaves the field.
        for (int row : {1, 2}) {
            answerModal("CableSelect", [row](QWidget* s) {
                select(*static_cast<CableSelect_Form*>(s), row);
                clickButton(s, "btn_OK");
            });
            clickButton(dlg, "btn_Cable");
        }
        clickButton(dlg, "btn_Exit");
    });
    EXPECT_EQ(d.exec(), 0);
    EXPECT_EQ(d.CableName, "NaN");
    EXPECT_DOUBLE_EQ(d.CableVelocity, 0.88);
    EXPECT_DOUBLE_EQ(d.CableLossPer100ft, 1.5);

    // Calibrate reads the check boxes: both off is a valid answer.
    answerModal("DTX_ConfigCal", [](QWidget* w) {
        auto* dlg = static_cast<DTX_Config_Cal_Form*>(w);
        dlg->chk_DTP_Active->setChecked(false);
        dlg->chk_DTF_Active->setChecked(false);
        clickButton(dlg, "btn_Cal");
    });
    EXPECT_EQ(d.exec(), 1);
    EXPECT_FALSE(d.DTPActive);
    EXPECT_FALSE(d.DTFActive);
}

// ---- Cable list ----------------------------------------------------------------------

TEST_F(DistanceDialogs, LineReaderSplitsFields)
{
    struct Case {
        const char* line;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"Feeder1, 0.880, 2.000\n", {"Feeder1", " 0.880", " 2.000"}},
        {"a,,b,,,c\r\n", {"a", "b", "c"}},
        {"   lead blanks ,x", {"lead blanks ", "x"}},
        {"", {}},
        {"    \n", {}},
        {"one", {"one"}},
        {",x", {"", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        char buf[64];
        std::strcpy(buf, c.line);
        char* fields[PARSCSV_MaxFields];
        int n = -1;
        EXPECT_EQ(PARSCSV_ParsLine(buf, &n, fields), static_cast<int>(c.fields.size()));
        ASSERT_EQ(n, static_cast<int>(c.fields.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_STREQ(fields[i], c.fields[i]);
    }
    // No more fields than the callers' arrays hold.
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += "f,";
    std::vector<char> buf(many.begin(), many.end());
    buf.push_back('\0');
    char* fields[PARSCSV_MaxFields];
    int n = 0;
    EXPECT_EQ(PARSCSV_ParsLine(buf.data(), &n, fields), PARSCSV_MaxFields);

    EXPECT_EQ(PARSCSV_GetNextLineAndParsLine(&n, fields), -10);
    EXPECT_EQ(PARSCSV_OpenReadFile("/pim/setups/none.list"), -1);
    root.write("/pim/setups/two.list", "x,y\n");
    ASSERT_EQ(PARSCSV_OpenReadFile("/pim/setups/two.list"), 0);
    EXPECT_EQ(PARSCSV_OpenReadFile("/pim/setups/two.list"), -2);
    EXPECT_EQ(PARSCSV_GetNextLineAndParsLine(&n, fields), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(PARSCSV_GetNextLineAndParsLine(&n, fields), -2);
    PARSCSV_CloseReadFile();
    EXPECT_FALSE(PARSCSV_ReadFileOpen);
}

TEST_F(DistanceDialogs, CableListLoadAndSave)
{
    const std::string overlong(1200, 'L');
    root.write("/pim/setups/Cables.list",
               "RG8, 0.66\n"
               "single\n"
               "\n"
               "    \n"
               "LDF4,, 0.880,,2.5\n"
               "Text, abc, x1\n"
               "Extra, 0.7, 1.25, spare, more\n" +
                   overlong + "\n"
               "Last, 0.9, 3\n");
    CableSelect_Form d(nullptr, "CableSelect");
    struct Row {
        const char* item;
        const char* name;
        double velocity, loss;
    };
    const Row rows[] = {
        {"RG8,  0.66", "RG8", 0.66, 0.0},
        {"LDF4,  0.880", "LDF4", 0.88, 2.5},
        {"Text,  abc", "Text", 0.0, 0.0},
        {"Extra,  0.7", "Extra", 0.7, 1.25},
        {"Last,  0.9", "Last", 0.9, 3.0},
    };
    // The overlong line is read in pieces of 999 characters; pieces without a
    // second field are skipped.
    ASSERT_EQ(d.Cables.size(), std::size(rows));
    ASSERT_EQ(d.CableList->count(), d.Cables.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.CableList->item(static_cast<int>(i))->text(), rows[i].item);
        EXPECT_EQ(d.Cables[static_cast<int>(i)].GetName(), rows[i].name);
        EXPECT_DOUBLE_EQ(d.Cables[static_cast<int>(i)].Velocity, rows[i].velocity);
        EXPECT_DOUBLE_EQ(d.Cables[static_cast<int>(i)].LossPer100ft, rows[i].loss);
    }

    d.Cables[1].Velocity = 0.87654;
    ASSERT_EQ(d.SaveCables("/pim/setups/Cables.list"), 0);
    EXPECT_EQ(list(), "RG8, 0.660, 0.000\nLDF4, 0.877, 2.500\nText, 0.000, 0.000\nExtra, 0.700, 1.250\n"
                      "Last, 0.900, 3.000\n");
    CableSelect_Form again(nullptr, "CableSelect");
    ASSERT_EQ(again.Cables.size(), 5);
    EXPECT_EQ(again.Cables[1].Velocity, 0.877);
    EXPECT_EQ(items(again)[1], "LDF4,  0.877");

    // A missing file gives an empty list; an unwritable one is reported to the caller only.
    std::filesystem::remove(root.host("/pim/setups/Cables.list"));
    CableSelect_Form empty(nullptr, "CableSelect");
    EXPECT_EQ(empty.Cables.size(), 0);
    EXPECT_EQ(empty.CableList->count(), 0);
    EXPECT_EQ(d.SaveCables("/pim/nofolder/Cables.list"), -1);
}

TEST_F(DistanceDialogs, CableListAddEditDeleteAndOK)
{
    SavedSettings.DistanceUnits = 1;  // feet
    root.write("/pim/setups/Cables.list", "A, 0.800, 1.000\nB, 0.850, 2.000\n");
    CableSelect_Form d(nullptr, "CableSelect");

    // Without a selection OK, Edit and Delete do nothing (the file is not rewritten).
    root.write("/pim/setups/Cables.list", "A, 0.800, 1.000\nB, 0.850, 2.000\n# untouched\n");
    for (const char* b : {"btn_OK", "btn_EditCable", "btn_DeleteCable"})
        clickButton(&d, b);
    EXPECT_EQ(d.Cables.size(), 2);
    EXPECT_NE(list().find("# untouched"), std::string::npos);

    // Add, then Cancel in the editor: nothing changes.
    answerModalClick("EditCable", "btn_Cancel");
    clickButton(&d, "btn_AddCable");
    EXPECT_EQ(d.Cables.size(), 2);
    EXPECT_NE(list().find("# untouched"), std::string::npos);

    // Add a cable: name, velocity and loss typed in the editor.
    answerModal("EditCable", [](QWidget* e) {
        auto* ed = static_cast<EditCable_Form*>(e);
        EXPECT_EQ(ed->btn_Cable->text(), "New Cable");
        EXPECT_EQ(ed->btn_VolRatio->text(), "100.0");
        EXPECT_EQ(ed->lbl_LossPer->text(), "Loss Per 100 feet (dB)");
        answerKeyboard("RG,8");  // refused with a box
        answerModalClick("Warining OK", "btn_OK");
        clickButton(ed, "btn_Cable");
        EXPECT_EQ(ed->CableName, "New Cable");
        answerKeyboard("LMR400");
        clickButton(ed, "btn_Cable");
        answerPad(nullptr, "88");
        clickButton(ed, "btn_VolRatio");
        PadShown shown;
        answerPad(&shown, "2.5");
        clickButton(ed, "btn_Loss");
        EXPECT_EQ(shown.text, "Cable Loss Per 100 ft|dB|Limits: 0.0 to 100.0 dB");
        EXPECT_EQ(ed->btn_Loss->text(), "2.5dB");
        clickButton(ed, "btn_Exit");
    });
    clickButton(&d, "btn_AddCable");
    ASSERT_EQ(d.Cables.size(), 3);
    EXPECT_EQ(items(d)[2], "LMR400, 88.00");
    EXPECT_EQ(list(), "A, 0.800, 1.000\nB, 0.850, 2.000\nLMR400, 0.880, 2.500\n");

    // Edit in metres: the loss is shown and typed per 100 m.
    SavedSettings.DistanceUnits = 2;
    select(d, 0);
    answerModal("EditCable", [](QWidget* e) {
        auto* ed = static_cast<EditCable_Form*>(e);
        EXPECT_EQ(ed->btn_Cable->text(), "A");
        EXPECT_EQ(ed->btn_Loss->text(), "3.3dB");
        EXPECT_EQ(ed->lbl_LossPer->text(), "Loss Per 100 meters (dB)");
        PadShown shown;
        answerPad(&shown, "6.6");
        clickButton(ed, "btn_Loss");
        EXPECT_EQ(shown.text, "Cable Loss Per 100 meters|dB|Limits: 0.0 to 100.0 dB");
        EXPECT_NEAR(ed->CableLossPer100ft, 2.01168, 1e-12);
        clickButton(ed, "btn_Exit");
    });
    clickButton(&d, "btn_EditCable");
    EXPECT_EQ(list(), "A, 0.800, 2.012\nB, 0.850, 2.000\nLMR400, 0.880, 2.500\n");
    EXPECT_EQ(items(d)[0], "A,  0.800");  // reloaded from the file

    // Delete the second; OK hands the selected cable over.
    select(d, 1);
    clickButton(&d, "btn_DeleteCable");
    EXPECT_EQ(list(), "A, 0.800, 2.012\nLMR400, 0.880, 2.500\n");
    ASSERT_EQ(d.Cables.size(), 2);
    select(d, 1);
    answerModal("CableSelect", [](QWidget* s) { clickButton(s, "btn_OK"); });
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(d.CableName, "LMR400");
    EXPECT_DOUBLE_EQ(d.CableVelocity, 0.88);
    EXPECT_DOUBLE_EQ(d.CableLossPer100ft, 2.5);
    answerModalClick("CableSelect", "btn_Cancel");
    EXPECT_EQ(d.exec(), 0);
}

TEST_F(DistanceDialogs, UnwritableListKeepsTheChangeOnScreen)
{
    root.write("/pim/setups/Cables.list", "A, 0.800, 1.000\n");
    CableSelect_Form d(nullptr, "CableSelect");
    std::filesystem::remove(root.host("/pim/setups/Cables.list"));
    std::filesystem::create_directory(root.host("/pim/setups/Cables.list"));  // cannot be opened for writing
    select(d, 0);
    answerModal("EditCable", [](QWidget* e) {
        answerKeyboard("B");
        clickButton(e, "btn_Cable");
        clickButton(e, "btn_Exit");
    });
    clickButton(&d, "btn_EditCable");
    ASSERT_EQ(d.Cables.size(), 1);
    EXPECT_EQ(d.Cables[0].Name, "B");
    EXPECT_EQ(items(d)[0], "B,  0.800");
}

// ---- The cable's name in the set-ups --------------------------------------------------

namespace {

// A set-up section that keeps the cable's name as its part number, and the
// cable dialog its screen takes a name from (run with the screen's name, it
// gives the name the screen then holds); the older distance-to-fault screen
// has none and takes a name only from a loaded set-up.
struct PartNumberSection {
    const char* name;
    std::function<QString()> get;
    std::function<void(const QString&)> set;
    std::function<void()> save;
    std::function<void()> load;
    std::function<QString(const QString&)> choose;
};

}  // namespace

// Each name at the limits of the set-up file's line, entered as a user
// enters it: typed in the cable editor, and chosen from the list through
// each screen's cable dialog. A name the file can hold is taken and a
// set-up saved with it loads with it in every section; any other is refused
// with a box where it is entered, the list file stays as it was, and the
// screens keep their names and save the file they saved before.
TEST_F(DistanceDialogs, CableNamesAtTheSetUpFilesLimits)
{
    DTX_Engine distance;
    PIMvsDistance_Form olderPim(nullptr, "PIM vs Distance");
    RLossVsDistance_Form olderFault(nullptr, "RLoss vs Distance");
    const PartNumberSection sections[] = {
        {"distance", [&] { return QString::fromStdString(distance.Settings.CablePartNumber); },
         [&](const QString& v) { distance.Settings.CablePartNumber = v.toStdString(); },
         [&] { distance.SaveState(); }, [&] { distance.LoadState(); },
         [](const QString& before) {
             DTX_Config_Cal_Form d(nullptr, "DTX_ConfigCal");
             d.CableName = before;
             d.UpdateScreen();
             clickButton(&d, "btn_Cable");
             EXPECT_EQ(d.btn_Cable->text().toStdString(), d.CableName.toStdString());
             return d.CableName;
         }},
        {"older distance to PIM", [&] { return olderPim.CablePartNumber; },
         [&](const QString& v) { olderPim.CablePartNumber = v; }, [&] { olderPim.SaveSetUpData(); },
         [&] { olderPim.LoadSetUpData(); },
         [](const QString& before) {
             ConfigPIMvsDistance_Form d(nullptr, "ConfigPIMvsDistance");
             d.RxFreqStep = 0.2;
             d.CablePartNumber = before;
             d.UpdateScreen();
             clickButton(&d, "btn_Cable");
             EXPECT_EQ(d.btn_Cable->text().toStdString(), d.CablePartNumber.toStdString());
             return d.CablePartNumber;
         }},
        {"older distance to fault", [&] { return olderFault.CablePartNumber; },
         [&](const QString& v) { olderFault.CablePartNumber = v; }, [&] { olderFault.SaveSetUpData(); },
         [&] { olderFault.LoadSetUpData(); }, nullptr},
    };
    const char* const file = "/pim/setups/a.setup";
    auto save = [&] {
        EXPECT_EQ(INI_OpenWriteFile(file), 0);
        for (const PartNumberSection& s : sections)
            s.save();
        EXPECT_EQ(INI_CloseWriteFile(), 0) << "every section saved";
        return root.read(file);
    };
    auto load = [&](const std::string& text) {
        root.write(file, text);
        for (const PartNumberSection& s : sections)
            s.set("Other");
        ASSERT_EQ(INI_OpenReadFile(file), 0);
        for (const PartNumberSection& s : sections)
            s.load();
        INI_CloseReadFile();
    };

    // "CablePartNumber = " leaves 181 characters of a line; quotes take two.
    const std::string quoted = "LDF#" + std::string(175, 'Q');
    // A refused name's box names the rule it breaks below the first line.
    const char* const quotesWithComment = "A name may not hold both \" and ' together with # or ;.";
    const struct {
        const char* name;
        std::string value;
        bool held;
        const char* why;
    } rows[] = {
        {"empty", "", true, nullptr},
        {"the longest", std::string(181, 'P'), true, nullptr},
        {"one more", std::string(182, 'P'), false, "A name may have at most 181 characters."},
        {"quoted, the longest", quoted, true, nullptr},
        {"quoted, one more", quoted + "Q", false, "A name may have at most 179 characters."},
        {"an inch mark and #", "7/8\" CX5 #2", true, nullptr},
        {"an apostrophe and ;", "1/2 CX; site's", true, nullptr},
        {"both quotes", "7/8\" CX5 (tower's)", true, nullptr},
        {"both quotes and #", "7/8\" CX5 #2 (tower's)", false, quotesWithComment},
        {"both quotes and ;", "1/2\" CX; site's", false, quotesWithComment},
        {"both quotes, one first", "'7/8\" CX5", false, "A name with both \" and ' may not begin with a quote mark."},
        {"a blank at the end", "LDF4 ", false, "A name may not begin or end with a blank."},
        {"a blank at the end, too long", std::string(189, 'P') + " ", false,
         "A name may not begin or end with a blank."},
    };
    std::string savedEmpty;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString value = QString::fromStdString(r.value);
        const std::string refusal = r.held ? "" : std::string(CABLE_NotHeldText) + "\n" + r.why;

        // Typed in the cable editor.
        root.write(CABLE_ListPath, "A, 0.800, 1.000\n");
        {
            CableSelect_Form cables(nullptr, "CableSelect");
            answerModal("EditCable", [&](QWidget* e) {
                answerKeyboard(r.value.c_str());
                std::shared_ptr<bool> refused;
                if (!r.held)
                    refused = expectCableBox("Edit Cable Info", refusal);
                clickButton(e, "btn_Cable");
                if (refused) {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return *refused; }, 5000));
                }
                EXPECT_EQ(static_cast<EditCable_Form*>(e)->CableName.toStdString(), r.held ? r.value : "New Cable");
                clickButton(e, "btn_Cancel");
            });
            clickButton(&cables, "btn_AddCable");
        }

        // Chosen from a list written outside the editor, where it is shown
        // as the file has it.
        const std::string listed = "A, 0.800, 1.000\n" + r.value + ", 0.500, 2.000\n";
        root.write(CABLE_ListPath, listed);
        for (const PartNumberSection& s : sections)
            s.set("Before");
        const std::string before = save();
        for (const PartNumberSection& s : sections) {
            SCOPED_TRACE(s.name);
            if (!s.choose) {
                if (r.held)
                    s.set(value);  // as a loaded set-up gives it
                continue;
            }
            answerModal("CableSelect", [&](QWidget* w) {
                auto* cables = static_cast<CableSelect_Form*>(w);
                ASSERT_EQ(cables->CableList->count(), 2);
                EXPECT_EQ(items(*cables)[1].toStdString(), r.value + ",  0.500");
                select(*cables, 1);
                if (r.held) {
                    clickButton(w, "btn_OK");
                    return;
                }
                const std::shared_ptr<bool> refused = expectCableBox("Select Cable", refusal);
                clickButton(w, "btn_OK");
                EXPECT_TRUE(QTest::qWaitFor([&] { return *refused; }, 5000));
                EXPECT_TRUE(w->isVisible()) << "the list stays open";
                clickButton(w, "btn_Cancel");
            });
            s.set(s.choose(s.get()));
            EXPECT_EQ(s.get().toStdString(), r.held ? r.value : "Before");
        }
        EXPECT_EQ(list(), listed);

        // Saved and loaded again.
        const std::string saved = save();
        if (!r.held) {
            EXPECT_EQ(saved, before);
            continue;
        }
        load(saved);
        for (const PartNumberSection& s : sections)
            EXPECT_EQ(s.get().toStdString(), r.value) << s.name;
        EXPECT_EQ(save(), saved);
        if (r.value.empty())
            savedEmpty = saved;
    }

    // The empty name is the key with nothing after the "="; a blank in quotes
    // loads as the empty name too.
    ASSERT_FALSE(savedEmpty.empty());
    for (const std::string line : {"CablePartNumber = ", "CablePartNumber = \" \""}) {
        SCOPED_TRACE(line);
        std::string text = savedEmpty;
        size_t at = 0;
        int count = 0;
        while ((at = text.find("\nCablePartNumber = \n", at)) != std::string::npos) {
            text.replace(at + 1, std::strlen("CablePartNumber = "), line);
            at += 1 + line.size();
            ++count;
        }
        EXPECT_EQ(count, 3);
        load(text);
        for (const PartNumberSection& s : sections)
            EXPECT_EQ(s.get().toStdString(), "") << s.name;
    }
}
