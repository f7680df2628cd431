// Generated form of the frequency-allocation dialog "Frequency Allocation":
// the cellular band blocks A, A', A", full A, the same four for B, and all
// cellular frequencies, with Cancel, Default and OK. No subclass reads the
// choice; nothing opens it.
#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class QRadioButton;

class frm_Frequency : public QDialog {
    Q_OBJECT
public:
    explicit frm_Frequency(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags fl = {});

    QPushButton* btn_Esc;
    QPushButton* btn_Default;
    QPushButton* btn_Ent;
    QFrame* Frame1;
    QRadioButton* rb_A;
    QRadioButton* rb_APrime;
    QRadioButton* rb_Adoubleprime;
    QRadioButton* rb_FullA;
    QFrame* Frame2;
    QRadioButton* rb_B;
    QRadioButton* rb_Bprime;
    QRadioButton* rb_Bdoubleprime;
    QRadioButton* rb_FullB;
    QFrame* Frame3;
    QRadioButton* rb_AllFreq;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
