// The GPS state on the status bar: green with a fix, yellow while the
// receiver answers without one (or is lost after a fix), red when it has
// never been reached. The icon keeps its own copy of the last reading, taken
// at every paint; the GPS details dialog and the report code read that copy.
#pragma once

#include "foundation/GPS.h"
#include "instrument/IconBase.h"

#include <QPixmap>

class GPS_Icon : public IconBase {
    Q_OBJECT
public:
    // Starts the GPS reader on "/dev/ttyUSB0" and loads the three pictures
    // from "/pim/img/".
    explicit GPS_Icon(QWidget* parent = nullptr, const char* name = nullptr);
    // Stops the reader it started.
    ~GPS_Icon() override;

    // Repaints; the reading is copied while painting.
    void Update() override;

    // The picture for a reading, or null for a status that shows nothing.
    const QPixmap* PictureFor(const _GPS_Location_& reading) const;

    _GPS_Location_ Location{};
    QPixmap RedPixmap;
    QPixmap YellowPixmap;
    QPixmap GreenPixmap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
