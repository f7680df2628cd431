// Pieces shared by the two generated IM selection forms.
#pragma once

#include <initializer_list>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// The dialog itself: name, modal, fixed size, caption "IM Select".
void IMFORM_SetUpDialog(QDialog* dialog, const char* name, const char* fallback, bool modal,
                        int width, int height);
// The title label "Select IM To Measure:" at (x, 10).
QLabel* IMFORM_Title(QDialog* dialog, int x);

// One row of an order column: the radio button "IM<order>" at radioX, the
// sunken frequency label at freqX and "MHz" at unitX, a few pixels lower.
struct IMFORM_Row {
    QRadioButton*& radio;
    QLabel*& freq;
    QLabel*& unit;
    const char* radioName;
    const char* freqName;
    const char* unitName;
};
void IMFORM_AddRow(QGroupBox* group, QButtonGroup* buttons, const IMFORM_Row& row, int order,
                   int y, int radioX, int freqX, int unitX);

// A 100 x 100 picture button at (x, y): "OK", "Default" or "Cancel".
QPushButton* IMFORM_OKButton(QDialog* dialog, int x, int y);
QPushButton* IMFORM_DefaultButton(QDialog* dialog, int x, int y);
QPushButton* IMFORM_CancelButton(QDialog* dialog, int x, int y);

// Title, order buttons and unit labels in bold, frequency labels plain.
void IMFORM_ApplyFonts(QLabel* title, std::initializer_list<QRadioButton*> radios,
                       std::initializer_list<QLabel*> units, std::initializer_list<QLabel*> freqs);
