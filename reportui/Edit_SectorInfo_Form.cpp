/*
 * Shows two texts in tap fields and edits them with the keyboard helper shared with the site
 * dialog. The caller sets Sector and Feeder between construction and exec(), because the
 * constructor does not fill the fields. An accepted entry changes the member at once, so after a
 * cancelled dialog the caller must ignore both texts.
 */
#include "reportui/Edit_SectorInfo_Form.h"

#include "reportui/EditSiteInfo_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <QPushButton>

Edit_SectorInfo_Form::Edit_SectorInfo_Form(QWidget* parent, const char* name, unsigned int)
    : frm_SectorInfo(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    setCursor(Qt::BlankCursor);
    for (QWidget* w : {static_cast<QWidget*>(lbl_1), static_cast<QWidget*>(lbl_2),
                       static_cast<QWidget*>(TextLabel3_2), static_cast<QWidget*>(btn_OK)})
        w->setCursor(Qt::BlankCursor);
    lbl_Sector = RPT_TextField(this, "Sector", QRect(155, 60, 385, 45));
    lbl_Feeder = RPT_TextField(this, "Feeder", QRect(155, 120, 385, 45));
    connect(lbl_Sector, &DLabel::clicked, this, &Edit_SectorInfo_Form::Sector_Clicked);
    connect(lbl_Feeder, &DLabel::clicked, this, &Edit_SectorInfo_Form::Feeder_Clicked);
}

void Edit_SectorInfo_Form::UpdateScreen()
{
    lbl_Sector->setText(Sector);
    lbl_Feeder->setText(Feeder);
}

int Edit_SectorInfo_Form::exec()
{
    UpdateScreen();
    return frm_SectorInfo::exec();
}

void Edit_SectorInfo_Form::Sector_Clicked(QMouseEvent*)
{
    if (RPT_EditText("Sector", &Sector))
        UpdateScreen();
}

void Edit_SectorInfo_Form::Feeder_Clicked(QMouseEvent*)
{
    if (RPT_EditText("Feeder:", &Feeder))
        UpdateScreen();
}
