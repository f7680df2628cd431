#include "remote/SCPIServer.h"

// The SCPI command set is not part of this program yet: no port is opened.
int SCPISERV_Initialize(unsigned) { return -1; }
