// The sector dialog: the names of a new sector and feeder, proposed from the
// names accepted last, entered on the text keyboard; OK adds the sector to
// the current report, where it becomes the current sector.
#pragma once

#include "reportui/frm_SectorInfo.h"

#include <QString>

class DLabel;
#include <QMouseEvent>

class SectorInfo_Form : public frm_SectorInfo {
    Q_OBJECT
public:
    explicit SectorInfo_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    DLabel* lbl_Sector;
    DLabel* lbl_Feeder;
    QString Sector;
    QString Feeder;

    void UpdateScreen();

public slots:
    // Runs the dialog; 1 when a sector was added (SQLREP_HaveSectorInfo is
    // then 1), else 0. A failed add is reported in a box.
    virtual int exec() override;
    virtual void Sector_Clicked(QMouseEvent* e);
    virtual void Feeder_Clicked(QMouseEvent* e);
};
