#include "toolkit/KeyPad.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// The characters the keys type: the digits, the point and the minus sign.
bool KP_IsKeyCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

// The value line takes no text (pasted, dropped, composed) that holds a
// character no key types: the line edit undoes such an edit of a line made
// of the keys' characters. A value setValue shows in another form (1e+06)
// is left to Ent's check.
class KP_KeyCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (const QChar c : input)
            if (!KP_IsKeyCharacter(c))
                return Invalid;
        return Acceptable;
    }
};

}  // namespace

double KP_LeadingNumber(const QString& text, bool* whole)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    double v = strtod_l(bytes.constData(), &end, cLocale);
    if (whole)
        *whole = end != bytes.constData() && *end == '\0';
    return v;
}

KeyPad::KeyPad(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : dlg_EnterNumber(parent, name, true, fl)
{
    FORM_BlankCursor(this, true);
    lbl_Value->setFocus();
    lbl_Value->installEventFilter(this);
    lbl_Value->setValidator(new KP_KeyCharacters(lbl_Value));
}

void KeyPad::setCap(const QString& caption)
{
    setWindowTitle(caption);
}

void KeyPad::SetPrompt(const QString& prompt)
{
    Prompt = prompt;
    refreshLabels();
}

void KeyPad::setUnits(const QString& units)
{
    Units = units;
    refreshLabels();
}

void KeyPad::SetLimits(double min, double max)
{
    LowLimit1 = min;
    HighLimit1 = max;
    LimitMode = 1;
    refreshLabels();
}

void KeyPad::SetDualLimits(double low1, double high1, double low2, double high2)
{
    LowLimit1 = low1;
    HighLimit1 = high1;
    LowLimit2 = low2;
    HighLimit2 = high2;
    LimitMode = 2;
    refreshLabels();
}

void KeyPad::setValue(double value)
{
    RestoreValue = value;
    ValueText = QString::number(value, 'g', 6);
    lbl_Value->setText(ValueText);
    lbl_Value->selectAll();
}

double KeyPad::getValue()
{
    Value = KP_LeadingNumber(ValueText);
    return Value;
}

void KeyPad::refreshLabels()
{
    auto num = [](double x) { return QString::number(x, 'f', 1); };
    lbl_Units->setText(Units);
    lbl_Prompt->setText(Prompt);
    if (LimitMode == 1)
        lbl_Limits->setText("Limits: " + num(LowLimit1) + " to " + num(HighLimit1) + " " + Units);
    else if (LimitMode == 2)
        lbl_Limits->setText("Range: " + num(LowLimit1) + "-" + num(HighLimit1) + ", " + num(LowLimit2) + "-" +
                            num(HighLimit2));
    lbl_Value->setFocus();
}

// A digit stays only when the whole text still reads as a number; the point
// goes in unchecked.
void KeyPad::keyEdit(char c)
{
    const QString oldText = lbl_Value->text();
    const int oldCursor = lbl_Value->cursorPosition();
    lbl_Value->insert(QString(QChar(c)));
    const QString newText = lbl_Value->text();
    bool whole = false;
    const double v = KP_LeadingNumber(newText, &whole);
    if (c == '.' || whole) {
        ValueText = newText;
        Value = v;
    } else {
        lbl_Value->setText(oldText);
        lbl_Value->setCursorPosition(oldCursor);
    }
}

// A character typed into the value line (anything but a control character:
// a letter, a format character such as the soft hyphen) goes through the
// keys instead of into the line unchecked.
bool KeyPad::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbl_Value && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && !text.isEmpty() && text.at(0).category() != QChar::Other_Control) {
            for (const QChar c : text)
                typed(c);
            return true;
        }
    }
    return dlg_EnterNumber::eventFilter(watched, event);
}

// The value line leaves Return and Enter to the dialog.
void KeyPad::keyPressEvent(QKeyEvent* event)
{
    if (FORM_IsEnterKey(event))
        Ent();
    else
        dlg_EnterNumber::keyPressEvent(event);
}

// A digit, the point and the minus sign as their keys; the keys type no
// other character.
void KeyPad::typed(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        keyEdit(char(c.unicode()));
    else if (c == QLatin1Char('.'))
        DP();
    else if (c == QLatin1Char('-'))
        PN();
}

void KeyPad::DP()
{
    keyEdit('.');
}

// Toggles the leading minus sign, keeping the cursor on the same digit. With
// text marked, the marked text goes first.
void KeyPad::PN()
{
    const QString oldText = lbl_Value->text();
    if (lbl_Value->hasSelectedText())
        lbl_Value->del();
    const int cursor = lbl_Value->cursorPosition();
    QString text = lbl_Value->text();
    if (oldText.isEmpty()) {
        lbl_Value->insert("-");
        return;
    }
    int newCursor;
    if (oldText.startsWith('-')) {
        text.remove(0, 1);
        newCursor = cursor - 1;
    } else {
        text.prepend('-');
        newCursor = cursor + 1;
    }
    lbl_Value->setText(text);
    lbl_Value->setCursorPosition(qBound(0, newCursor, int(text.size())));
}

void KeyPad::Delet()
{
    lbl_Value->backspace();
}

void KeyPad::LeftArrow()
{
    lbl_Value->cursorBackward(false);
    lbl_Value->setFocus();
}

void KeyPad::RightArrow()
{
    lbl_Value->cursorForward(false);
    lbl_Value->setFocus();
}

void KeyPad::Ent()
{
    ValueText = lbl_Value->text();
    bool whole = false;
    Value = KP_LeadingNumber(ValueText, &whole);
    const double v = Value;
    // A line that is not a number in full is refused as a value out of
    // range is.
    bool accepted = whole && std::isfinite(v);
    if (accepted && LimitMode == 1)
        accepted = LowLimit1 <= v && v <= HighLimit1;
    else if (accepted && LimitMode == 2)
        accepted = (LowLimit1 <= v && v <= HighLimit1) || (LowLimit2 <= v && v <= HighLimit2);
    if (accepted)
        QDialog::accept();
    else
        refuse();
}

void KeyPad::Esc()
{
    reject();
}

void KeyPad::accept()
{
    const double v = getValue();
    if (LowLimit1 <= v && v <= HighLimit1)
        QDialog::accept();
    else
        refuse();
}

// Every way of dismissing the keypad puts the starting value back.
void KeyPad::reject()
{
    Value = RestoreValue;
    setValue(RestoreValue);
    QDialog::reject();
}

// The keypad stays open with the typed text, so the user can correct it.
void KeyPad::refuse()
{
    MSGBOX_Show(MsgBox::Warning, "Value Error", "Value is out of range");
}
