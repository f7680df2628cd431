#include "measure/sweep/DAS_Menu_Form.h"

#include "core/Global.h"
#include "instrument/IconBar.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <cstdio>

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
    if (Gp_DAS_Tx_Form)
        Gp_DAS_Tx_Form->show();
}

void DAS_Menu_Form::btn_Rx_Clicked()
{
    if (!Gp_DAS_Rx_Form) {
        printf("DasRxForm = NULL=====================\n");
        return;
    }
    Gp_DAS_Rx_Form->show();
}

void DAS_Menu_Form::btn_Exit_Clicked()
{
    // The bar is the menu's, or nobody's when a DAS screen left it.
    if (Gp_IconBar && (Gp_IconBar->parent() == this || !Gp_IconBar->parentWidget()))
        Gp_IconBar->Release();
    hide();
}
