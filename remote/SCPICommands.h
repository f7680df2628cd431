// The handlers of the SCPI command table (SPCI_Commands, remote/SCPIParser.h).
// Each runs on the SCPI server thread, takes the message record and returns
// int; a reply is left in the message's reply (the server sends it).
#pragma once

#include <string>

struct _RX_Message_;

int SCPI_INIT_PIM_MEAS(_RX_Message_* m);
int SCPI_Units_Set(_RX_Message_* m);
int SCPI_Units_Get(_RX_Message_* m);
int SCPI_Screen_Capture(_RX_Message_* m);
int SCPI_DTX_GetParameter(_RX_Message_* m);
int SCPI_DTX_SetParameter(_RX_Message_* m);
int SCPI_DTX_ExecuteCommand(_RX_Message_* m);
int SCPI_DTX_GetData(_RX_Message_* m);
int SCPI_PVT_GetData(_RX_Message_* m);
int SCPI_CONF_DTX_SET(_RX_Message_* m);
int SCPI_CONF_DTX_GET(_RX_Message_* m);
int SCPI_CONF_PIM_SET(_RX_Message_* m);
int SCPI_CONF_PIM_GET(_RX_Message_* m);
int SCPI_CONF_SCPI_Direct(_RX_Message_* m);
int SCPI_CONF_SCPI_Normal(_RX_Message_* m);
int SCPI_SENS_PIM_OUT_POW_Set(_RX_Message_* m);
int SCPI_SENS_PIM_OUT_POW_Get(_RX_Message_* m);
int SCPI_SENS_PIM_TES_DUR_Set(_RX_Message_* m);
int SCPI_SENS_PIM_TES_DUR_Get(_RX_Message_* m);
int SCPI_SENS_PIM_FREQ_RX_Set(_RX_Message_* m);
int SCPI_SENS_PIM_FREQ_RX_Get(_RX_Message_* m);
int SCPI_SENS_PIM_FREQ_F1_Set(_RX_Message_* m);
int SCPI_SENS_PIM_FREQ_F1_Get(_RX_Message_* m);
int SCPI_SENS_PIM_FREQ_F2_Set(_RX_Message_* m);
int SCPI_SENS_PIM_FREQ_F2_Get(_RX_Message_* m);
int SCPI_SENS_PIM_AUT_Set(_RX_Message_* m);
int SCPI_SENS_PIM_AUT_Get(_RX_Message_* m);
int SCPI_SENS_PIM_MEAS_VAL_Get(_RX_Message_* m);
int SCPI_SENS_PIM_MEAS_STAT_Get(_RX_Message_* m);
int SCPI_SENS_PIM_IMD_ORD_Set(_RX_Message_* m);
int SCPI_SENS_PIM_IMD_ORD_Get(_RX_Message_* m);
int SCPI_IDENT_Get(_RX_Message_* m);

// Built, but named by no row.
int SCPI_SETTINGS_LOAD(_RX_Message_* m);
int SCPI_SETTINGS_SAVE(_RX_Message_* m);

// The number at the start of an argument (leading blanks allowed, exponent
// form accepted, independent of the locale). False when there is none.
bool SCPI_ReadNumber(const std::string& argument, double* value);

// Test time limits of a PIM-vs-time test, seconds.
constexpr double SCPI_MinTestTime = 2.0;
constexpr double SCPI_MaxTestTime = 240.0;
