// Generated form of the DAS receive screen: Start/Stop Test, Display/Graph
// View, Record Reading and Load/Save Setup (both hidden by the screen) and
// Exit on the right; the minimum, maximum and time readouts; the receive
// frequency as a text button along the bottom.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_DAS_Rx : public QWidget {
    Q_OBJECT
public:
    explicit frm_DAS_Rx(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_Start;
    QPushButton* btn_Stop;
    QPushButton* btn_Display;
    QPushButton* btn_Graph;
    QPushButton* btn_RecoredMeasurment;
    QPushButton* btn_Load_Save;
    QPushButton* btn_SingleFreq_Exit;
    QLabel* lbl_MinRxRSSI;
    QLabel* lbl_MaxRxRSSI;
    QLabel* lbl_Time;
    QLabel* lbl_;
    QLabel* lbl_RxFreq;
    QPushButton* btn_RxFreq;

public slots:
    virtual void LoadSaveSetting();
    virtual void RecoredReading();
    virtual void btn_Display_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_Graph_Clicked();
    virtual void btn_Report_Clicked();
    virtual void btn_Reset_Clicked();
    virtual void btn_RxFreq_Clicked();
    virtual void btn_Start_Clicked();
    virtual void btn_Stop_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
