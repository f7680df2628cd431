// The DAS menu: the DAS transmit tone (TX Generator) and the DAS receive
// level (RX Capture). A full-screen top-level window without decorations,
// whatever flags the caller passes. Start-up builds the one instance hidden
// (Gp_DAS_Menu_Form); the main menu shows it.
#pragma once

#include "measure/sweep/frm_DAS_Menu.h"

class DAS_Menu_Form : public frm_DAS_Menu {
    Q_OBJECT
public:
    explicit DAS_Menu_Form(QWidget* parent = nullptr, const char* name = nullptr,
                           Qt::WindowFlags flags = {});
    ~DAS_Menu_Form() override;

    // Takes the status bar and shows the menu.
    void show();

public slots:
    void btn_Exit_Clicked() override;
    void btn_Tx_Clicked() override;
    void btn_Rx_Clicked() override;

protected:
    // Takes the status bar back when a DAS screen has released it.
    void paintEvent(QPaintEvent* event) override;

private:
    void takeStatusBar();
};
