#include "measure/pim/IMSelectFormParts.h"

#include "toolkit/FormStyle.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void IMFORM_AddRow(QGroupBox* group, QButtonGroup* buttons, const IMFORM_Row& row, int order,
                   int y, int radioX, int freqX, int unitX)
{
    row.radio = FORM_Create<QRadioButton>(group, row.radioName, radioX, y, 73, 41);
    row.radio->setText(QStringLiteral("IM%1").arg(order));
    buttons->addButton(row.radio);
    row.freq = FORM_Create<QLabel>(group, row.freqName, freqX, y, 130, 45);
    row.freq->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row.freq->setText(QStringLiteral("TextLabel2"));
    row.unit = FORM_Create<QLabel>(group, row.unitName, unitX, y + 4, 65, 37);
    row.unit->setText(QStringLiteral("MHz"));
}

void IMFORM_SetUpButtons(QDialog* dialog, QPushButton* ok, QPushButton* def, QPushButton* cancel)
{
    FORM_SetCaptionPicture(ok, QStringLiteral("OK"), QColor(0, 120, 0));
    FORM_SetCaptionPicture(def, QStringLiteral("Default"));
    FORM_SetCaptionPicture(cancel, QStringLiteral("Cancel"), QColor(150, 0, 0));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
}

void IMFORM_ApplyFonts(QLabel* title, std::initializer_list<QRadioButton*> radios,
                       std::initializer_list<QLabel*> units, std::initializer_list<QLabel*> freqs)
{
    const QFont bold = FORM_Font(QStringLiteral("helvetica"), 24, true);
    const QFont plain = FORM_Font(QStringLiteral("helvetica"), 24);
    title->setFont(bold);
    for (QRadioButton* rb : radios)
        rb->setFont(bold);
    for (QLabel* unit : units)
        unit->setFont(bold);
    for (QLabel* freq : freqs)
        freq->setFont(plain);
}
