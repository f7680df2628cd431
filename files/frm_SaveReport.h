// The "Save Report" form: a drive choice (USB disk or the instrument), OK,
// Cancel and a save status bar. The save-as dialog, the set-up name dialog
// and the older report save dialog are built on it.
#pragma once

#include <QDialog>

class DLabel;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frm_SaveReport : public QDialog {
    Q_OBJECT
public:
    explicit frm_SaveReport(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    QGroupBox* btng_ReportDestination;
    QButtonGroup* btng_ReportDestination_Buttons;
    QLabel* lbl_SelectDrive;
    QRadioButton* rbtn_USB_Drive;
    QRadioButton* rbtn_Local_Drive;
    QPushButton* btn_Cancle;
    QPushButton* btn_OK;
    QLabel* lbl_SaveStatus;
    QProgressBar* prgbar_save;

public slots:
    virtual void btn_OK_Clicked();
    virtual void btn_Cancel_Clicked();

protected:
    void changeEvent(QEvent* e) override;
    // The subclasses' set-up: blank pointer everywhere, no save status, and
    // the tap field "Test" for the name at place, wired to nameClicked.
    DLabel* addNameField(const QRect& place);
    void setFonts();
};
