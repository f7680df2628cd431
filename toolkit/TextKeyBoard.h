// The on-screen text keyboard: modal entry of free text. The caller presets
// the text and the prompt, runs exec() and, when it returned 1, reads
// EnteredText. The keyboard keeps its letters/symbols mode and its case from
// one use to the next; it checks nothing of what is typed. Text typed on a
// keyboard (over VNC, or one plugged in) goes into the text line as the keys
// put it there, and Return or Enter acts as the Enter key.
#pragma once

#include "toolkit/frm_TextKeyBoard.h"

#include <QString>

class TextKeyBoard : public frm_TextKeyBoard {
    Q_OBJECT
public:
    explicit TextKeyBoard(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags fl = {});

    // The result: the whole text line after every key that changed it, on
    // the screen or on a keyboard.
    QString EnteredText;

    void SetText(const QString& text);
    void SetPrompt(const QString& prompt);
    void GetText(QString* out) const { *out = EnteredText; }

public slots:
    void A() override { letter(0); }
    void B() override { letter(1); }
    void C() override { letter(2); }
    void D() override { letter(3); }
    void E() override { letter(4); }
    void F() override { letter(5); }
    void G() override { letter(6); }
    void H() override { letter(7); }
    void I() override { letter(8); }
    void J() override { letter(9); }
    void K() override { letter(10); }
    void L() override { letter(11); }
    void M() override { letter(12); }
    void N() override { letter(13); }
    void O() override { letter(14); }
    void P() override { letter(15); }
    void Q() override { letter(16); }
    void R() override { letter(17); }
    void S() override { letter(18); }
    void T() override { letter(19); }
    void U() override { letter(20); }
    void V() override { letter(21); }
    void W() override { letter(22); }
    void X() override { letter(23); }
    void Y() override { letter(24); }
    void Z() override { letter(25); }
    void N0() override { type('0'); }
    void N1() override { type('1'); }
    void N2() override { type('2'); }
    void N3() override { type('3'); }
    void N4() override { type('4'); }
    void N5() override { type('5'); }
    void N6() override { type('6'); }
    void N7() override { type('7'); }
    void N8() override { type('8'); }
    void N9() override { type('9'); }
    void Per() override { type('.'); }
    void Space() override { type(' '); }
    void Dash() override { type('-'); }
    void Camma() override { type(','); }
    void BackSpace() override;
    void LeftArrow() override;
    void RightArrow() override;
    void Shift_clicked() override;
    void Mode_clicked() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int KeyMode = 0;     // 0 letters, 1 symbols
    int ShiftState = 1;  // 1 capitals, 0 small letters (changed in letters mode only)

    void letter(int index);
    void type(QChar c);
    void relabel();
    QPushButton* letterKey(int index) const;
};
