// The pictures of the menus, the about box, the software update and the
// splash, drawn by the program when they are first shown. A menu picture is
// 128 x 168: the drawing in the upper 128 x 128 square, its caption below it.
#pragma once

#include "toolkit/Pictures.h"

#include <QPixmap>
#include <QSize>
#include <QString>

enum class MenuIcon {
    StarOfLife,     // red star of life
    LineChart,      // line chart
    BarChart,       // bar chart
    Oscilloscope,   // trace on an oscilloscope screen
    CrossHairGlobe, // cross-hairs on a globe
    BlockDiagram,   // block diagram
    WaveDashed,     // wave crossing a dashed line
    TwoScreens,     // two overlapping screens
    Documents,      // folder with documents
    Camera,         // camera
    WasteBasket,    // waste basket with a recycling sign
    ToolCase,       // tool case with a spanner
    Book,           // book with a question mark
    Calendar,       // desk calendar
    Speaker,        // loudspeaker
    ClockFace,      // clock face
    Clapperboard,   // folder with a clapperboard
    Info,           // blue disc with a letter i
    NetworkGlobe,   // globe with a network socket and cable
    DatabaseTick,   // database drum with a green tick
    Gauge,          // gauge with a red dial
    BackArrow,      // green disc with a left arrow
    SoftwareBox,    // software box with a disc
    ScreenFolder,   // screen with a folder
};

// The picture at size (a menu button: 128 x 168) with its caption under it,
// or beside it in a wide picture, laid out as PIC_FitCaption lays it out,
// drawn when first needed, once per process.
PIC_Picture MENU_Picture(MenuIcon icon, const QString& caption, QSize size = QSize(128, 168));

// The maker's logo.
QPixmap MENU_Logo(QSize size);
// The splash picture shown while the program starts.
PIC_Picture MENU_Splash(QSize size);
