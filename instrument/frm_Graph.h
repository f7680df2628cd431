// Generated form of the full-screen graph view: the button column right of
// the graph. Graph_Form holds the behaviour.
#pragma once

#include <QWidget>

class QPushButton;
class QRadioButton;

// The constructor fills the pointers and connects the buttons, so a derived class only overrides
// slots and may use the widgets as soon as this constructor has returned.
class frm_Graph : public QWidget {
    Q_OBJECT
public:
    explicit frm_Graph(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_Exit;
    QRadioButton* rbtn_BuzzerOff;
    QRadioButton* rbtn_BuzzerOff_2;
    // Buttons, not slots, despite the ending; the slots are Left_Slow_Clicked and
    // Right_Slow_Clicked.
    QPushButton* btn_Marker_Left_Clicked;
    QPushButton* btn_Marker_Right_Clicked;
    QPushButton* btn_Peak_Left;
    QPushButton* btn_Valley_Left;
    QPushButton* btn_Peak_Right;
    QPushButton* btn_Valley_Right;
    QPushButton* btn_Marker1_Clicked;
    QPushButton* btn_Marker2_Clicked;

public slots:
    virtual void Exit();
    virtual void Left_Slow_Clicked();
    virtual void Marker_1_Clicked();
    // on is the new state of the button; the call comes for switching off as well as on.
    virtual void Marker_1_Toggled(bool on);
    virtual void Marker_2_Clicked();
    virtual void Marker_2_Toggled(bool on);
    virtual void Right_Slow_Clicked();
    virtual void Valley_Clicked();
    virtual void btn_PeakLeft_Clicked();
    virtual void btn_PeakRight_Clicked();
    virtual void btn_ValleyRight_Clicked();
    virtual void btn_ValleyLeft_Clicked();
};
