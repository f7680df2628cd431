// The SCPI command server on its own thread.
#pragma once

// Opens the listening socket at port and starts the server thread; 0, or -1
// when the server could not be started.
int SCPISERV_Initialize(unsigned port);
