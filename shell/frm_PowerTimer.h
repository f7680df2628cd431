// Generated form of the transmit-on timer dialog "RF Power On Timer
// Interval": the interval spin box (15 to 240 seconds in steps of 15) and
// Cancel, Default and OK. Timer_Form holds the behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class frm_PowerTimer : public QDialog {
    Q_OBJECT
public:
    explicit frm_PowerTimer(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    QLabel* lbl_PowerTimer;
    QSpinBox* slid_Timer;
    QPushButton* btn_Cancel;
    QPushButton* btn_Default;
    QPushButton* btn_OK;

public slots:
    virtual void SetToDefault();
    virtual void TimeChanged(int value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
