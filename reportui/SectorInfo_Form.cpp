/*
 * Asks for a sector and feeder name and adds them to the current report as a new sector. The names
 * live in Sector and Feeder; a click on a field edits its string on the keyboard, and
 * UpdateScreen() copies both strings to the labels. exec() fills them from the last accepted
 * names, runs the dialog and stores the result.
 */
#include "reportui/SectorInfo_Form.h"

#include "core/Global.h"
#include "reports/SQLReport.h"
#include "reportui/ReportUi.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QPushButton>
#include <cstdio>

SectorInfo_Form::SectorInfo_Form(QWidget* parent, const char* name, unsigned int)
    : frm_SectorInfo(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    btn_Cancel->hide();
    // Gives both name fields the same font and sunken frame; only name and position differ.
    auto field = [this](const char* n, QRect r) {
        auto* l = FORM_Place<DLabel>(this, n, r);
        l->setFont(FORM_Font("Helvetica", 24, true));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    };
    lbl_Sector = field("Sector", QRect(155, 60, 385, 45));
    lbl_Feeder = field("Feeder", QRect(155, 120, 385, 45));
    FORM_BlankCursor(this, true);
    connect(lbl_Sector, &DLabel::clicked, this, &SectorInfo_Form::Sector_Clicked);
    connect(lbl_Feeder, &DLabel::clicked, this, &SectorInfo_Form::Feeder_Clicked);
}

void SectorInfo_Form::UpdateScreen()
{
    lbl_Sector->setText(Sector);
    lbl_Feeder->setText(Feeder);
}

void SectorInfo_Form::Sector_Clicked(QMouseEvent*)
{
    if (RPT_Keyboard("Sector", Sector, &Sector))
        UpdateScreen();
}

void SectorInfo_Form::Feeder_Clicked(QMouseEvent*)
{
    if (RPT_Keyboard("Feeder:", Feeder, &Feeder))
        UpdateScreen();
}

int SectorInfo_Form::exec()
{
    Sector = QString::fromStdString(G_LastSector);
    Feeder = QString::fromStdString(G_LastFeeder);
    UpdateScreen();
    // Leaving without OK changes neither the report nor the remembered names.
    if (frm_SectorInfo::exec() != 1)
        return 0;
    _Sector_ record{};
    RPT_CopyField(record.Sector, sizeof record.Sector, Sector);
    RPT_CopyField(record.Feeder, sizeof record.Feeder, Feeder);
    int id = 0;
    const int rc = SQLREP_Add_NewSector(&record, &id);
    std::printf("SectorInfo_Form::exec() :Sector Info : Sector = %s, Feeder = %s\n", record.Sector, record.Feeder);
    // Remembered before rc is tested, so names whose add failed are proposed again next time.
    G_LastSector = Sector.toStdString();
    G_LastFeeder = Feeder.toStdString();
    if (rc != 0) {
        MSGBOX_Show(MsgBox::Warning, "Report Error", "Sector not added to the report");
        return 0;
    }
    SQLREP_HaveSectorInfo = 1;
    return 1;
}
