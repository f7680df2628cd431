/*
 * Paints the title and the clock of the status bar as white text. Update() repaints at once, and
 * each paintEvent hands ICON_Paint a function that draws; SetTitle only stores its text. The clock
 * reads the system time at each paint and keeps none of it.
 */
#include "instrument/TextIcons.h"

#include "foundation/Settings.h"
#include "core/Global.h"

#include <QPainter>

Title_Icon::Title_Icon(QWidget* parent, const char* name)
    : IconBase(parent, name)
    , Title("Title")
{
}

void Title_Icon::SetTitle(const QString& title)
{
    Title = title;
}

void Title_Icon::Update()
{
    repaint();
}

void Title_Icon::paintEvent(QPaintEvent*)
{
    ICON_Paint(this, [this](QPainter& p) {
        p.setPen(QColor(255, 255, 255));
        p.setFont(ICON_Font(24));
        p.drawText(0, height() - 8, Title);
    });
}

std::function<void(QWidget*)> Time_Icon::OpenDateTimeDialog;

Time_Icon::Time_Icon(QWidget* parent, const char* name)
    : IconBase(parent, name)
    , Title("Title")
{
}

void Time_Icon::SetTitle(const QString& title)
{
    Title = title;
}

void Time_Icon::Update()
{
    repaint();
}

QString Time_Icon::TimeLine(int timeFormat, const QTime& time)
{
    QString minutes = QString::asprintf("%02d", time.minute());
    int hour = time.hour();
    if (timeFormat == 1)
        return QString("Time: %1:%2").arg(hour).arg(minutes);
    if (timeFormat != 2)
        return QString();
    // Hours 0 and 12 both give remainder 0 and show as 12: 0:07 becomes "12:07 AM", 13:05 becomes
    // "1:05 PM".
    int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QString("Time: %1:%2 %3").arg(shown).arg(minutes).arg(hour < 12 ? "AM" : "PM");
}

QString Time_Icon::DateLine(const QDate& date)
{
    return date.toString(Qt::TextDate);
}

void Time_Icon::paintEvent(QPaintEvent*)
{
    // One reading serves both lines, so date and time cannot fall on different sides of midnight.
    QDateTime now = QDateTime::currentDateTime();
    ICON_Paint(this, [&](QPainter& p) {
        p.setPen(QColor(255, 255, 255));
        p.setFont(ICON_Font(12));
        p.drawText(5, height() - 25, DateLine(now.date()));
        p.drawText(5, height() - 8, TimeLine(SavedSettings.TimeFormat, now.time()));
    });
}

// The empty body leaves the press accepted, so Qt delivers the release here too; QWidget's own
// handler would pass the press to the parent.
void Time_Icon::mousePressEvent(QMouseEvent*) {}

void Time_Icon::mouseReleaseEvent(QMouseEvent*)
{
    if (OpenDateTimeDialog)
        OpenDateTimeDialog(this);
}
