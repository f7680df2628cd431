// Generated form of the cable editor "Edit Cable Info": the cable's name,
// velocity ratio and loss on flat value buttons, with Cancel and OK.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_EditCable : public QDialog {
    Q_OBJECT
public:
    explicit frm_EditCable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags fl = {});

    QLabel* TextLabel1_2_2_3;
    QLabel* TextLabel1_2_2;
    QPushButton* btn_Cable;
    QLabel* TextLabel1_2_2_2;
    QPushButton* btn_VolRatio;
    QLabel* lbl_LossPer;
    QPushButton* btn_Loss;
    QPushButton* btn_Cancel;
    QPushButton* btn_Exit;

public slots:
    virtual void btn_CableClicked();
    virtual void btn_CableLossClicked();
    virtual void btn_VolocityRationClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
