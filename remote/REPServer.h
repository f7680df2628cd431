// The JSON request server on its own accept thread.
#pragma once

// Opens the listening socket at port and starts the accept thread; 0, or -1
// when the server could not be started.
int REPSERV_Initialize(unsigned port);
