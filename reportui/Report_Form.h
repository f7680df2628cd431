// The older report menu, working on the current report file: its preview,
// site information, a new sector, a new report (no file touched) and a save.
// Built at start-up (Gp_ReportForm) and by the live PIM screen; its
// constructor runs nothing.
#pragma once

#include "reportui/frm_Report.h"

#include <QString>

class DTextView;
class SiteInfo;

class Report_Form : public frm_Report {
    Q_OBJECT
public:
    explicit Report_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);
    ~Report_Form() override;

    SiteInfo* SiteInfoForm;
    DTextView* View;
    QString SavedName;  // the name last saved under

    // Previews the current report; shown only when the preview was written.
    void show();

public slots:
    void btn_Exit_Clicked() override;
    void btn_NewReport_Clicked() override;
    void btn_SaveReport_Clicked() override;
    void btn_SiteInfo_Clicked() override;
    void btn_NewSector_Clicked() override;
};

extern Report_Form* Gp_ReportForm;
