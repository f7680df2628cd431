// The snapshot button at the left end of the status bar. Each screen gives it
// a short file-name prefix on entry and clears it on exit.
#pragma once

#include "instrument/IconBase.h"

#include <QPixmap>
#include <QString>

class Prt_Scr_Icon : public IconBase {
    Q_OBJECT
public:
    // Loads the picture from "/pim/img/prtscr.bmp".
    explicit Prt_Scr_Icon(QWidget* parent = nullptr, const char* name = nullptr);

    void Update() override;
    void SetFileNamePrefix(const QString& prefix);

    QPixmap Picture;
    QString FileNamePrefix;
    QString SiteName;
    QString SectorName;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The button handles its own taps: they never reach the bar. Taking the
    // snapshot needs the screen capture and the save-as dialog; until those
    // exist a tap does nothing.
    void mouseReleaseEvent(QMouseEvent* event) override;
};
