// The report editor's sector editor: the sector and feeder names of one
// sector, carried in and out as texts; it writes nothing itself.
#pragma once

#include "reportui/frm_SectorInfo.h"

#include <QMouseEvent>
#include <QString>

class DLabel;

class Edit_SectorInfo_Form : public frm_SectorInfo {
    Q_OBJECT
public:
    explicit Edit_SectorInfo_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    DLabel* lbl_Sector;
    DLabel* lbl_Feeder;
    QString Sector;
    QString Feeder;

    void UpdateScreen();

public slots:
    // Shows the texts and runs the dialog: 1 after OK, 0 after Cancel.
    virtual int exec() override;
    virtual void Sector_Clicked(QMouseEvent* e);
    virtual void Feeder_Clicked(QMouseEvent* e);
};
