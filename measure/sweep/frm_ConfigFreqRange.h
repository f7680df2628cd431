// Generated form of the frequency-range dialog "Configure Frequency
// Parameters": a radio for each receive band and one for a free range, each
// alone in its own container (the subclass keeps them exclusive), the start,
// end and step captions, and Cancel, Default and OK.
#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_ConfigFreqRange : public QDialog {
    Q_OBJECT
public:
    // Always built modal.
    explicit frm_ConfigFreqRange(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                                 Qt::WindowFlags fl = {});

    QGroupBox* gbox_LowBand;
    QRadioButton* rbtn_LowBand;
    QGroupBox* gbox_HighBand;
    QRadioButton* rbtn_HighBand;
    QFrame* Frame10;
    QRadioButton* rbtn_CustomFrequency;
    QLabel* lbl_5;
    QLabel* lbl_6;
    QLabel* lbl_2_2;
    QLabel* lbl_2;
    QLabel* TextLabel1;
    QLabel* lbl_2_2_2;
    QPushButton* btn_OK;
    QPushButton* btn_Default;
    QPushButton* btn_Cancle;

public slots:
    virtual void SetDefault();
    virtual void SetToBand1();
    virtual void SetToBand2();
    virtual void SetToUserDefined();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
