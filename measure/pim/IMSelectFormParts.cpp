/*
 * Supplies the common pieces of the IM selection dialogs, so that each dialog gives only its
 * positions and its rows. A dialog is set up first, then gets its title, rows and buttons, and
 * IMFORM_ApplyFonts comes last because it needs the finished widgets. OK and Cancel arrive already
 * connected to the dialog's result; Default does not.
 */
#include "measure/pim/IMSelectFormParts.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QFont ButtonFont()
{
    return FORM_Font(QStringLiteral("times"), 19, true);
}

} // namespace

void IMFORM_SetUpDialog(QDialog* dialog, const char* name, const char* fallback, bool modal,
                        int width, int height)
{
    FORM_SetupDialog(dialog, name, fallback, modal, QSize(width, height), true,
                     QStringLiteral("IM Select"), QColor(235, 235, 235));
}

QLabel* IMFORM_Title(QDialog* dialog, int x)
{
    QLabel* title = FORM_Place<QLabel>(dialog, "lbl_PowerTimer", QRect(x, 10, 338, 37));
    title->setText(QStringLiteral("Select IM To Measure:"));
    return title;
}

// Builds one radio, frequency and unit row and hands the widgets back through row, even though row
// is passed as const. Positions are relative to the group box, which is the parent.
void IMFORM_AddRow(QGroupBox* group, QButtonGroup* buttons, const IMFORM_Row& row, int order,
                   int y, int radioX, int freqX, int unitX)
{
    row.radio = FORM_Place<QRadioButton>(group, row.radioName, QRect(radioX, y, 73, 41));
    row.radio->setText(QStringLiteral("IM%1").arg(order));
    // Added without an id, so Qt assigns a negative one. Tell the rows apart by their pointers,
    // not by an id equal to the order.
    buttons->addButton(row.radio);
    row.freq = FORM_Place<QLabel>(group, row.freqName, QRect(freqX, y, 130, 45));
    row.freq->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row.freq->setText(QStringLiteral("TextLabel2"));
    // The unit is 37 high beside a frequency field of 45, so 4 pixels down centres it.
    row.unit = FORM_Place<QLabel>(group, row.unitName, QRect(unitX, y + 4, 65, 37));
    row.unit->setText(QStringLiteral("MHz"));
}

QPushButton* IMFORM_OKButton(QDialog* dialog, int x, int y)
{
    QPushButton* b = FORM_PictureButton(dialog, "btn_OK", QRect(x, y, 100, 100), MSGBOX_OKPicture(), ButtonFont());
    QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::accept);
    return b;
}

QPushButton* IMFORM_DefaultButton(QDialog* dialog, int x, int y)
{
    // Left unconnected, because what the defaults are is known only to the calling dialog.
    return FORM_PictureButton(dialog, "btn_Default", QRect(x, y, 100, 100),
                              PIC_RoundButton(QSize(100, 100), PicSign::LeftArrow, PicColour::Blue,
                                              QStringLiteral("Default")),
                              ButtonFont());
}

QPushButton* IMFORM_CancelButton(QDialog* dialog, int x, int y)
{
    QPushButton* b = FORM_PictureButton(dialog, "btn_Cancel", QRect(x, y, 100, 100), MSGBOX_CancelPicture(), ButtonFont());
    QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

// Takes the rows as lists, so dialogs with different numbers of rows can share it. The pointers
// are used without a test and must not be null.
void IMFORM_ApplyFonts(QLabel* title, std::initializer_list<QRadioButton*> radios,
                       std::initializer_list<QLabel*> units, std::initializer_list<QLabel*> freqs)
{
    const QFont bold = FORM_Font(QStringLiteral("helvetica"), 24, true);
    const QFont plain = FORM_Font(QStringLiteral("helvetica"), 24, false);
    title->setFont(bold);
    for (QRadioButton* rb : radios)
        rb->setFont(bold);
    for (QLabel* unit : units)
        unit->setFont(bold);
    for (QLabel* freq : freqs)
        freq->setFont(plain);
}
