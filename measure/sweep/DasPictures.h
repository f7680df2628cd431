// Pictures of the DAS screens' buttons, drawn when first painted (the
// buttons carry no text: the caption is part of the picture).
#pragma once

#include "toolkit/Pictures.h"

#include <QPixmap>
#include <QSize>
#include <QString>

enum class DasMenuIcon {
    Mast,      // antenna mast sending waves
    Waveform,  // received waveform on a screen
};

// A menu picture: the drawing in the upper square, the caption below it.
PIC_Picture DAS_MenuPicture(DasMenuIcon icon, const QString& caption, QSize size);
