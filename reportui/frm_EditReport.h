// Generated form of the report editor: six picture buttons down the right
// edge (View Report, Hide Toggle, Edit Entry, Change Sector, Save and Exit,
// Cancel). EditReport_Form holds the behaviour.
#pragma once

#include <QDialog>

class QPushButton;

class frm_EditReport : public QDialog {
    Q_OBJECT
public:
    explicit frm_EditReport(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    QPushButton* btn_ViewReport;
    QPushButton* btn_ToggleHide;
    QPushButton* btn_Edit;
    QPushButton* btn_ChangeSector;
    QPushButton* btn_SaveExit;
    QPushButton* btn_Cancle;

public slots:
    virtual void btn_ChangeSector_Clicked();
    virtual void btn_Cancle_Clicked();
    virtual void btn_Edit_Clicked();
    virtual void btn_SaveAndExit_Clicked();
    virtual void btn_TogleHide_Clicked();
    virtual void btn_ViewReport_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
