#include "instrument/IconBar.h"

#include "instrument/Hardware.h"
#include "instrument/LinePowerLimit.h"
#include "instrument/Status_Form.h"
#include "core/Global.h"

#include <QPainter>
#include <pthread.h>
#include <type_traits>

namespace {

// Places a widget at a rectangle given by its inclusive corners.
template <typename Icon>
Icon* place(Icon* icon, int left, int top, int right, int bottom)
{
    icon->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
    return icon;
}

}  // namespace

// The bar lives as a child of whichever screen holds it; when that screen
// goes with it, the global must not keep pointing at it.
IconBar::~IconBar()
{
    if (Gp_IconBar == this)
        Gp_IconBar = nullptr;
}

IconBar::IconBar(QWidget* parent, const char* name)
    : QWidget(parent)
{
    ICON_Setup(this, name);
    BattIcon = place(new Batt_Icon(this, "BattIcon"), 770, 3, 794, 36);
    LinePowerIcon = place(new LinePower_Icon(this, "LinePowerIcon"), 680, 3, 764, 36);
    PATempIcon = place(new PA_Temp_Icon(this, "PATempIcon"), 620, 3, 669, 36);
    GPSIcon = place(new GPS_Icon(this, "GPSIcon"), 570, 3, 603, 36);
    PrtScrIcon = place(new Prt_Scr_Icon(this, "PrtScrIcon"), 0, 0, 59, 39);
    TitleIcon = place(new Title_Icon(this, "TitleIcon"), 250, 0, 549, 39);
    TimeIcon = place(new Time_Icon(this, "TimeIcon"), 70, 0, 179, 39);

    // The reader thread already runs (the GPS icon started it): clear its
    // reading under its own mutex.
    pthread_mutex_lock(&GPS_ThreadMutex);
    GPS_Clear_GPS_Location(&GPS_LastReading);
    pthread_mutex_unlock(&GPS_ThreadMutex);

    UpdateTimer = new QTimer(this);
    connect(UpdateTimer, &QTimer::timeout, this, &IconBar::UpdateIcons);

    // The hardware identity's line-power limit reads the line-power flag.
    LINEPOWER_SetOnLinePowerSource([] { return Gp_IconBar ? Gp_IconBar->LinePowerIcon->OnLinePower : 0; });
}

void IconBar::Run()
{
    update();
    UpdateTimer->start(2500);
}

void IconBar::Stop()
{
    UpdateTimer->stop();
}

void IconBar::Update()
{
    UpdateIcons();
}

void IconBar::UpdateIcons()
{
    PrtScrIcon->Update();
    BattIcon->Update();
    LinePowerIcon->Update();
    TitleIcon->Update();
    TimeIcon->Update();
    if (Gp_Hardware->PATempMonitor == 1)
        PATempIcon->Update();
    GPSIcon->Update();
}

int IconBar::ConfigIcons()
{
    // Replaces an icon by a new one of its kind placed at the given corners.
    auto replace = [this](auto*& icon, int left, int top, int right, int bottom) {
        const QString name = icon->objectName();
        delete icon;
        icon = place(new std::remove_reference_t<decltype(*icon)>(this, name.toUtf8().constData()), left, top,
                     right, bottom);
        icon->show();
    };
    replace(LinePowerIcon, 90, 5, 114, 16);
    replace(BattIcon, 123, 3, 152, 16);
    replace(PATempIcon, 60, 3, 89, 16);
    return 0;
}

void IconBar::Attach(QWidget* screen, const QString& title, const QString& fileNamePrefix)
{
    TitleIcon->SetTitle(title);
    PrtScrIcon->SetFileNamePrefix(fileNamePrefix);
    setParent(screen);
    setGeometry(0, 0, 800, 40);
    show();
    Run();
}

void IconBar::Release()
{
    Stop();
    PrtScrIcon->SetFileNamePrefix(QString());
    setParent(nullptr);
    move(0, 0);
}

void IconBar::paintEvent(QPaintEvent*)
{
    // The icons paint themselves over the bar's black background.
    ICON_Paint(this, [](QPainter&) {});
}

void IconBar::mousePressEvent(QMouseEvent*) {}

void IconBar::mouseReleaseEvent(QMouseEvent*)
{
    Status_Form status;
    status.exec();
}
