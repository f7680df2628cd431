/*
 * Checks the UDP remote-control link at two levels. The packet tests hand text straight to the
 * parser and compare the filled _Packet, with no socket involved. The socket test opens the link,
 * talks to it from a loopback peer and steers its reaction to switch requests through screen
 * hooks. Its steps build on each other: a status line needs a peer that has already spoken, and
 * the hooks go in only after plain pings work.
 */
#include "foundation/UdpLink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::unique_ptr<_Packet> parse(const char* text, int* rc)
{
    auto p = std::make_unique<_Packet>();
    // Starts from all zeros, so a field the parser never reaches on rejected text still compares
    // equal to the table's 0.
    std::memset(p.get(), 0, sizeof(_Packet));
    std::snprintf(p->Text, sizeof p->Text, "%s", text);
    *rc = PACKET_ParsPacket(p.get());
    return p;
}

// A peer on the loopback address with a receive timeout.
struct Peer {
    Peer()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // 0.3 s per receive, which is also what each check for silence costs.
        timeval tv{0, 300000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Peer() { ::close(fd); }
    void send(const std::string& text) const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(UDP_Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Takes one datagram per call; a timeout or an error gives "", which the tests read as no
    // answer.
    std::string receive() const
    {
        char b[2000];
        const ssize_t n = ::recv(fd, b, sizeof b, 0);
        return n > 0 ? std::string(b, size_t(n)) : std::string();
    }
    int fd;
};

}  // namespace

TEST(UdpPacket, ParsingTable)
{
    struct Case {
        const char* text;
        int rc, command, error, id, variables;
    } cases[] = {
        {"set [ 5 ] : TxOnOff=1", 0, 2, 0, 5, 1},
        {"  ping [12] : x \r\n", 0, 9, 0, 12, 1},
        {"get[3]:a=1, b = 2 ,c", 0, 1, 0, 3, 3},
        {"do[3]:a=1:ignored=2", 0, 3, 0, 3, 1},
        {"ping [ 0 ] : x", 101, 8, 1002, 0, 0},
        {"ping [ seven ] : x", 101, 8, 1002, 0, 0},
        {"hello [ 1 ] : x", 101, 8, 1001, 0, 0},
        {"ping [ 7 ]", 101, 0, 0, 0, 0},
        {"ping 7 : x", 101, 0, 0, 0, 0},
        {"", 101, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int rc = 0;
        auto p = parse(c.text, &rc);
        EXPECT_EQ(rc, c.rc) << c.text;
        EXPECT_EQ(p->Command, c.command) << c.text;
        EXPECT_EQ(p->Error, c.error) << c.text;
        // For rejected text the table's id and variable count are only fillers and are not
        // compared.
        if (rc == 0) {
            EXPECT_EQ(p->ID, c.id) << c.text;
            EXPECT_EQ(p->NumberOfVariables, c.variables) << c.text;
        }
    }
    int rc = 0;
    auto p = parse("get[3]:a=1, b = 2 ,c", &rc);
    EXPECT_STREQ(p->Var[1].Name, "b");
    EXPECT_STREQ(p->Var[1].Value, "2");
    EXPECT_STREQ(p->Var[1].Text, "b = 2");
    EXPECT_STREQ(p->Var[2].Value, "");
}

TEST(UdpPacket, LongPiecesAreCutAndManyVariablesCapped)
{
    // 61 variables in 738 characters, so the cut at 999 drops nothing and the cap of 50 is the
    // parser's own. The 40-character name must come back as 19.
    std::string text = "set[1]:" + std::string(40, 'n') + "=" + std::string(400, 'v');
    for (int i = 0; i < 60; ++i)
        text += ",k=" + std::to_string(i);
    int rc = 0;
    auto p = parse(text.substr(0, 999).c_str(), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(p->NumberOfVariables, 50);
    EXPECT_EQ(std::strlen(p->Var[0].Name), 19u);
    EXPECT_LE(std::strlen(p->Var[0].Value), 259u);
}

TEST(UdpLinkSocket, PingTransmitSwitchAndStatusLines)
{
    EXPECT_EQ(Server_Tx("update[100]: Mode=0"), -1);  // nobody has spoken yet
    ASSERT_EQ(UDP_Initialize(0), 0);
    ASSERT_GT(UDP_Port(), 0);
    Peer peer;
    peer.send("ping [ 12 ] : x");
    EXPECT_EQ(peer.receive(), "pingr[12]: Rev=10000");
    EXPECT_EQ(SERVER_IsSocketOpen(), 1);
    EXPECT_EQ(Server_Tx("update[100]: Mode=2"), 0);
    EXPECT_EQ(peer.receive(), "update[100]: Mode=2");

    // Bad packets get no answer.
    for (const char* bad : {"ping [ 0 ] : x", "hello [ 1 ] : x", "garbage"}) {
        peer.send(bad);
        EXPECT_EQ(peer.receive(), "") << bad;
    }

    std::atomic<bool> ready{true}, active{false};
    std::atomic<int> on{0}, off{0};
    // In order: ready, showing, switch. They capture this test's locals by reference, so they are
    // cleared before it returns.
    UDP_SetScreenHooks({[&] { return ready.load(); }, [&] { return active.load(); },
                        [&](bool o) { (o ? on : off)++; }});
    peer.send("set [ 5 ] : TxOnOff=1");  // the screen is not showing
    peer.send("ping [ 6 ] : x");
    // The ping's reply arriving first shows that the ignored set was dropped without an answer.
    EXPECT_EQ(peer.receive(), "pingr[6]: Rev=10000");
    EXPECT_EQ(on.load(), 0);
    active = true;
    peer.send("set [ 7 ] : TxOnOff=1");
    peer.send("set [ 8 ] : TxOnOff=0");
    peer.send("ping [ 9 ] : x");  // answered after the sets: all were carried out
    EXPECT_EQ(peer.receive(), "pingr[9]: Rev=10000");
    EXPECT_EQ(on.load(), 1);
    EXPECT_EQ(off.load(), 1);
    EXPECT_EQ(TxOnOff, 0);

    ready = false;
    peer.send("set [ 10 ] : TxOnOff=1");
    EXPECT_EQ(peer.receive(), "");  // waits about a second first
    // The wait outlasts one receive, so four more, up to 1.2 s together, catch the line whichever
    // of them it lands in; joining them also shows it came only once.
    const std::string busy = peer.receive() + peer.receive() + peer.receive() + peer.receive();
    EXPECT_EQ(busy, "update[100]: State=Busy");
    EXPECT_EQ(on.load(), 1);

    UDP_SetScreenHooks({});
    SERVER_CloseSocket();
    EXPECT_EQ(Server_Tx("update[100]: Mode=0"), -1);
}
