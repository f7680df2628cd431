// Pictures of the status bar, the status screen and the full-screen graph
// view, drawn with QPainter: the button pictures that the round buttons of
// toolkit/Pictures.h do not cover (captions drawn into them, since picture
// buttons carry no text), and the status-bar icon files that the instrument
// keeps in "/pim/img/". Drawing needs a QGuiApplication (fonts).
#pragma once

#include "toolkit/Pictures.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <string>

// The status screen's GPS button: the GPS symbol over the word "GPS".
QPixmap ART_GpsButton(QSize size);
// The graph view's search buttons: a peak (or a valley) with an arrow to the
// left (or right) under it, drawn when first shown, once per process.
PIC_Picture ART_SearchButton(QSize size, bool peak, bool left);

// The GPS symbol of the status bar (34 x 34) in the state colour.
QImage ART_GpsIcon(const QColor& color);
// The snapshot button of the status bar (60 x 40): a camera.
QImage ART_SnapshotIcon();

// A graph's axis title written upwards (20 x 200): scheme 1 light on black
// for the screen, 2 dark on white for report images.
QImage ART_AxisTitle(const QString& title, int scheme);

// Writes the status-bar icon files ("gps_red_V3.bmp", "gps_yellow_V3.bmp",
// "gps_green_V3.bmp", "prtscr.bmp") and the axis titles of the PIM-vs-time
// graph ("PIMdBc_1.bmp" .. "VSWR_2.bmp", _1 screen, _2 report), of the
// older distance-to-PIM graph ("PIM_dBc.bmp", "PIM_dBm.bmp"), of the
// cable-loss graph ("CableLossdB_1.bmp", "CableLossdB_2.bmp"), of the older
// distance-to-fault graph ("RLossdB.bmp"), of the DAS receive graph
// ("RSSI_dBm_1.bmp", screen and report alike), of the PIM sweep graph
// ("PIM_dBc_NL_1.bmp" .. "PIM_dBm_NL_2.bmp") and of the interference sweep
// graph ("InterferencedBc_1.bmp" .. "InterferencedBm_2.bmp") into a host
// folder, creating it.
// 0, or -1 when a file cannot be written.
int ART_WriteIconFiles(const std::string& hostFolder);
