// The numeric keypad: modal entry of a number within one or two ranges. The
// caller sets caption, prompt, units, limits and the starting value, runs
// exec() and, when it returned 1, reads getValue(). Everything a caller sets
// stays for the next caller. A character typed on a keyboard (over VNC, or
// one plugged in) does what the key that shows it does, and Return or Enter
// acts as the Ent key; the line takes no pasted text that holds a character
// no key types. Ent refuses a line that is not a number in full as it
// refuses a value out of range.
#pragma once

#include "toolkit/dlg_EnterNumber.h"

#include <QString>

class KeyPad : public dlg_EnterNumber {
    Q_OBJECT
public:
    explicit KeyPad(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                    Qt::WindowFlags fl = {});

    void setCap(const QString& caption);
    void SetPrompt(const QString& prompt);
    void setUnits(const QString& units);
    void SetLimits(double min, double max);
    void SetDualLimits(double low1, double high1, double low2, double high2);
    void setValue(double value);
    double getValue();

    double LowLimit1 = 0;
    double HighLimit1 = 0;
    double LowLimit2 = 0;
    double HighLimit2 = 0;
    unsigned char LimitMode = 0;  // 0 no limits, 1 one range, 2 two ranges
    QString ValueText;
    QString Units;
    QString Prompt;
    double Value = 0;
    double RestoreValue = 0;

public slots:
    void DP() override;
    void Delet() override;
    void Ent() override;
    void Esc() override;
    void LeftArrow() override;
    void Number_0() override { keyEdit('0'); }
    void Number_1() override { keyEdit('1'); }
    void Number_2() override { keyEdit('2'); }
    void Number_3() override { keyEdit('3'); }
    void Number_4() override { keyEdit('4'); }
    void Number_5() override { keyEdit('5'); }
    void Number_6() override { keyEdit('6'); }
    void Number_7() override { keyEdit('7'); }
    void Number_8() override { keyEdit('8'); }
    void Number_9() override { keyEdit('9'); }
    void PN() override;
    void RightArrow() override;
    // Empties ValueText.
    virtual void C() { Clear(); }
    void Clear() { ValueText.clear(); }
    // The same backspace as the Delete key.
    void Del() { Delet(); }
    // The value is read on Ent; there is nothing to bring up to date.
    void UpdateValue() {}
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keyEdit(char c);
    void typed(QChar c);
    void refreshLabels();
    void refuse();
};

// The number at the start of text, as the C library's string-to-double
// conversion reads it in the C locale (0 when there is none). With whole set,
// *whole tells whether the number took up all of the text.
double KP_LeadingNumber(const QString& text, bool* whole = nullptr);
