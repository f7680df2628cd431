// A distance-axis dialog for the older distance-to-PIM screen; nothing
// constructs it. Its value buttons and units only print the form's warning.
#pragma once

#include "measure/distance/frm_ConfigPimVsDistanceXScale.h"

#include <QString>

class ConfigPIMvsDistanceXScale_Form : public frm_ConfigPimVsDistanceXScale {
    Q_OBJECT
public:
    explicit ConfigPIMvsDistanceXScale_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                            Qt::WindowFlags flags = {});

    int exec() override;
    virtual void Exit();
    virtual void UpdateScreen();

    QString StartDistanceText;  // nothing fills them
    QString EndDistanceText;
};
