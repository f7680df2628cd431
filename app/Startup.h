// Start-up: the creation of every long-lived object in a fixed order, and
// the program's start sequence (splash, global objects, main menu, event loop).
#pragma once

// Creates and initialises every global object (core/Global.h) in the order
// the rest of the system relies on. Returns 0.
int GLOBAL_Initialize();

// Starts the SCPI server, then the JSON server. Called once the main menu
// exists, so that every hook a command reaches is filled before a client
// can connect.
void APP_StartServers();

// Calls GLOBAL_Initialize. Nothing calls it. Returns 0.
int MAIN_Initialize();
// When "/pim/reports/AutoSaveReport" exists, asks with the rename dialog
// whether to keep it; copies nothing whatever the answer. Nothing calls it.
// Returns 0.
int MAIN_RestorBackups();
// Removes "/pim/reports/AutoSaveReport.html". Nothing calls it. Returns the
// removal's result.
int G_DeletReportBackUp();

// The whole program: version line, application object (only the program
// name and the first argument reach it), splash, GLOBAL_Initialize, start
// beep, main menu published as PIM_T, the servers, "Kivaro Running", event loop. Returns
// the event loop's exit code.
int KIVARO_Run(int argc, char** argv);
