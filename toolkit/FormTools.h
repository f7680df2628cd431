// Small helpers shared by the form classes of the toolkit: fonts, cursors,
// backgrounds, picture buttons and the default slot warning.
#pragma once

#include "toolkit/Pictures.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRadioButton>
#include <QRect>
#include <QSize>
#include <QString>

class QAbstractSpinBox;
class QButtonGroup;
class QDialog;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class QWidget;

// The picture of a screen's side button (in its 156x86 button at x 640),
// and of the transmit-on sign beside them.
inline const QSize FORM_SidePicture(150, 80);

// A font of the given family, size and weight. Sizes are pixel heights: the
// forms were laid out for a toolkit that rendered fonts at 72 dpi, where a
// point is a pixel, and they keep that layout on any screen.
QFont FORM_Font(const QString& family, int size, bool bold);
// The same font as base with another size and weight.
QFont FORM_Font(const QFont& base, int size, bool bold);

// Gives w, and with children every widget below it, the blank cursor: the
// screen is worked by touch and shows no pointer.
void FORM_BlankCursor(QWidget* w, bool children);

// Fills w's background with colour, and gives the texts drawn on it (w's and
// its children's, unless they have their own) black or white, whichever
// stands out from colour.
void FORM_SetBackground(QWidget* w, const QColor& colour);

// Black or white, whichever contrasts more with background.
QColor FORM_TextColourOn(const QColor& background);

// The instrument's own look, whatever the desktop's theme and fonts: one
// style and its standard palette for the whole application; the families
// the forms name ("Helvetica", "Arial", "Times", "New Century Schoolbook",
// "Courier", in any case) drawn in the installed Liberation fonts whatever
// else the machine has, and the default font Helvetica at
// PIC_SmallestTextPx, the same on every machine; before each
// paint, every label's, button's and line edit's text is kept inside its
// widget (see FORM_FitText), and a text colour that would stand out from
// what is behind it by less than 3:1 (the web's accessibility measure)
// becomes black or white; and font changes wait as
// FORM_HoldHiddenFontChanges says. Start-up calls it once, after the
// application object exists.
void FORM_InstallLook();

// Part of the look: a line edit, group box or text view whose window is not
// on the screen takes a change of its font when it is shown or first drawn,
// not when the font is set (its font() is the new one at once), so screens
// built and not shown lay out no text. FORM_InstallLook calls it; once is
// enough.
void FORM_HoldHiddenFontChanges();

// Lowers w's font size, one step at a time from the size its form gave it,
// until its text fits the widget (wrapped where the label wraps): a longer
// text than the form was laid out for keeps the form's geometry. Never below
// PIC_SmallestTextPx: a label whose text fits on one line at no size down to
// it breaks its text into lines at the largest size where that fits (at the
// smallest size when nothing fits). Labels, buttons and line edits with
// text; others are left alone.
void FORM_FitText(QWidget* w);

// The common set-up of a form's dialog: object name (fallback when name is
// null or empty), modality, size (fixed: minimum, maximum and base size too),
// caption, background, the window icon, and no keyboard focus of its own.
void FORM_SetupDialog(QDialog* d, const char* name, const char* fallback, bool modal, QSize size,
                      bool fixed, const QString& caption, const QColor& background);

// A radio button and a check box that take a tap anywhere in the place their
// form gives them: Qt's own take only the indicator and the label, so a tap
// beside a short label in a wide place would do nothing on the touch screen.
class FORM_TouchRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override;
};
class FORM_TouchCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override;
};

// The class FORM_Place makes for a W: the touch forms of radio buttons and
// check boxes, W itself otherwise.
template <typename W>
struct FORM_Touch {
    using type = W;
};
template <>
struct FORM_Touch<QRadioButton> {
    using type = FORM_TouchRadioButton;
};
template <>
struct FORM_Touch<QCheckBox> {
    using type = FORM_TouchCheckBox;
};

// A new W, child of parent, with an object name, at place. A radio button or
// a check box placed so reacts to a tap anywhere in place.
template <typename W>
W* FORM_Place(QWidget* parent, const char* name, const QRect& place)
{
    W* widget = new typename FORM_Touch<W>::type(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

// A titled group box at place in parent and, in *buttons, the exclusive button
// group (owned by parent) that makes the radio buttons put in it exclusive.
QGroupBox* FORM_ExclusiveGroup(QWidget* parent, const char* name, const QString& title, const QRect& place,
                               QButtonGroup** buttons);

// A radio button of an exclusive group: child of box at place, with text, in
// buttons, taking no keyboard focus.
QRadioButton* FORM_RadioButton(QGroupBox* box, QButtonGroup* buttons, const char* name, const QString& text,
                               const QRect& place);
// The same without text, showing picture (drawn when first painted) at the
// picture's own size.
QRadioButton* FORM_PictureRadioButton(QGroupBox* box, QButtonGroup* buttons, const char* name, const QRect& place,
                                      const PIC_Picture& picture);

// The width of a fingertip target: the keypad's keys.
constexpr int FORM_FingertipPx = 78;

// Gives spin the instrument's touch arrows: up and down at its right, each
// FORM_FingertipPx wide (the whole box when it is narrower), on the button
// colour, in black or white, whichever stands out from it; an arrow that
// cannot step is drawn halfway to the button colour.
void FORM_TouchSpinBox(QAbstractSpinBox* spin);

// Keeps the Escape key from rejecting d: a dialog that the touch screen can
// only close with its own buttons closes only that way.
void FORM_IgnoreEscape(QDialog* d);

// A keyboard's Return, or its keypad's Enter, with no modifier held: the key
// an entry dialog takes as its own Enter key.
bool FORM_IsEnterKey(const QKeyEvent* event);

// A push button without text that shows picture at the picture's own size,
// takes no focus and carries the blank cursor.
QPushButton* FORM_PictureButton(QWidget* parent, const char* name, const QRect& place,
                                const QPixmap& picture, const QFont& font);
// The same with a picture drawn when the button is first painted.
QPushButton* FORM_PictureButton(QWidget* parent, const char* name, const QRect& place,
                                const PIC_Picture& picture, const QFont& font);

// The warning a generated form's default slot prints: "<slot>: Not implemented yet!".
void FORM_NotImplemented(const char* slot);
