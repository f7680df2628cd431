// Generated form of the "Record Data Point" dialog: record the last
// transmit-on reading, record the present transmit-off reading, or cancel.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_PIMRLOSSRecored : public QDialog {
    Q_OBJECT
public:
    explicit frm_PIMRLOSSRecored(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags fl = {});

    QPushButton* btn_Cancel;
    QPushButton* btn_RecoredTxOn;
    QLabel* lbl_2_2;
    QPushButton* btn_RecoredTxOff;
    QLabel* lbl_3;
    QLabel* lbl_2;

public slots:
    virtual void btn_RecoredTxOn_Clicked();
    virtual void btn_RecoredTxOff_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
