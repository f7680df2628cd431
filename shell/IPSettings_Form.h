// The network settings dialog: the instrument's static IP address, subnet mask
// and gateway from "/etc/eth0-setting", edited on the text keyboard and
// written back whole on OK. A text that is not four dotted numbers 0-255 is
// refused with a "Value Error" box when it is entered. The one instance,
// Gp_IPSettings_Form, is created at start-up and reads the file again at
// every opening.
#pragma once

#include "foundation/DEtherNet.h"
#include "shell/frm_IPSettings.h"

#include <QMouseEvent>

class DLabel;

class IPSettings_Form : public frm_IPSettings {
    Q_OBJECT
public:
    // Always modal, with no window flags, whatever the caller passes.
    explicit IPSettings_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    DLabel* Address;
    DLabel* Mask;
    DLabel* Gateway;
    _DETHER_NET_IP_Info NetInfo;

    // Showing the dialog (show() and exec() both come here) reads the file
    // into NetInfo and shows it.
    void setVisible(bool visible) override;
    // Shows the IP, Mask and Gateway texts of NetInfo.
    void UpdateScreen();

public slots:
    void btn_Cancel_Clicked() override;
    void btn_Default_Clicked() override;
    void btn_OK_Clicked() override;
    virtual void Address_Clicked(QMouseEvent* e);
    virtual void NetMask_Clicked(QMouseEvent* e);
    virtual void Gateway_Clicked(QMouseEvent* e);

private:
    // Edits one field of NetInfo on the text keyboard; a text that is no
    // address is refused and the field keeps what it held.
    void editField(char* field, const char* prompt);
};
