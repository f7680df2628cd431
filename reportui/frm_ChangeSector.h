// Generated form of the sector change dialog: a caption line, a change button
// (hidden by the dialog), Cancel and OK. ChangeSector_Form holds the behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_ChangeSector : public QDialog {
    Q_OBJECT
public:
    explicit frm_ChangeSector(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});

    QLabel* lbl_CurrnetSector;
    QPushButton* btn_ChangeToSctor;
    QPushButton* btn_Cancle;
    QPushButton* btn_SaveExit;

public slots:
    virtual void btn_Cancle_Clicked();
    virtual void btn_ChangeSector_Clicked();
    virtual void btn_SaveAndExit_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
