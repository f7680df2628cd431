#include "remote/REPServer.h"

// The JSON request set is not part of this program yet: no port is opened.
int REPSERV_Initialize(unsigned) { return -1; }
