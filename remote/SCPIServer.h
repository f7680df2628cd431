// The SCPI command server: one TCP client at a time on its own thread, its
// bytes cut into command lines at "\n", "\r" and ";", each line parsed and
// carried out (remote/SCPIParser.h) before the next is read. A handler leaves
// its reply in the message; the server sends it, unchanged, on the connection
// the line came from once the handler has returned. An unknown command gets
// no reply.
#pragma once

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

// Longest command line; a line reaching SCPISERV_LineLimit characters without
// a terminator ends the connection unexecuted.
constexpr int SCPISERV_LineLimit = 103;
// Most values of an array reply.
constexpr int SCPISERV_MaxArrayValues = 5050;

extern int SCPISERV_ServerPort;
extern int SCPISERV_server;
extern sockaddr_in SCPISERV_server_address;
extern int SCPISERV_client;
extern sockaddr_in SCPISERV_client_address;
extern socklen_t SCPISERV_client_size;

// Opens the listening socket on every local address at port (backlog 5; 0:
// any free port) and starts the server thread; keeps the port it listens on
// in SCPISERV_ServerPort, prints "SCPI Socket open on port %d\n" with it and
// returns 0. A port that cannot be bound: "Error Binding Socket", -1; listen
// failing: -1. No thread is started then.
int SCPISERV_Initialize(unsigned port);

// Reads one command line into line: 0 a line is ready, -1 the peer closed the
// connection or the receive failed (or timed out), 1 limit characters came
// without a terminator.
int SCPISERV_RxAndProcessRequest(int socket, std::string& line, int limit);

// Replies up to this many characters are traced whole; a longer one by its
// first SCPISERV_TraceStart characters and its length.
constexpr size_t SCPISERV_TraceLimit = 160;
constexpr size_t SCPISERV_TraceStart = 48;

// Sends text unchanged on socket, then prints the trace line. 0.
int SCPISERV_TxRespons(int socket, const std::string& text);

// One value in a printf format taking one double, whole (no length limit).
std::string SCPISERV_FormatValue(const char* format, double value);

// Formats an array reply: each value with format, "," between values, "\n\r"
// at the end; count 0 gives exactly "\n\r".
std::string SCPISERV_FormatDoubleArray(const double* values, int count, const char* format);

int SCPISERV_Start();
int SCPISERV_Stop();

// A client that sends nothing for this long is dropped, so it cannot hold
// the one slot for ever. 60 s unless changed (before the server starts).
void SCPISERV_SetReceiveTimeout(int milliseconds);

// Closes the listening socket and the client and ends the server thread
// (used at the end of a run and by tests). 0.
int SCPISERV_Close();
