// Software packages on the USB disk and in flash: lists them, installs one
// (staged in "/pim/Upgrades/UpgradeNow/" for the boot sequence, then the
// reboot command) or deletes one. A package is "KivaroD_" + version +
// ".tar.gz"; the list shows the version, followed by " [USB]" for the disk.
#pragma once

#include "shell/frm_SoftwareUpdate.h"

#include <functional>

class DListBox;

class SoftwareUpdate_Form : public frm_SoftwareUpdate {
    Q_OBJECT
public:
    // Modal and without title bar or border whatever is given; fills the list.
    explicit SoftwareUpdate_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                                 Qt::WindowFlags fl = {});

    // True when the USB disk's folder "/udisk/" exists.
    bool HaveUSB();
    // USB packages first, then flash packages, each in descending name order.
    void LoadSoftwareOptions();

    DListBox* SoftwareList;

    // The wait after a started install, until the unit is switched off: it
    // never returns and uses no processor. Tests replace it.
    static std::function<void()> WaitForPowerOff;

public slots:
    void InstallSoftware() override;
    void DeleteSoftware() override;
};
