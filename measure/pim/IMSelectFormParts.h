// Pieces shared by the two generated IM selection forms.
#pragma once

#include <initializer_list>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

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

// Caption pictures of OK, Default and Cancel; OK accepts, Cancel rejects.
void IMFORM_SetUpButtons(QDialog* dialog, QPushButton* ok, QPushButton* def, QPushButton* cancel);

// Title, order buttons and unit labels in bold, frequency labels plain.
void IMFORM_ApplyFonts(QLabel* title, std::initializer_list<QRadioButton*> radios,
                       std::initializer_list<QLabel*> units, std::initializer_list<QLabel*> freqs);
