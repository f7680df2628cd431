#include "measure/sweep/DAS_Menu_Form.h"

#include "core/Global.h"
#include "foundation/MeasurementSlot.h"
#include "instrument/IconBar.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "toolkit/FormTools.h"

#include <QEvent>
#include <QLabel>
#include <cstdio>
#include <functional>

namespace {

// Calls back when the watched screen hides.
class HideWatch : public QObject {
public:
    HideWatch(QObject* parent, std::function<void()> onHide) : QObject(parent), onHide_(std::move(onHide)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            onHide_();
        return false;
    }

private:
    std::function<void()> onHide_;
};

// The menu takes the status bar back when a DAS screen it opened leaves:
// the screen had the bar, and the menu, uncovered, may not repaint.
void watchScreen(DAS_Menu_Form* menu, QWidget* screen)
{
    if (!screen || screen->property("dasMenuWatched").toBool())
        return;
    screen->setProperty("dasMenuWatched", true);
    screen->installEventFilter(new HideWatch(menu, [menu] {
        if (menu->isVisible() && Gp_IconBar && Gp_IconBar->parentWidget() != menu)
            menu->show();
    }));
}

// A run that still holds the measurement slot (a remote client's sweep
// whose screen is not showing) is asked to stop before a DAS screen opens:
// the screen's set-up goes to the hardware queue after its switch-off.
void stopRunFirst()
{
    if (MeasurementSlot::Held() && !MeasurementSlot::Ending())
        MeasurementSlot::StopHolder();
}

}  // namespace

DAS_Menu_Form::DAS_Menu_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_DAS_Menu(parent, name, flags)
{
    FORM_BlankCursor(this, true);
    lbl_config->hide();
}

DAS_Menu_Form::~DAS_Menu_Form()
{
    // The status bar is shared: it leaves with the screen, it is not deleted.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
}

void DAS_Menu_Form::takeStatusBar()
{
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "DAS Menu", "DAS_Menu");
}

void DAS_Menu_Form::show()
{
    takeStatusBar();
    QWidget::show();
}

void DAS_Menu_Form::paintEvent(QPaintEvent*)
{
    if (Gp_IconBar && !Gp_IconBar->parentWidget())
        takeStatusBar();
}

void DAS_Menu_Form::btn_Tx_Clicked()
{
    stopRunFirst();
    if (Gp_DAS_Tx_Form) {
        watchScreen(this, Gp_DAS_Tx_Form);
        Gp_DAS_Tx_Form->show();
    }
}

void DAS_Menu_Form::btn_Rx_Clicked()
{
    if (!Gp_DAS_Rx_Form) {
        printf("DasRxForm = NULL=====================\n");
        return;
    }
    stopRunFirst();
    watchScreen(this, Gp_DAS_Rx_Form);
    Gp_DAS_Rx_Form->show();
}

void DAS_Menu_Form::btn_Exit_Clicked()
{
    // The bar is the menu's, or nobody's when a DAS screen left it.
    if (Gp_IconBar && (Gp_IconBar->parent() == this || !Gp_IconBar->parentWidget()))
        Gp_IconBar->Release();
    hide();
}
