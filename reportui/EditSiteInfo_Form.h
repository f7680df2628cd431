// The report editor's site editor: the operator, site and technician of the
// report, carried in and out as texts. It writes nothing itself and reads no
// GPS data.
#pragma once

#include "reportui/frm_SiteInfo.h"

#include <QMouseEvent>
#include <QString>

class DLabel;

class EditSiteInfo_Form : public frm_SiteInfo {
    Q_OBJECT
public:
    explicit EditSiteInfo_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    DLabel* lbl_Operator;
    DLabel* lbl_Site;
    DLabel* lbl_Technician;
    QString Operator;
    QString Site;
    QString Technician;

    void UpdateScreen();

public slots:
    void btn_Exit_Clicked() override;
    void btn_GetGPS_Clicked() override;
    // Shows the texts and runs the dialog: 1 after OK, 0 after Cancel.
    virtual int exec() override;
    virtual void Site_Clicked(QMouseEvent* e);
    virtual void Technician_Clicked(QMouseEvent* e);
    virtual void Operator_Clicked(QMouseEvent* e);
};

// A text field of the site and sector dialogs: a framed tap label.
DLabel* RPT_TextField(QWidget* parent, const char* name, const QRect& place);
// Opens the keyboard on *text under prompt; true when it was accepted.
bool RPT_EditText(const char* prompt, QString* text);
