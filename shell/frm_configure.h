// The configuration menu's form: nine picture buttons under the title
// "System Configuration". The slots print that they are not implemented;
// ConfigMenu gives the nine that buttons reach their actions.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_configure : public QWidget {
    Q_OBJECT
public:
    explicit frm_configure(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QLabel* lbl_config = nullptr;
    QPushButton* btn_TimeDate = nullptr;
    QPushButton* btn_Buzzer = nullptr;
    QPushButton* btn_PowerInterval = nullptr;
    QPushButton* btn_ManageLabels = nullptr;
    QPushButton* btn_About = nullptr;
    QPushButton* btn_IPSettings = nullptr;
    QPushButton* btn_SoftwareUpdate = nullptr;
    QPushButton* btn_Units = nullptr;
    QPushButton* btn_Exit = nullptr;

public slots:
    virtual void About();
    virtual void Buzzer();
    virtual void CalTouchScreen();
    virtual void FreqAllocation();
    virtual void IPSettings();
    virtual void SoftwareUpdate();
    virtual void ManageLabels();
    virtual void PowerInterval();
    virtual void RxBandWidth_clicked();
    virtual void TimeDate();
    virtual void btn_Default_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_Units_Clicked();

protected:
    void changeEvent(QEvent* e) override;
};
