// The JSON request server: TCP, one request per connection (one JSON object
// with a "CMD" member), carried out by REMREP_Do (remote/RemoteRequests.h),
// the reply sent without terminator, then the connection closed.
#pragma once

#include <string>

// Opens the server on port (0 picks a free one) on every local address and
// starts its accept thread. 0, or -1 when the socket cannot be bound or
// listened on (the instrument then runs without the JSON server).
// Call it on the GUI thread: it also makes the graph that MakeGraph draws on.
int REPSERV_Initialize(int port);
// The port listened on, 0 when the server is not running.
int REPSERV_Port();
// Stops the accept thread and closes the socket (used when the program ends
// and by tests).
void REPSERV_Shutdown();
// How long a connection may stay silent before it is closed (2 s).
void REPSERV_SetReceiveTimeoutMs(int ms);

// The longest request read, in bytes.
enum { REPSERV_MaxRequest = 1008 };
