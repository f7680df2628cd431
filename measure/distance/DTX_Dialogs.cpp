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
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        dialog.StartDistance = Graph_StartDistance;
        dialog.EndDistance = Graph_EndDistance;
        dialog.AntennaDistance = AntennaDistance;
        dialog.AntennaShown = DisplayAntenna;
        dialog.UnitsMeters = Distance_Units == DIST_Meters;
    }
    dialog.InitializeScreen();
    if (dialog.exec() != 1)
        return;
    const bool changed = Engine.Change([this, &dialog] {
        if (DistanceAllowed(dialog.StartDistance))
            Graph_StartDistance = dialog.StartDistance;
        if (DistanceAllowed(dialog.EndDistance))
            Graph_EndDistance = dialog.EndDistance;
        if (DistanceAllowed(dialog.AntennaDistance))
            AntennaDistance = dialog.AntennaDistance;
        DisplayAntenna = dialog.AntennaShown;
        Distance_Units = dialog.UnitsMeters ? DIST_Meters : DIST_Feet;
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
        dialog.DTPActive = DTP_Active;
        dialog.DTFActive = DTF_Active;
        dialog.CableName = QString::fromStdString(CablePartNumber);
        dialog.CableVelocity = CableRelVolocity;
        dialog.CableLossPer100ft = CableLossPer100Meters * DTOOL_MetresPerFoot;
        dialog.DTPIMOrder = DTP_PIM;
        dialog.DTPPower = DTP_TxPowerLevel;
        dialog.DistanceUnits = Distance_Units;
    }
    if (dialog.exec() == 0)
        return;
    const bool changed = Engine.Change([this, &dialog] {
        DTP_CalRequested = DTP_Active = dialog.DTPActive;
        DTF_CalRequested = DTF_Active = dialog.DTFActive;
        CablePartNumber = dialog.CableName.toStdString();
        if (VelocityAllowed(dialog.CableVelocity))
            CableRelVolocity = dialog.CableVelocity;
        CableLossPer100Meters = dialog.CableLossPer100ft * DTOOL_FeetPerMetre;
        DTP_PIM = dialog.DTPIMOrder;
        if (PowerAllowed(dialog.DTPPower))
            DTP_TxPowerLevel = dialog.DTPPower;
    });
    if (!changed) {
        Remote.SlotFree();  // the "Busy" box while a remote sweep runs
        return;
    }
    chk_DTP_Active->setChecked(DTP_Active);
    chk_DTF_Active->setChecked(DTF_Active);
    Calibrate();
}
