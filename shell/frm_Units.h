// Generated form of the units dialog "Units": the distance units group (feet
// or metres), the reflection units group (VSWR or return loss) and Cancel and
// OK. Units_Form holds the behaviour.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_Units : public QDialog {
    Q_OBJECT
public:
    explicit frm_Units(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = {});

    QLabel* TextLabel1;
    QGroupBox* btng_DistanceUnits;
    QButtonGroup* btng_DistanceUnits_Buttons;  // makes the group's buttons exclusive
    QRadioButton* rbtn_Distance_Feet;
    QRadioButton* rbtn_Distance_Meters;
    QGroupBox* btng_VSWRUnits;
    QButtonGroup* btng_VSWRUnits_Buttons;
    QRadioButton* rbtn_VSWR;
    QRadioButton* rbtn_RLoss;
    QPushButton* btn_Cancel;
    QPushButton* btn_OK;

public slots:
    virtual void rbtn_DistanceUnits_Changed();
    virtual void rbtn_VSWR_Units_Changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
