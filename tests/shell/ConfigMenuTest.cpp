// The configuration menu: the dialog each button opens, the audio settings
// against the test point and the buzzer, the about box from the EEPROM image
// and the simulator, and Exit.
#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "foundation/Client.h"
#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/PimTestPoint.h"
#include "instrument/Hardware.h"
#include "shell/ConfigMenu.h"
#include "shell/IPSettings_Form.h"
#include "shell/frm_BuzzerSettings.h"
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ConfigMenuTest : public ::testing::Test {
protected:
    ConfigMenuTest()
    {
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        Gp_LastPIMTestPoint = &testPoint;
        Gp_Hardware = &hardware;
        MSGBOX_CreateSharedBoxes();
    }
    ~ConfigMenuTest() override
    {
        Gp_Buzzer = nullptr;
        Gp_LastPIMTestPoint = nullptr;
        Gp_Hardware = nullptr;
    }
    TestRoot root;
    std::unique_ptr<Buzzer> buzzer;
    PimTestPoint testPoint;
    Hardware hardware;
};

}  // namespace

TEST_F(ConfigMenuTest, ButtonsOpenTheirDialogs)
{
    IPSettings_Form network;
    Gp_IPSettings_Form = &network;
    ConfigMenu menu;
    menu.show();
    struct Case {
        const char* button;
        const char* dialog;
        bool menuParent;  // created with the menu as parent
    } cases[] = {
        {"btn_TimeDate", "frm_DateTime", true},
        {"btn_Buzzer", "frm_BuzzerSettings", true},
        {"btn_PowerInterval", "frm_PowerTimer", false},
        {"btn_ManageLabels", "frm_ManageLabel", false},
        {"btn_About", "AboutBox", true},
        {"btn_IPSettings", "frm_IPSettings", false},
        {"btn_SoftwareUpdate", "frm_SoftwareUpdate", true},
        {"btn_Units", "frm_Units", false},
    };
    for (const Case& c : cases) {
        bool opened = false;
        QWidget* parent = nullptr;
        answerModal(c.dialog, [&](QWidget* d) {
            opened = true;
            parent = d->parentWidget();
            static_cast<QDialog*>(d)->reject();
        });
        QTest::mouseClick(menu.findChild<QPushButton*>(c.button), Qt::LeftButton);
        EXPECT_TRUE(opened) << c.button;
        EXPECT_EQ(parent == &menu, c.menuParent) << c.button;
        EXPECT_TRUE(menu.isVisible()) << c.button;
    }
    // The per-use dialogs are gone; the timer dialog is kept.
    EXPECT_EQ(menu.findChildren<QDialog*>().size(), 0);
    QTest::mouseClick(menu.btn_Exit, Qt::LeftButton);
    EXPECT_FALSE(menu.isVisible());
    Gp_IPSettings_Form = nullptr;
}

// OK writes the test point's flag and the buzzer's mute flag from the choice
// (even unchanged, bringing a disagreeing mute flag back into line); Cancel
// changes nothing. Neither touches the buzzer device.
TEST_F(ConfigMenuTest, AudioSettings)
{
    struct Case {
        int flagBefore;
        bool muteBefore;
        const char* click;  // radio button to tick, or null
        const char* close;
        bool onShown;
        int flagAfter;
        bool muteAfter;
    } cases[] = {
        {0, false, nullptr, "btn_OK", false, 0, true},
        {1, true, nullptr, "btn_OK", true, 1, false},
        {7, true, nullptr, "btn_OK", true, 1, false},
        {0, true, "rbtn_BuzzerOn", "btn_OK", false, 1, false},
        {1, false, "rbtn_BuzzerOff", "btn_OK", true, 0, true},
        {1, false, "rbtn_BuzzerOff", "btn_Cancle", true, 1, false},
        {0, true, "rbtn_BuzzerOn", "btn_Cancle", false, 0, true},
    };
    ConfigMenu menu;
    const std::string device = root.read("/dev/pwm");
    for (const Case& c : cases) {
        testPoint.BuzzerOn = c.flagBefore;
        buzzer->Mute = c.muteBefore;
        bool onShown = false;
        QString caption;
        answerModal("frm_BuzzerSettings", [&](QWidget* d) {
            auto* dialog = static_cast<frm_BuzzerSettings*>(d);
            caption = dialog->windowTitle();
            onShown = dialog->rbtn_BuzzerOn->isChecked();
            EXPECT_NE(dialog->rbtn_BuzzerOn->isChecked(), dialog->rbtn_BuzzerOff->isChecked());
            if (c.click)
                clickButton(d, c.click);
            clickButton(d, c.close);
        });
        menu.Buzzer();
        EXPECT_EQ(caption, "Audio Settings");
        EXPECT_EQ(onShown, c.onShown) << c.flagBefore;
        EXPECT_EQ(testPoint.BuzzerOn, c.flagAfter) << c.flagBefore << " " << c.close;
        EXPECT_EQ(buzzer->Mute, c.muteAfter) << c.flagBefore << " " << c.close;
    }
    EXPECT_EQ(root.read("/dev/pwm"), device);
}

// The about box reads the identity as it opens: the model and hardware ID of
// the EEPROM image, the firmware revision of the simulator, the serial
// number, the version with its build date and the calibration dates.
TEST_F(ConfigMenuTest, AboutBoxShowsTheIdentity)
{
    HwSim sim;
    ASSERT_TRUE(sim.ok()) << sim.why();
    root.writeEeprom(302);
    {
        CLIENT_BlockingAllowed allow("start-up's identity load, done by the test itself");
        hardware.LoadInfo();
    }
    hardware.Model = "Kivaro 1900";
    ConfigMenu menu;
    for (const char* sn : {"00:1A:2B:3C:4D:5E", "No SN"}) {
        G_SN = sn;
        QStringList values;
        bool statusShown = true;
        answerModal("AboutBox", [&](QWidget* d) {
            for (const char* name : {"lbl_Freq", "lbl_HardareID", "lbl_SN", "lbl_SWRev", "lbl_FWRev", "lbl_CalDate",
                                     "lbl_CalDueDate", "lbl_1"})
                values << d->findChild<QLabel*>(name)->text();
            statusShown = d->findChild<QPushButton*>("btn_WS_Status")->isVisible();
            clickButton(d, "PushButton30");
        });
        QTest::mouseClick(menu.btn_About, Qt::LeftButton);
        EXPECT_EQ(values, QStringList({"Kivaro 1900", "302", sn, "5.0.22 (Jul 23 2018)",
                                       QString::fromStdString(hardware.FirmwareRev), "Thu Jan 15 2026",
                                       "Thu Dec 31 2099", "Veltrane"}));
        EXPECT_FALSE(statusShown);
    }
    EXPECT_NE(hardware.FirmwareRev, "0.0.0") << "the revision comes from the simulator";
    G_SN.clear();
}
