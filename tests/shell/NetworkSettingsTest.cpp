// Network settings dialog: the file read at every opening, edits on the text
// keyboard (texts that are no address refused), Default, OK and Cancel against
// the bytes of "/etc/eth0-setting".
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "shell/IPSettings_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Drives one real dialog object through modal openings and compares its three address labels and
// the settings file with expected texts. Each handler is armed before the call that opens its
// window, because exec() blocks; the handler then edits through keyboardEdit() or button clicks
// and has to finish with a button that closes the dialog. The form lives for a whole test, so its
// labels carry over from one opening to the next, and several tests depend on that.
const char* const kFile = "/etc/eth0-setting";
// DNS and MAC have no label in these checks; they are here to show that saving the other three
// keys keeps them.
const std::string kStored = "IP=10.0.0.5\nMask=255.0.0.0\nGateway=10.0.0.1\nDNS=10.0.0.2\nMAC=00:11:22:33:44:55\n";

class NetworkSettings : public ::testing::Test {
public:
    void SetUp() override
    {
        MSGBOX_CreateSharedBoxes();
        Gp_TextKeyBoard = &keyboard;
        root.write(kFile, kStored);
    }
    // The global pointer is cleared before the keyboard member it points to is destroyed with the
    // fixture.
    void TearDown() override { Gp_TextKeyBoard = nullptr; }

    // Opens the dialog with exec(), runs action on it while it is open, and
    // returns exec()'s result.
    int open(const std::function<void(IPSettings_Form&)>& action)
    {
        // Capturing by reference is enough here: the handler runs inside exec(), while action
        // still exists.
        answerModal("frm_IPSettings", [&](QWidget*) { action(form); });
        return form.exec();
    }

    // Taps field; the keyboard must come up with prompt and the field's text,
    // and then takes text (Enter) or, with nullptr, is cancelled.
    void keyboardEdit(DLabel* field, const char* prompt, const char* text)
    {
        // Copied before the tap, since Enter may change the label that the keyboard's starting
        // text is compared with.
        const QString preset = field->text();
        answerModal("frm_TextKeyBoard", [=](QWidget* d) {
            auto* kb = static_cast<TextKeyBoard*>(d);
            EXPECT_EQ(kb->lbl_Prompt->text(), prompt);
            EXPECT_EQ(kb->lbl_Text->text(), preset);
            // Only nullptr means cancel; an empty string is entered like other texts. A cancelled
            // edit still types something first, so a Cancel that let the text through would show
            // up in the label.
            kb->SetText(text ? text : "typed, then cancelled");
            clickButton(kb, text ? "btn_Enter" : "btn_Cancle");
        });
        QTest::mouseClick(field, Qt::LeftButton);
    }

    static std::string fields(const IPSettings_Form& f)
    {
        // Three empty labels give a string of just two spaces, which is what the tests expect when
        // nothing has been read.
        return (f.Address->text() + " " + f.Mask->text() + " " + f.Gateway->text()).toStdString();
    }

    // Declared first, so it is constructed before the keyboard and the form and destroyed after
    // them.
    TestRoot root;
    TextKeyBoard keyboard;
    IPSettings_Form form;
};

}  // namespace

TEST_F(NetworkSettings, FormShowsTheGreyedDhcpBoxAndTheStaticFields)
{
    EXPECT_EQ(form.windowTitle(), "IP Settings");
    EXPECT_FALSE(form.gbox_IPSettings1->isEnabled());
    EXPECT_EQ(form.le_IPHostname->text(), "Kivaro");
    EXPECT_TRUE(form.rbtn_Static_IP->isChecked());
    EXPECT_EQ(form.Address->geometry(), QRect(195, 215, 220, 40));
    EXPECT_EQ(form.Gateway->geometry(), QRect(195, 330, 220, 40));
    EXPECT_EQ(fields(form), "  ");  // nothing read before the first opening
}

TEST_F(NetworkSettings, ActionsAgainstTheFile)
{
    // Default replaces IP, Mask and Gateway only; DNS and MAC remain as in kStored.
    const std::string defaults =
        "IP=192.168.1.100\nMask=255.255.255.0\nGateway=192.168.1.1\nDNS=10.0.0.2\nMAC=00:11:22:33:44:55\n";
    struct Case {
        const char* name;
        std::function<void(NetworkSettings&, IPSettings_Form&)> edit;
        const char* button;
        int result;
        std::string file;
        // Read from the form after it has closed. Cancel leaves the file alone but does not roll
        // back the labels, so the second case still shows 192.168.1.100.
        std::string fieldsAfter;
    } cases[] = {
        {"Default then OK", [](NetworkSettings&, IPSettings_Form& f) { clickButton(&f, "btn_Default"); }, "btn_OK", 1,
         defaults, "192.168.1.100 255.255.255.0 192.168.1.1"},
        {"Default then Cancel", [](NetworkSettings&, IPSettings_Form& f) { clickButton(&f, "btn_Default"); },
         "btn_Cancle", 0, kStored, "192.168.1.100 255.255.255.0 192.168.1.1"},
        {"keyboard cancelled", [](NetworkSettings& t, IPSettings_Form& f) { t.keyboardEdit(f.Mask, "Net Mask", nullptr); },
         "btn_OK", 1, kStored, "10.0.0.5 255.0.0.0 10.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.write(kFile, kStored);
        const int result = open([&](IPSettings_Form& f) {
            EXPECT_EQ(fields(f), "10.0.0.5 255.0.0.0 10.0.0.1");
            c.edit(*this, f);
            clickButton(&f, c.button);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(root.read(kFile), c.file);
        EXPECT_EQ(fields(form), c.fieldsAfter);
    }
}

TEST_F(NetworkSettings, TextsThatAreNoAddressAreRefusedAndNotWritten)
{
    // Wrong part counts, empty parts, parts above 255, spaces, signs, a leading zero, hex, commas
    // and an overlong digit string. The accepted form is thus stricter than parsers that would
    // read 010 or 0x0A as a number.
    const char* const bad[] = {
        "ABC", "", "10.0.0", "10.0.0.1.2", "10.0.0.", ".10.0.0", "10..0.1", "256.0.0.1", "10.0.0.300",
        "1000.0.0.1", " 10.0.0.1", "10.0.0.1 ", "10.0.0.-1", "+10.0.0.1", "010.0.0.1", "0x0A.0.0.1", "10,0,0,1",
        "1234567890123456789012345678901234567890",
    };
    struct Field {
        DLabel* IPSettings_Form::*label;
        const char* prompt;
    } const fieldsToEdit[] = {
        {&IPSettings_Form::Address, "IP Address"},
        {&IPSettings_Form::Mask, "Net Mask"},
        {&IPSettings_Form::Gateway, "Gateway"},
    };
    for (const Field& field : fieldsToEdit) {
        SCOPED_TRACE(field.prompt);
        root.write(kFile, kStored);
        std::vector<std::string> boxes;
        open([&](IPSettings_Form& f) {
            for (const char* text : bad) {
                // Armed ahead of the keyboard's own handler, because the box appears in answer to
                // Enter, within the tap made by keyboardEdit(). The two are told apart by window
                // name.
                answerModal("Warining OK", [&](QWidget* box) {
                    boxes.push_back((box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text())
                                        .toStdString());
                    clickButton(box, "btn_OK");
                });
                keyboardEdit(f.*field.label, field.prompt, text);
                EXPECT_EQ(fields(f), "10.0.0.5 255.0.0.0 10.0.0.1") << '"' << text << '"';
            }
            // OK rather than Cancel, so a refused text that the dialog had kept would reach the
            // file.
            clickButton(&f, "btn_OK");
        });
        // One box per text, 18 for each field: a missing or a doubled warning fails the
        // comparison.
        EXPECT_EQ(boxes, std::vector<std::string>(std::size(bad), "Value Error|Value is out of range"));
        EXPECT_EQ(root.read(kFile), kStored);
    }
}

TEST_F(NetworkSettings, DottedAddressesAreWritten)
{
    struct Case {
        const char* ip;
        const char* mask;
        const char* gateway;
    } const cases[] = {
        {"255.255.255.255", "0.0.0.0", "172.16.9.254"},
        {"1.2.3.4", "255.255.255.128", "10.0.0.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        root.write(kFile, kStored);
        open([&](IPSettings_Form& f) {
            keyboardEdit(f.Address, "IP Address", c.ip);
            keyboardEdit(f.Mask, "Net Mask", c.mask);
            keyboardEdit(f.Gateway, "Gateway", c.gateway);
            clickButton(&f, "btn_OK");
        });
        EXPECT_EQ(root.read(kFile), std::string("IP=") + c.ip + "\nMask=" + c.mask + "\nGateway=" + c.gateway +
                                        "\nDNS=10.0.0.2\nMAC=00:11:22:33:44:55\n");
    }
}

TEST_F(NetworkSettings, EveryOpeningReadsTheFileAgainExceptKeysItLacks)
{
    open([&](IPSettings_Form& f) {
        clickButton(&f, "btn_Default");
        keyboardEdit(f.Gateway, "Gateway", "10.9.9.9");
        clickButton(&f, "btn_Cancle");
    });
    EXPECT_EQ(root.read(kFile), kStored);

    // The file now lacks Gateway: the cancelled edit is all the dialog holds.
    root.write(kFile, "IP=172.16.0.9\nMask=255.255.0.0\n");
    open([&](IPSettings_Form& f) {
        EXPECT_EQ(fields(f), "172.16.0.9 255.255.0.0 10.9.9.9");
        clickButton(&f, "btn_OK");
    });
    // DNS and MAC were absent from the shortened file too; they come from the first opening's read
    // and are written back.
    EXPECT_EQ(root.read(kFile),
              "IP=172.16.0.9\nMask=255.255.0.0\nGateway=10.9.9.9\nDNS=10.0.0.2\nMAC=00:11:22:33:44:55\n");
}

TEST_F(NetworkSettings, MissingFileOpensWithWhatWasHeldAndUnwritableFileIsReported)
{
    // SetUp() wrote a regular file at this path, and a directory cannot be created until it is
    // gone.
    std::filesystem::remove(root.host(kFile));
    std::filesystem::create_directory(root.host(kFile));  // neither readable nor replaceable
    QString message, caption;
    const int result = open([&](IPSettings_Form& f) {
        EXPECT_EQ(fields(f), "  ");
        clickButton(&f, "btn_Default");
        answerModal("Warining OK", [&](QWidget* box) {
            message = box->findChild<QLabel*>("lbl_Message")->text();
            caption = box->windowTitle();
            clickButton(box, "btn_OK");
        });
        clickButton(&f, "btn_OK");
    });
    // A failed write is reported but still closes the dialog as accepted, so the result alone does
    // not tell the caller that the settings were saved.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(message, "Can't write /etc/eth0-setting");
    EXPECT_EQ(caption, "IP Settings");
    EXPECT_TRUE(std::filesystem::is_directory(root.host(kFile)));
}
