/*
 * Shows the GPS reader's state as one of three pictures. The reader runs from the constructor to
 * the destructor; each paint copies its current reading into Location and picks the picture from
 * that copy.
 */
#include "toolkit/GPS_Icon.h"

#include "platform/DevicePath.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

namespace {

void loadPicture(QPixmap& picture, const char* devicePath)
{
    // A failed load leaves the pixmap null, so that state later draws nothing.
    if (!picture.load(QString::fromStdString(platform::devicePath(devicePath))))
        printf("Error Loading %s\n", devicePath);
}

}  // namespace

GPS_Icon::GPS_Icon(QWidget* parent, const char* name)
    : IconBase(parent, name)
{
    GPS_Start("/dev/ttyUSB0");
    loadPicture(RedPixmap, "/pim/img/gps_red_V3.bmp");
    loadPicture(YellowPixmap, "/pim/img/gps_yellow_V3.bmp");
    loadPicture(GreenPixmap, "/pim/img/gps_green_V3.bmp");
    GPS_Clear_GPS_Location(&Location);
}

GPS_Icon::~GPS_Icon()
{
    GPS_Stop();
}

void GPS_Icon::Update()
{
    // Paints before returning, and paintEvent fetches the reading itself.
    repaint();
}

const QPixmap* GPS_Icon::PictureFor(const _GPS_Location_& reading) const
{
    switch (reading.Status) {
    case GPS_STATUS_FIX: return &GreenPixmap;
    case GPS_STATUS_NO_FIX: return &YellowPixmap;
    // Without a device, yellow means HasFixed is set, red that it is not.
    case GPS_STATUS_NO_DEVICE: return reading.HasFixed ? &YellowPixmap : &RedPixmap;
    // For any other status paintEvent skips the drawing.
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
    // Ignored like the press, so the parent receives both.
    event->ignore();
}
