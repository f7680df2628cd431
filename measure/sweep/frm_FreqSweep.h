// Generated form of the receive-band interference sweep: the column of
// picture buttons on the right (Start/Stop Plot, Record Plot, Report Menu,
// Load/Save Setup, Exit) and the dBc note under the graph.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_FreqSweep : public QWidget {
    Q_OBJECT
public:
    explicit frm_FreqSweep(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_StartPlot;
    QPushButton* btn_StopPlot;
    QPushButton* btn_ReportPlot;
    QPushButton* btn_Report;
    QPushButton* btn_LoadState;
    QPushButton* btn_Exit;
    QLabel* lbl_dBcNote;

public slots:
    virtual void Exit();
    virtual void LoadSaveSetting();
    virtual void OpenReportMenu();
    virtual void RecoredReading();
    virtual void Start();
    virtual void Stop();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
