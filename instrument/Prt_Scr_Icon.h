// The snapshot button at the left end of the status bar. Each screen gives it
// a short file-name prefix on entry and clears it on exit.
#pragma once

#include "instrument/IconBase.h"

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <functional>

class Prt_Scr_Icon : public IconBase {
    Q_OBJECT
public:
    // Loads the picture from "/pim/img/prtscr.bmp".
    explicit Prt_Scr_Icon(QWidget* parent = nullptr, const char* name = nullptr);

    void Update() override;
    void SetFileNamePrefix(const QString& prefix);

    // "<site>_<sector>_MMDDYY_HHMMSS" from the last site, the last sector and
    // Clock(); the site and sector part also becomes FileNamePrefix. Characters
    // that a file name cannot hold become "_".
    QString GetSuggestedFileName();
    // The USB disk is mounted: "/udisk/" exists.
    bool HaveUSB();
    // -1 without a USB disk (after the "USB Disk Not Found" box); 0 when
    // "/udisk/KivaroSnapshots/" exists or has been made; 1 when it cannot be made.
    int CheckAndAddUSB_Dir();

    // What a tap does: capture the screen, ask for a name and write the PNG.
    // Start-up fills it in (the capture and the save-as dialog lie above this
    // library); while it is empty a tap only prints a trace line.
    static std::function<void(Prt_Scr_Icon*)> TakeSnapshot;
    // The time of the name suggestion; tests replace it.
    static QDateTime (*Clock)();

    QPixmap Picture;
    QString FileNamePrefix;
    QString SiteName;
    QString SectorName;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The button handles its own taps: they never reach the bar. The release
    // takes the snapshot through TakeSnapshot.
    void mouseReleaseEvent(QMouseEvent* event) override;
};
