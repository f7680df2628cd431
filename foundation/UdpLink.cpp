/*
 * Takes text commands over a UDP socket, on a receive thread of its own, and lets them press the
 * live screen's transmit switch. A datagram goes from the receive loop through parsing into a
 * packet of ID, command and name=value variables, and then to the screen hooks, all on that
 * thread. Replies and text sent by the program go to whichever peer sent last. linkLock covers the
 * descriptor, that peer and the hooks, and is never held while a hook runs. Closing joins the
 * thread before the descriptor goes.
 */
#include "foundation/UdpLink.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

int TxOnOff = 1;

namespace {

std::mutex linkLock;           // socket, peer, hooks
int server = -1;
int boundPort = 0;
sockaddr_in lastPeer{};
// Becomes 1 with the first datagram received, not when the socket is bound: until then there is no
// peer to send to.
std::atomic<int> SocketOpen{0};
std::atomic<bool> stopping{false};
std::thread rxThread;
UDP_ScreenHooks screen;

const size_t kMaxDatagram = 1000;

// Copies at most size - 1 bytes and always ends the text.
void copyText(char* to, size_t size, const char* from)
{
    if (size == 0)
        return;
    const size_t n = ::strnlen(from, size - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

void sendToPeer(const char* text)
{
    std::lock_guard<std::mutex> g(linkLock);
    if (server < 0)
        return;
    ::sendto(server, text, std::strlen(text), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&lastPeer),
             sizeof lastPeer);
}

void SERVER_RxThreadFunction(int fd)
{
    std::printf("Starting Rx Thread\n");
    // Room for the largest datagram and the end of the text.
    char buffer[kMaxDatagram + 1];
    while (!stopping) {
        // The 200 ms limit lets an idle loop notice stopping; without it a close would hang until
        // the next datagram.
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 200);
        if (ready <= 0)
            continue;
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const ssize_t n = ::recvfrom(fd, buffer, kMaxDatagram, 0, reinterpret_cast<sockaddr*>(&peer), &size);
        if (n < 0)
            continue;
        // recvfrom adds no terminator; the buffer's extra byte keeps this in range for a full
        // 1000-byte datagram.
        buffer[n] = '\0';
        {
            std::lock_guard<std::mutex> g(linkLock);
            lastPeer = peer;
        }
        // An empty datagram also registers its sender as the peer, though nothing is parsed.
        SocketOpen = 1;
        if (n > 0 && buffer[0] != '\0')
            SERVER_ProcessRx(buffer);
    }
}

// Cuts s at the first c: s keeps the text before it, the rest is returned
// (nullptr when c is not there).
char* cutAt(char* s, char c)
{
    char* p = std::strchr(s, c);
    if (!p)
        return nullptr;
    *p = '\0';
    return p + 1;
}

}  // namespace

void UDP_SetScreenHooks(const UDP_ScreenHooks& hooks)
{
    std::lock_guard<std::mutex> g(linkLock);
    screen = hooks;
}

int SERVER_Initialize_Socket(int port, int any)
{
    std::lock_guard<std::mutex> g(linkLock);
    // A second call keeps the open socket and reports success, whatever port it asks for.
    if (server >= 0)
        return 0;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(any ? INADDR_ANY : INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::printf("Error Binding Socket\n");
        ::close(fd);
        return -1;
    }
    // Read back because port 0 lets the system choose; UDP_Port then tells the real number.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    server = fd;
    // Cleared before the thread starts, or a reopened socket's loop would end at once after an
    // earlier close.
    stopping = false;
    rxThread = std::thread(SERVER_RxThreadFunction, fd);
    return 0;
}

int UDP_Initialize(int port)
{
    return SERVER_Initialize_Socket(port, 0);
}

int UDP_Port()
{
    std::lock_guard<std::mutex> g(linkLock);
    return server >= 0 ? boundPort : 0;
}

// Not to be called from a screen hook run by a received command: the receive thread would then
// join itself.
void SERVER_CloseSocket()
{
    stopping = true;
    // Joined before linkLock is taken, since the loop needs that lock to finish a datagram, and
    // before the close, so that it never polls a closed descriptor.
    if (rxThread.joinable())
        rxThread.join();
    std::lock_guard<std::mutex> g(linkLock);
    if (server >= 0)
        ::close(server);
    server = -1;
    boundPort = 0;
    SocketOpen = 0;
}

int SERVER_GotConnection()
{
    return SocketOpen;
}

int SERVER_IsSocketOpen()
{
    return SocketOpen;
}

int Server_Tx(const char* text)
{
    if (SocketOpen != 1)
        return -1;
    sendToPeer(text);
    return 0;
}

int SERVER_ProcessRx(const char* text)
{
    auto packet = std::make_unique<_Packet>();
    std::memset(packet.get(), 0, sizeof(_Packet));
    copyText(packet->Text, sizeof packet->Text, text);
    return CMD_Execute(packet.get());
}

void PACKET_RemoveLeadingTrailingWS(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '\t'))
        text[--n] = '\0';
    size_t start = 0;
    while (text[start] == ' ' || text[start] == '\t')
        ++start;
    // The count includes the terminator: " ab" moves 3 bytes.
    if (start)
        std::memmove(text, text + start, n - start + 1);
}

// Splits Text by cutting up the copy in Work. "set[5]: TxOnOff=1, Mode" gives command 2, ID 5, and
// the variables TxOnOff = "1" and Mode = "". Missing punctuation returns 101 with Error left as it
// was; an unknown command or a bad ID also sets Error.
int PACKET_ParsPacket(_Packet* packet)
{
    PACKET_RemoveLeadingTrailingWS(packet->Text);
    copyText(packet->Work, sizeof packet->Work, packet->Text);
    char* head = packet->Work;
    char* list = cutAt(head, ':');
    if (!list)
        return 101;
    cutAt(list, ':');  // the list ends at a second ":"
    char* idText = cutAt(head, '[');
    if (!idText)
        return 101;
    if (!cutAt(idText, ']'))
        return 101;
    PACKET_RemoveLeadingTrailingWS(head);
    PACKET_RemoveLeadingTrailingWS(idText);
    if (std::strcmp(head, "get") == 0)
        packet->Command = 1;
    else if (std::strcmp(head, "set") == 0)
        packet->Command = 2;
    else if (std::strcmp(head, "do") == 0)
        packet->Command = 3;
    else if (std::strcmp(head, "ping") == 0)
        packet->Command = 9;
    else {
        packet->Command = 8;
        packet->Error = 1001;
        return 101;
    }
    packet->ID = std::atoi(idText);
    // atoi gives 0 for text that is no number, so 0 cannot serve as an ID.
    if (packet->ID == 0) {
        packet->Command = 8;
        packet->Error = 1002;
        return 101;
    }
    packet->NumberOfVariables = 0;
    char* piece = list;
    // An empty list still yields one variable with an empty name; pieces after the fiftieth are
    // dropped.
    while (piece && packet->NumberOfVariables < 50) {
        char* next = cutAt(piece, ',');
        PACKET_RemoveLeadingTrailingWS(piece);
        _PacketVariable_& v = packet->Var[packet->NumberOfVariables++];
        copyText(v.Text, sizeof v.Text, piece);
        char work[sizeof v.Text];
        copyText(work, sizeof work, v.Text);
        char* value = cutAt(work, '=');
        PACKET_RemoveLeadingTrailingWS(work);
        copyText(v.Name, sizeof v.Name, work);
        if (value) {
            PACKET_RemoveLeadingTrailingWS(value);
            copyText(v.Value, sizeof v.Value, value);
        } else {
            v.Value[0] = '\0';
        }
        piece = next;
    }
    return 0;
}

void PACKET_PrintPacket(const _Packet* packet)
{
    std::printf("Packet:\n");
    std::printf("Error = %d\n", packet->Error);
    std::printf("PacketData = '%s'\n", packet->Text);
    std::printf("ID = %d\n", packet->ID);
    std::printf("Command = %d\n", packet->Command);
    std::printf("NumberOfVariables = %d\n", packet->NumberOfVariables);
    for (int i = 0; i < packet->NumberOfVariables; ++i)
        std::printf("Var [%d] : '%s' = '%s'\n", i, packet->Var[i].Name, packet->Var[i].Value);
}

// Only ping and set act here; get and do parse, then return 0 without a reply.
int CMD_Execute(_Packet* packet)
{
    if (PACKET_ParsPacket(packet) != 0 || packet->Error != 0) {
        std::printf("CMD_Execute: Got Bad Packet\n");
        return -1;
    }
    if (packet->Command == 9) {
        char reply[64];
        std::snprintf(reply, sizeof reply, "pingr[%d]: Rev=10000", packet->ID);
        sendToPeer(reply);
    } else if (packet->Command == 2) {
        CMD_Set(packet);
    }
    return 0;
}

// Applies the variables in order and goes on after one fails; their statuses are dropped.
int CMD_Set(_Packet* packet)
{
    for (int i = 0; i < packet->NumberOfVariables; ++i)
        CMD_SetVariable(packet->Var[i].Name, packet->Var[i].Value);
    return 0;
}

int CMD_SetVariable(const char* name, const char* value)
{
    if (std::strcmp(name, "TxOnOff") != 0)
        return 0;
    // Copied out so that the hooks run without linkLock, which is not recursive: a hook calling
    // Server_Tx would otherwise deadlock.
    UDP_ScreenHooks hooks;
    {
        std::lock_guard<std::mutex> g(linkLock);
        hooks = screen;
    }
    // Wait about one second for the live PIM screen to take readings.
    bool ready = false;
    // 100 tries 10 ms apart. Called from the receive loop, this holds up later datagrams; without
    // a ready hook it runs to the end and answers Busy.
    for (int i = 0; i < 100 && !ready; ++i) {
        ready = hooks.ready && hooks.ready();
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ready) {
        sendToPeer("update[100]: State=Busy");
        return -2;
    }
    const bool active = hooks.active && hooks.active();
    // Only the first character decides, so "10" counts as on; an empty value falls through to -1.
    if (value[0] == '0') {
        if (active && hooks.press)
            hooks.press(false);
        TxOnOff = 0;
        return 0;
    }
    if (value[0] == '1') {
        if (active && hooks.press)
            hooks.press(true);
        return 0;
    }
    return -1;
}
