// A small datagram link: a peer pings the instrument and switches the live
// PIM screen's transmitter on and off, and the screen reports its state in
// status lines to the last peer heard from. Start-up does not open it.
#pragma once

#include <functional>

struct _PacketVariable_ {
    char Name[20];
    char Value[260];
    char Text[300];
};

// One parsed request.
struct _Packet {
    int Error;               // 0 good; 1001 unknown kind; 1002 missing or zero id
    int ID;
    int NumberOfVariables;   // 0 to 50
    _PacketVariable_ Var[50];
    int Command;             // 1 get, 2 set, 3 do, 9 ping, 8 in error
    char Text[1000];         // the datagram as received, trimmed
    char Work[1000];         // the text cut into pieces while parsing
};

// The live PIM screen's side of the link, filled in when the screen is made.
// ready: the screen takes readings (its ready flag); active: it is the
// screen showing; press: presses its On (true) or Off (false) button on the
// GUI thread.
struct UDP_ScreenHooks {
    std::function<bool()> ready;
    std::function<bool()> active;
    std::function<void(bool)> press;
};
void UDP_SetScreenHooks(const UDP_ScreenHooks& hooks);

// Binds a UDP socket on port (every local address when any is non-zero, else
// 127.0.0.1; port 0 picks one) and starts the receive thread; 0, or -1 with
// "Error Binding Socket".
int SERVER_Initialize_Socket(int port, int any);
// The same on the loopback address.
int UDP_Initialize(int port);
// The port bound, 0 when closed.
int UDP_Port();
// Closes the socket, ends the receive thread and clears SocketOpen.
void SERVER_CloseSocket();
int SERVER_GotConnection();
int SERVER_IsSocketOpen();

// Sends a status line to the last peer once a datagram has arrived; -1
// (nothing sent) before.
int Server_Tx(const char* text);

int SERVER_ProcessRx(const char* text);
int CMD_Execute(_Packet* packet);
int CMD_Set(_Packet* packet);
int CMD_SetVariable(const char* name, const char* value);

// 0, or 101 for a bad packet.
int PACKET_ParsPacket(_Packet* packet);
void PACKET_RemoveLeadingTrailingWS(char* text);
void PACKET_PrintPacket(const _Packet* packet);

// Set to 0 by a TxOnOff=0 request.
extern int TxOnOff;
