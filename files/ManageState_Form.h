// The state manager: saves the present set-up under a name, loads a saved
// one, copies a state file between the instrument ("/pim/setups/") and the
// USB disk ("/udisk/") and deletes one. A state file is a sectioned settings
// file: "GLOBAL" with "Rev" 302, then the section(s) of each participant in a
// fixed order. A screen creates a manager, runs exec() and releases it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class DListBox;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The participants after the test point, in the order their sections are
// written and read. Each screen registers its pair when it is created.
enum SetUpParticipant {
    SETUP_PIM_RLOSS,    // Gp_PIM_RLoss_Form, "PIM&RLossTest"
    SETUP_PIM_VS_TIME,  // Gp_PIMvsTime_Form, "PIMvsTimeTest"
    SETUP_PIM_SWEEP,    // Gp_PIMSweep2_Form, "PIMSweepTest"
    SETUP_FREQ_SWEEP,   // Gp_FreqSweep_Form, "FreqSweepTest"
    SETUP_DTX,          // Gp_DTX_Form, "DTXTest" and its calibration sections
    SETUP_PARTICIPANTS
};

// The pair of a participant: SaveSetUpData() and LoadSetUpData(), writing into
// the open INI_ write file or reading from the open read file. Registering
// again replaces the pair; empty functions unregister it. A participant not
// registered is skipped with a trace line.
void STATE_RegisterParticipant(SetUpParticipant which, std::function<int()> save, std::function<int()> load);

// The model's set-up file extension (MODSPC_SetupFileExt); start-up fills it
// in. Unset: the empty extension (a model outside the table).
extern std::function<QString()> STATE_SetupFileExt;

// The revision written into "GLOBAL".
constexpr int STATE_FileRevision = 302;

class frm_ManageState : public QDialog {
    Q_OBJECT
public:
    explicit frm_ManageState(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    QGroupBox* btng_ReportDestination;
    QButtonGroup* btng_ReportDestination_Buttons;
    QLabel* lbl_SelectDrive;
    QRadioButton* rbtn_USB_Drive;
    QRadioButton* rbtn_Local_Drive;
    QPushButton* btn_SaveState;
    QPushButton* btn_OpenState;
    QPushButton* btn_CopyState;
    QPushButton* btn_DeleteState;
    QPushButton* btn_Exit;

public slots:
    virtual void SaveFile();
    virtual void OpenFile();
    virtual void CopyState();
    virtual void DeleteFile();
    virtual void RenameFile();
    virtual void DriveSelectionChanged(int state);
};

class ManageState_Form : public frm_ManageState {
    Q_OBJECT
public:
    // Always modal and frameless; the screens pass no parent and no name.
    explicit ManageState_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // Takes the model's extension, lists the chosen drive and runs the dialog.
    int exec() override;

    void LoadFiles();
    bool HaveUSB();
    void LoadDirectory(const QString& folder);

    // Loading and saving for a remote set-up command, without boxes. Drive 0
    // is the instrument, 1 the USB disk. The name must be a valid file name.
    // 0, or -1 refused (a bad name, STATE_LoadRefused()) or the file could
    // not be read.
    int SCPI_OpenFile(int drive, const char* name);
    // Does nothing; 0.
    int SCPI_SaveFile(int drive, const char* name);

    DListBox* FileList;
    QString FileExt;

public slots:
    void SaveFile() override;
    void OpenFile() override;
    void CopyState() override;
    void DeleteFile() override;
    void RenameFile() override;
    void DriveSelectionChanged(int state) override;

private:
    QString currentName() const;
    QString folder() const;
    QString pathOf(const QString& name) const;
};

// Writes and reads a state file (device path) with every participant, under
// the application lock from opening to closing. True when the file was
// written whole / could be read. A read is refused (false, nothing changed)
// while STATE_LoadRefused().
bool STATE_WriteFile(const QString& path);
bool STATE_ReadFile(const QString& path);

// A set-up load is refused while a measurement holds the slot and goes on
// (one that was asked to stop, a screen's own run stopped before its Load/Save
// dialog, does not refuse it). The Load/Save dialog's load then shows the
// "Busy" box naming what runs (MEASBUSY_HolderText); a remote load reads -1.
bool STATE_LoadRefused();
