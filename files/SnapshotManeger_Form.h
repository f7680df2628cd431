// The snapshot manager: lists the PNG snapshots of the instrument
// ("/pim/Snapshots/") or of the USB disk ("/udisk/KivaroSnapshots/"), shows
// one full-screen, copies one to the USB disk, renames or deletes one. The
// main menu creates it, runs exec() and releases it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class DImage;
class DListBox;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_SnapshotManeger : public QDialog {
    Q_OBJECT
public:
    explicit frm_SnapshotManeger(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags fl = {});

    QGroupBox* btng_ReportDestination;
    QButtonGroup* btng_ReportDestination_Buttons;
    QLabel* lbl_SelectDrive;
    QRadioButton* rbtn_USB_Drive;
    QRadioButton* rbtn_Local_Drive;
    QPushButton* btn_View;
    QPushButton* btn_Copy;
    QPushButton* btn_Rename;
    QPushButton* btn_Delete;
    QPushButton* btn_Exit;

public slots:
    virtual void btn_Copy_Clicked();
    virtual void btn_Delete_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_View_Clicked();
    virtual void btn_Rename_Clicked();
    virtual void rbut_DriveSelectionChanged(int state);

protected:
    void changeEvent(QEvent* e) override;

private:
    void setFonts();
};

class SnapshotManeger_Form : public frm_SnapshotManeger {
    Q_OBJECT
public:
    explicit SnapshotManeger_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // show(), then the modal loop; Exit accepts (1).
    int exec() override;
    // Lists the chosen drive, then shows the dialog.
    void show();

    bool HaveUSB();
    // 0 "/udisk/KivaroSnapshots/" exists or was made; -1 no USB disk (after
    // the box, the local drive chosen again); 1 it cannot be made.
    int CheckAndAddUSB_Dir();
    void LoadFileList();

    // The rename dialog: given the present name, it returns true with the new
    // one when accepted. The report screens' RenameReport_Form fills it in at
    // start-up; until then the set-up rename dialog (prompt "Rename Report")
    // serves.
    static std::function<bool(const QString& oldName, QString* newName)> RenameDialog;

    DListBox* FileList;
    DImage* img_Snapshot;

public slots:
    void btn_Copy_Clicked() override;
    void btn_Delete_Clicked() override;
    void btn_Exit_Clicked() override;
    void btn_View_Clicked() override;
    void btn_Rename_Clicked() override;
    void rbut_DriveSelectionChanged(int state) override;
    void HideImage();

private:
    QString currentName() const;
    QString folder() const;
};
