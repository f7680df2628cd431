// The distance screen's two set-up dialogs: the distance axis (a tap below
// the graph) and the calibration with its cable (the Calibrate button).
#include "measure/distance/DTX_Form.h"

#include "core/Global.h"
#include "foundation/DToolBox.h"
#include "foundation/Settings.h"
#include "measure/distance/DTX_Config_Cal_Form.h"
#include "measure/distance/DTX_Config_X_Scale_Form.h"
#include "measure/distance/DistanceFormTools.h"

#include <QCheckBox>
#include <QMutexLocker>

#include <cstdio>

void DTX_Form::ConfigX_Axis()
{
    DTX_Config_X_Scale_Form dialog(this);
    {
        // The lock covers the copying alone and is released before the modal run, so other threads
        // are not held up while the dialog is open.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        dialog.StartDistance = Engine.Settings.Graph_StartDistance;
        dialog.EndDistance = Engine.Settings.Graph_EndDistance;
        dialog.AntennaDistance = Engine.Settings.AntennaDistance;
        dialog.AntennaShown = Engine.Settings.DisplayAntenna;
        dialog.UnitsMeters = Engine.Settings.Distance_Units == DIST_Meters;
    }
    dialog.InitializeScreen();
    if (dialog.exec() != 1)
        return;
    // Change() runs the lambda under the application lock, or returns false without running it
    // while a sweep holds the engine. A refusal therefore stores and saves nothing of the dialog.
    // Each distance is tested by itself, and one that is not finite or lies outside 0 to 1000 m
    // leaves the old setting in place.
    const bool changed = Engine.Change([this, &dialog] {
        if (DTX_Settings::DistanceAllowed(dialog.StartDistance))
            Engine.Settings.Graph_StartDistance = dialog.StartDistance;
        if (DTX_Settings::DistanceAllowed(dialog.EndDistance))
            Engine.Settings.Graph_EndDistance = dialog.EndDistance;
        if (DTX_Settings::DistanceAllowed(dialog.AntennaDistance))
            Engine.Settings.AntennaDistance = dialog.AntennaDistance;
        Engine.Settings.DisplayAntenna = dialog.AntennaShown;
        Engine.Settings.Distance_Units = dialog.UnitsMeters ? DIST_Meters : DIST_Feet;
        // The saved code runs opposite to the one in the calibration dialog: here 2 is metres and
        // 1 is feet.
        SavedSettings.DistanceUnits = dialog.UnitsMeters ? 2 : 1;
        SavedSettings.SaveSettings();
    });
    if (!changed)
        std::printf("DTX_Form::ConfigX_Axis(): refused, a distance sweep is running\n");
    UpdateGraph();
}

void DTX_Form::btn_Calibrate_Clicked()
{
    DTX_Config_Cal_Form dialog(this);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        dialog.DTPActive = Engine.Settings.DTP_Active;
        dialog.DTFActive = Engine.Settings.DTF_Active;
        dialog.CableName = QString::fromStdString(Engine.Settings.CablePartNumber);
        dialog.CableVelocity = Engine.Settings.CableRelVolocity;
        // The settings hold the loss per 100 m and the dialog holds it per 100 ft, so it is
        // converted here and back again on storing: 6.56 becomes about 2.0.
        dialog.CableLossPer100ft = Engine.Settings.CableLossPer100Meters * DTOOL_MetresPerFoot;
        dialog.DTPIMOrder = Engine.Settings.DTP_PIM;
        dialog.DTPPower = Engine.Settings.DTP_TxPowerLevel;
        dialog.DistanceUnits = Engine.Settings.Distance_Units;
    }
    if (dialog.exec() == 0)
        return;
    const bool changed = Engine.Change([this, &dialog] {
        // Each choice sets both the half's active setting and its calibration request, so a half
        // left unticked is neither active nor requested.
        DTP_CalRequested = Engine.Settings.DTP_Active = dialog.DTPActive;
        DTF_CalRequested = Engine.Settings.DTF_Active = dialog.DTFActive;
        // The cable name is part of the engine's MeasuredText(), so a new name counts as a changed
        // input even with equal velocity and loss.
        Engine.Settings.CablePartNumber = dialog.CableName.toStdString();
        if (DTX_Settings::VelocityAllowed(dialog.CableVelocity))
            Engine.Settings.CableRelVolocity = dialog.CableVelocity;
        Engine.Settings.CableLossPer100Meters = dialog.CableLossPer100ft * DTOOL_FeetPerMetre;
        Engine.Settings.DTP_PIM = dialog.DTPIMOrder;
        if (DTX_Settings::PowerAllowed(dialog.DTPPower))
            Engine.Settings.DTP_TxPowerLevel = dialog.DTPPower;
    });
    if (!changed) {
        Remote.SlotFree();  // the "Busy" box while a remote sweep runs
        return;
    }
    // The main screen's boxes follow the stored settings before the calibration begins.
    // Calibrate() has to come after Change(), because the engine's runs copy the settings when
    // they start and later changes would not reach them.
    chk_DTP_Active->setChecked(Engine.Settings.DTP_Active);
    chk_DTF_Active->setChecked(Engine.Settings.DTF_Active);
    Calibrate();
}
