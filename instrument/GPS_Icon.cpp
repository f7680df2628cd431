/*
 * Draws the GPS state as a picture and runs the GPS reader for as long as the icon exists. Each
 * paint first copies the reader's data into Location, then picks the picture from that copy. Other
 * code that reads Location therefore sees the state as last painted.
 */
#include "instrument/GPS_Icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

GPS_Icon::GPS_Icon(QWidget* parent, const char* name)
    : IconBase(parent, name)
{
    GPS_Start("/dev/ttyUSB0");
    ICON_LoadPicture(RedPixmap, "/pim/img/gps_red_V3.bmp");
    ICON_LoadPicture(YellowPixmap, "/pim/img/gps_yellow_V3.bmp");
    ICON_LoadPicture(GreenPixmap, "/pim/img/gps_green_V3.bmp");
    GPS_Clear_GPS_Location(&Location);
}

GPS_Icon::~GPS_Icon()
{
    GPS_Stop();
}

void GPS_Icon::Update()
{
    // repaint() paints at once, where update() would only queue it. A hidden icon is not painted
    // and keeps its old reading.
    repaint();
}

const QPixmap* GPS_Icon::PictureFor(const _GPS_Location_& reading) const
{
    switch (reading.Status) {
    case GPS_STATUS_FIX: return &GreenPixmap;
    case GPS_STATUS_NO_FIX: return &YellowPixmap;
    case GPS_STATUS_NO_DEVICE: return reading.HasFixed ? &YellowPixmap : &RedPixmap;
    // Other statuses, such as a failed read, leave the icon without a picture.
    default: return nullptr;
    }
}

void GPS_Icon::paintEvent(QPaintEvent*)
{
    GPS_GetLocationInfo(&Location);
    // The reader never writes the shown time: it is the time of the fix in
    // this copy.
    Location.DisplayedFixTime = Location.FixTime;
    ICON_Paint(this, [this](QPainter& p) {
        if (const QPixmap* picture = PictureFor(Location))
            p.drawPixmap(0, 0, *picture);
    });
}

void GPS_Icon::mousePressEvent(QMouseEvent* event)
{
    puts("GPS_Icon::mousePressEvent(QPaintEvent *event)");
    event->ignore();  // on to the bar
}

void GPS_Icon::mouseReleaseEvent(QMouseEvent* event)
{
    puts("GPS_Icon::mouseReleaseEvent( QMouseEvent* e)");
    event->ignore();
}
