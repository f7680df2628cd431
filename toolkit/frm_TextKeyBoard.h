// Form of the on-screen text keyboard: prompt, text line and 45 keys.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Holds the layout and the connections but no typed result, mode or case; TextKeyBoard adds those
// and overrides the slots. The widgets are public, so other code can set the prompt, edit the line
// and change captions.
class frm_TextKeyBoard : public QDialog {
    Q_OBJECT
public:
    explicit frm_TextKeyBoard(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});

    QLabel* lbl_Prompt;
    // An editable line despite its prefix: a real keyboard changes it directly, without passing
    // through the slots below.
    QLineEdit* lbl_Text;
    QPushButton *btn_1, *btn_2, *btn_3, *btn_4, *btn_5, *btn_6, *btn_7, *btn_8, *btn_9, *btn_0;
    QPushButton* btn_BackSpace;
    // The captions of the letter keys carry state, since TextKeyBoard types what they show.
    QPushButton *btn_Q, *btn_W, *btn_E, *btn_R, *btn_T, *btn_Y, *btn_U, *btn_I, *btn_O, *btn_P;
    QPushButton* btn_LeftArrow;
    QPushButton *btn_A, *btn_S, *btn_D, *btn_F, *btn_G, *btn_H, *btn_J, *btn_K, *btn_L;
    QPushButton* btn_RightArrow;
    QPushButton* btn_Shift;
    QPushButton *btn_Z, *btn_X, *btn_C, *btn_V, *btn_B, *btn_N, *btn_M;
    QPushButton* btn_Period;
    QPushButton* btn_Cancle;
    QPushButton* btn_Mode;
    QPushButton* btn_Space;
    QPushButton* btn_Enter;

public slots:
    // The constructor connects the keys to these slots by member pointer. A subclass must override
    // with the same signature, and must not connect a key again, or one click would type twice.
    virtual void A();
    virtual void B();
    virtual void BackSpace();
    virtual void C();
    virtual void Camma();
    virtual void Cancel();
    virtual void D();
    virtual void Dash();
    virtual void E();
    virtual void Enter();
    virtual void F();
    virtual void G();
    virtual void H();
    virtual void I();
    virtual void J();
    virtual void K();
    virtual void L();
    virtual void LeftArrow();
    virtual void M();
    virtual void Mode_clicked();
    virtual void N();
    virtual void N0();
    virtual void N1();
    virtual void N2();
    virtual void N3();
    virtual void N4();
    virtual void N5();
    virtual void N6();
    virtual void N7();
    virtual void N8();
    virtual void N9();
    virtual void O();
    virtual void P();
    virtual void Per();
    virtual void Q();
    virtual void R();
    virtual void RightArrow();
    virtual void S();
    virtual void Shift_clicked();
    virtual void Space();
    virtual void T();
    virtual void U();
    virtual void V();
    virtual void W();
    virtual void X();
    virtual void Y();
    virtual void Z();
};
