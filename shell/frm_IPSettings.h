// Generated form of the network settings dialog "IP Settings": the greyed
// DHCP box with the host name, the static address box with its three labels,
// and Cancel, Default and OK. IPSettings_Form holds the behaviour.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frm_IPSettings : public QDialog {
    Q_OBJECT
public:
    explicit frm_IPSettings(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    QPushButton* btn_Cancle;
    QPushButton* btn_Default;
    QPushButton* btn_OK;
    QGroupBox* gbox_IPSettings1;
    QRadioButton* rbtn_DHCP_IP;
    QLabel* lbl_IPHostname;
    QLineEdit* le_IPHostname;
    QGroupBox* gbox_IPSettings2;
    QRadioButton* rbtn_Static_IP;
    QLabel* lbl_IPAddress;
    QLabel* lbl_IPMask;
    QLabel* lbl_IPGateway;

public slots:
    virtual void btn_Cancel_Clicked();
    virtual void btn_Default_Clicked();
    virtual void btn_OK_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
