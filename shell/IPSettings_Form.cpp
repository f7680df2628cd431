#include "shell/IPSettings_Form.h"

#include "core/Global.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QStringList>

#include <cstring>

namespace {

const char* const kNetworkFile = "/etc/eth0-setting";

// Four numbers 0-255 in decimal, separated by dots. A number with a leading
// zero is refused: the network tools would read it as octal.
bool isDottedAddress(const QString& text)
{
    const QStringList parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part[0] == '0'))
            return false;
        for (QChar c : part)
            if (c < '0' || c > '9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

}  // namespace

IPSettings_Form::IPSettings_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_IPSettings(parent, name, true, {}), NetInfo{}
{
    auto field = [this](const char* objectName, int y) {
        auto* l = new DLabel(this, objectName);
        l->setGeometry(195, y, 220, 40);
        return l;
    };
    Address = field("Address", 215);
    Mask = field("Mask", 275);
    Gateway = field("Gateway", 330);
    FORM_BlankCursor(this, true);

    connect(Address, &DLabel::clicked, this, &IPSettings_Form::Address_Clicked);
    connect(Mask, &DLabel::clicked, this, &IPSettings_Form::NetMask_Clicked);
    connect(Gateway, &DLabel::clicked, this, &IPSettings_Form::Gateway_Clicked);
}

void IPSettings_Form::setVisible(bool visible)
{
    frm_IPSettings::setVisible(visible);
    if (!visible)
        return;
    // A missing or unreadable file leaves the record as it was.
    DETHER_LoadInfo(kNetworkFile, &NetInfo);
    UpdateScreen();
}

void IPSettings_Form::UpdateScreen()
{
    Address->setText(QString::fromLatin1(NetInfo.IP));
    Mask->setText(QString::fromLatin1(NetInfo.Mask));
    Gateway->setText(QString::fromLatin1(NetInfo.Gateway));
}

void IPSettings_Form::editField(char* field, const char* prompt)
{
    if (!Gp_TextKeyBoard)
        return;
    Gp_TextKeyBoard->SetText(QString::fromLatin1(field));
    Gp_TextKeyBoard->SetPrompt(prompt);
    if (Gp_TextKeyBoard->exec() != 1)
        return;
    // A text that is no address is refused as the keypad refuses a value;
    // the field keeps what it held.
    if (!isDottedAddress(Gp_TextKeyBoard->EnteredText)) {
        MSGBOX_Show(MsgBox::Warning, "Value Error", "Value is out of range");
        return;
    }
    const QByteArray text = Gp_TextKeyBoard->EnteredText.toLatin1().left(sizeof(NetInfo.IP) - 1);
    std::memcpy(field, text.constData(), size_t(text.size()));
    field[text.size()] = '\0';
    UpdateScreen();
}

void IPSettings_Form::Address_Clicked(QMouseEvent*)
{
    editField(NetInfo.IP, "IP Address");
}

void IPSettings_Form::NetMask_Clicked(QMouseEvent*)
{
    editField(NetInfo.Mask, "Net Mask");
}

void IPSettings_Form::Gateway_Clicked(QMouseEvent*)
{
    editField(NetInfo.Gateway, "Gateway");
}

void IPSettings_Form::btn_Default_Clicked()
{
    std::strcpy(NetInfo.IP, "192.168.1.100");
    std::strcpy(NetInfo.Mask, "255.255.255.0");
    std::strcpy(NetInfo.Gateway, "192.168.1.1");
    UpdateScreen();
}

void IPSettings_Form::btn_OK_Clicked()
{
    if (DETHER_SaveInfo(kNetworkFile, &NetInfo) != 0)
        MSGBOX_Show(MsgBox::Warning, "IP Settings", QString("Can't write ") + kNetworkFile);
}

// Cancel only closes the dialog; the next opening reads the file again.
void IPSettings_Form::btn_Cancel_Clicked() {}
