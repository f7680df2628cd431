#include "instrument/Prt_Scr_Icon.h"

#include <QPainter>
#include <cstdio>

Prt_Scr_Icon::Prt_Scr_Icon(QWidget* parent, const char* name)
    : IconBase(parent, name)
    , SiteName("Site")
    , SectorName("Sector")
{
    ICON_LoadPicture(Picture, "/pim/img/prtscr.bmp");
}

void Prt_Scr_Icon::Update()
{
    repaint();
}

void Prt_Scr_Icon::SetFileNamePrefix(const QString& prefix)
{
    FileNamePrefix = prefix;
}

void Prt_Scr_Icon::paintEvent(QPaintEvent*)
{
    ICON_Paint(this, [this](QPainter& p) { p.drawPixmap(0, 0, Picture); });
}

void Prt_Scr_Icon::mousePressEvent(QMouseEvent*)
{
    puts("Prt_Scr_Icon::mousePressEvent(QPaintEvent *event)");
}

void Prt_Scr_Icon::mouseReleaseEvent(QMouseEvent*) {}
