/*
 * An application-wide event filter turns the show and hide events of large top-level windows into
 * set and leave calls on the active-window stack, with the window itself as owner. One shared test
 * picks the windows for both directions.
 */
#include "app/ScreenTracker.h"

#include "core/ActiveWindow.h"
#include "measure/distance/DTX_Form.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "shell/MainMenu.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace {

// Smaller windows are boxes, keypads and pop-ups over a screen.
constexpr int kScreenWidth = 600;
constexpr int kScreenHeight = 400;

class ScreenTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && APP_TrackedScreen(watched)) {
            if (type == QEvent::Show)
                GLOBAL_SetActiveWindow(ActiveWindow::Other, watched);
            else
                GLOBAL_LeaveActiveWindow(ActiveWindow::Other, watched);
        }
        // The filter only observes: returning true would keep the event from its receiver.
        return false;
    }
};

}  // namespace

bool APP_TrackedScreen(const QObject* object)
{
    if (!object || !object->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(object);
    if (!w->isWindow() || qobject_cast<const QDialog*>(w))
        return false;
    // These report their own kind.
    if (qobject_cast<const MainMenu*>(w) || qobject_cast<const PIMvsTime_Form*>(w) ||
        qobject_cast<const DTX_Form*>(w))
        return false;
    // Both sides must reach the minimum: 800 x 600 counts, 640 x 380 fails on its height.
    return w->width() >= kScreenWidth && w->height() >= kScreenHeight;
}

void APP_InstallScreenTracker()
{
    static ScreenTracker* tracker = nullptr;
    // Without an application object nothing is installed, and a later call can still do it; once
    // installed, further calls change nothing.
    if (!tracker && qApp) {
        tracker = new ScreenTracker(qApp);
        qApp->installEventFilter(tracker);
    }
}
