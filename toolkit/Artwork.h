// The toolkit's own pictures, drawn with QPainter: the pictures of the picture
// buttons (captions drawn into them, since picture buttons carry no text) and
// the status-bar icon files that the instrument keeps in "/pim/img/".
// Drawing needs a QGuiApplication (fonts).
#pragma once

#include <QImage>
#include <QPixmap>
#include <string>

enum ART_Picture {
    ART_Ok,           // green check mark over "OK"
    ART_Cancel,       // red cross over "Cancel"
    ART_Exit,         // arrow out of a door, "Exit"
    ART_Gps,          // GPS symbol over "GPS"
    ART_StepLeft,     // small arrow left (fine move)
    ART_StepRight,
    ART_PeakLeft,     // a peak with an arrow to the left
    ART_PeakRight,
    ART_ValleyLeft,   // a valley with an arrow to the left
    ART_ValleyRight,
};

// A button picture of the given size.
QPixmap ART_ButtonPicture(ART_Picture picture, int width, int height);

// The GPS symbol of the status bar (34 x 34) in the state colour.
QImage ART_GpsIcon(const QColor& color);
// The snapshot button of the status bar (60 x 40): a camera.
QImage ART_SnapshotIcon();

// Writes the status-bar icon files ("gps_red_V3.bmp", "gps_yellow_V3.bmp",
// "gps_green_V3.bmp", "prtscr.bmp") into a host folder, creating it.
// 0, or -1 when a file cannot be written.
int ART_WriteIconFiles(const std::string& hostFolder);
