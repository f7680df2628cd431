// Generated form of the DAS menu: the TX Generator and RX Capture picture
// buttons, Exit, and the "DAS" title label (the screen hides it: the status
// bar carries the title).
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_DAS_Menu : public QWidget {
    Q_OBJECT
public:
    explicit frm_DAS_Menu(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_Tx;
    QPushButton* btn_Rx;
    QPushButton* btn_Exit;
    QLabel* lbl_config;

public slots:
    virtual void btn_Exit_Clicked();
    virtual void btn_Tx_Clicked();
    virtual void btn_Rx_Clicked();

protected:
    void changeEvent(QEvent* event) override;
};
