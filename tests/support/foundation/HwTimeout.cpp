/*
 * Sets the client's receive timeout, and passes 0 on destruction.
 */
#include "HwTimeout.h"

#include "foundation/Client.h"

HwTimeout::HwTimeout(int ms) { CLIENT_SetReceiveTimeoutMs(ms); }

HwTimeout::~HwTimeout() { CLIENT_SetReceiveTimeoutMs(0); }
