/*
 * Set-up and painting shared by the status-bar icons, kept as free functions so that a plain
 * QWidget such as the bar can use them without deriving from IconBase.
 */
#include "instrument/IconBase.h"

#include "platform/DevicePath.h"
#include "toolkit/FormTools.h"

#include <QPainter>
#include <QPixmap>
#include <cstdio>

void ICON_Setup(QWidget* icon, const char* name)
{
    if (name)
        icon->setObjectName(name);
    // Qt no longer erases the widget before a paint, so a paint has to cover every pixel; the
    // black fill in ICON_Paint does that.
    icon->setAttribute(Qt::WA_OpaquePaintEvent);
    icon->setCursor(Qt::BlankCursor);
}

void ICON_Paint(QWidget* icon, const std::function<void(QPainter&)>& draw)
{
    QPixmap off(icon->size());
    off.fill(Qt::black);
    {
        // The inner scope ends this painter before the pixmap is copied to the widget.
        QPainter p(&off);
        draw(p);
    }
    QPainter(icon).drawPixmap(0, 0, off);
}

QFont ICON_Font(int points)
{
    return FORM_Font("helvetica", points, true);
}

void ICON_LoadPicture(QPixmap& picture, const char* devicePath)
{
    if (!picture.load(QString::fromStdString(platform::devicePath(devicePath))))
        printf("Error Loading %s\n", devicePath);
}

IconBase::IconBase(QWidget* parent, const char* name)
    : QWidget(parent)
{
    ICON_Setup(this, name);
}

void IconBase::Run() {}

void IconBase::Stop() {}

void IconBase::Update() {}

void IconBase::paintEvent(QPaintEvent*) {}
