// The report menu: a preview of the active report and New Sector/Feeder,
// New Report, Save Report, Edit Report, File Manager and Exit. Created per use by the main
// menu and the measurement screens' report buttons, run with exec().
#pragma once

#include "reportui/frm_ReportManeger.h"

class DTextView;

class ReportManeger_Form : public frm_ReportManeger {
    Q_OBJECT
public:
    explicit ReportManeger_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    DTextView* View;

    // Refreshes the preview and shows the dialog.
    void show();

public slots:
    virtual int exec() override;
    // Runs the report editor, makes the active report current again and
    // refreshes the preview.
    void btn_EditReport_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_NewReport_Clicked() override;
    void btn_NewSector_Clicked() override;
    void btn_SaveReport_Clicked() override;
    void btn_FileOperation_Clicked() override;
};

// The page shown for a blank report.
extern const char* const RPT_BlankReportPage;
