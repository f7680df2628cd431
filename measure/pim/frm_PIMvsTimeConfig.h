// Generated form of the test-time dialog "Configure PIM vs Time Parameters":
// the continuous test time, the two mode groups (placed below the dialog's
// lower edge, so they are never seen), and Cancel, Default and OK.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_PIMvsTimeConfig : public QDialog {
    Q_OBJECT
public:
    explicit frm_PIMvsTimeConfig(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags fl = {});

    QPushButton* btn_Cancle;
    QPushButton* btn_Default;
    QPushButton* btn_OK;
    QGroupBox* gbox_DisContMode;
    QLabel* lbl_IPGateway_2_2_3;
    QLabel* lbl_3;
    QLabel* lbl_6;
    QLabel* lbl_7;
    QLabel* lbl_4;
    QLabel* lbl_2;
    QRadioButton* rbtn_Non_Continous;
    QLabel* lbl_5;
    QGroupBox* gbox_ContMode;
    QRadioButton* rbtn_Continuous;
    QLabel* lbl_Test_time;
    QLabel* lbl_1;
    QLabel* lbl_1_2;

public slots:
    virtual void ChangeToContinuousMode(int state);
    virtual void SetDefault();
    virtual void ChangeToDiscontinuouMode(int state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
