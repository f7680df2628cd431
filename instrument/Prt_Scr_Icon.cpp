/*
 * Turns a release on the icon into a call of the TakeSnapshot handler, which all instances share.
 * The icon does no capture itself; it offers that handler a suggested file name and a check that
 * the USB folder is there.
 */
#include "instrument/Prt_Scr_Icon.h"

#include "core/Global.h"
#include "foundation/STR.h"
#include "foundation/Settings.h"
#include "platform/FileOps.h"
#include "toolkit/MessageBoxes.h"

#include <QPainter>
#include <cstdio>

std::function<void(Prt_Scr_Icon*)> Prt_Scr_Icon::TakeSnapshot;
QDateTime (*Prt_Scr_Icon::Clock)() = &QDateTime::currentDateTime;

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

QString Prt_Scr_Icon::GetSuggestedFileName()
{
    SiteName = QString::fromStdString(SavedSettings.LastSiteName);
    SectorName = QString::fromStdString(G_LastSector);
    FileNamePrefix = SiteName + "_" + SectorName;
    // One clock reading serves both date and time, so a name made at midnight cannot mix two days.
    const QDateTime now = Clock();
    const QDate d = now.date();
    const QTime t = now.time();
    const QString name = FileNamePrefix +
                         QString::asprintf("_%.2d%.2d%.2d_%.2d%.2d%.2d", d.month(), d.day(), d.year() - 2000,
                                           t.hour(), t.minute(), t.second());
    // Site and sector texts may hold "/" or blanks, which no file name takes.
    QByteArray bytes = name.toUtf8();
    // Works on the bytes in place and touches just the returned name; FileNamePrefix keeps the
    // site and sector as entered. Site "A/B", sector "1" on 5 March 2024 at 14:07:09 gives
    // "A_B_1_030524_140709".
    STR_ReplaceInvalidChar(bytes.data(), CONST_ValidFileNameChars, '_');
    return QString::fromLatin1(bytes);
}

bool Prt_Scr_Icon::HaveUSB()
{
    return platform::isDirectory("/udisk/");
}

int Prt_Scr_Icon::CheckAndAddUSB_Dir()
{
    if (!HaveUSB()) {
        MSGBOX_Show(MsgBox::Warning, "No USB disk found", "USB Disk Not Found");
        return -1;
    }
    if (platform::isDirectory("/udisk/KivaroSnapshots/"))
        return 0;
    // Unlike the missing disk, a failure here shows no box; the caller learns of it from the 1.
    return platform::makeDir("/udisk/KivaroSnapshots/") == platform::FILEOP_OK ? 0 : 1;
}

void Prt_Scr_Icon::mouseReleaseEvent(QMouseEvent*)
{
    // Calling an empty std::function throws, hence the test.
    if (TakeSnapshot)
        TakeSnapshot(this);
    else
        puts("Prt_Scr_Icon::mouseReleaseEvent( QMouseEvent* e): no snapshot handler");
}
