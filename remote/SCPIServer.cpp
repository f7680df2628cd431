#include "remote/SCPIServer.h"
#include "foundation/MeasurementEngine.h"

#include "remote/SCPIParser.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <netinet/tcp.h>
#include <thread>
#include <unistd.h>
#include <vector>

int SCPISERV_ServerPort = 0;
int SCPISERV_server = -1;
sockaddr_in SCPISERV_server_address = {};
int SCPISERV_client = -1;
sockaddr_in SCPISERV_client_address = {};
socklen_t SCPISERV_client_size = 0;

namespace {

// Never destroyed while it runs: the process may end with the server thread
// still waiting for a client.
std::thread* g_thread = nullptr;
std::atomic<bool> g_closing{false};
std::atomic<int> g_client{-1};
std::atomic<int> g_timeoutMs{60000};

// Bytes received but not yet taken into a line. The server reads in blocks
// and hands the bytes on one at a time, so a packet holding several commands
// is cut exactly as a byte-wise reader would cut it.
struct Pending {
    int socket = -1;
    char bytes[512];
    size_t pos = 0;
    size_t len = 0;
};
thread_local Pending t_pending;

// Next byte of the connection: 1 and the byte, 0 peer closed, -1 failed.
int nextByte(int socket, char* c)
{
    Pending& p = t_pending;
    if (p.socket != socket) {
        p.socket = socket;
        p.pos = p.len = 0;
    }
    if (p.pos == p.len) {
        ssize_t n;
        do {
            n = recv(socket, p.bytes, sizeof p.bytes, 0);
        } while (n < 0 && errno == EINTR && !g_closing.load());
        if (n <= 0)
            return n == 0 ? 0 : -1;
        p.pos = 0;
        p.len = size_t(n);
    }
    *c = p.bytes[p.pos++];
    return 1;
}

void setTimeouts(int socket)
{
    const int ms = g_timeoutMs.load();
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // A client that stops reading cannot hold the server in a send either.
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // Each reply goes out in one send and is the last the client waits for:
    // never held back for the acknowledgement of the one before (two replies
    // of one line, e.g. "*IDN?;PIM:AUT?", would otherwise wait for the
    // client's delayed ACK).
    const int one = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void serveClient(int client, _RX_Message_& message)
{
    std::string line;
    for (;;) {
        const int r = SCPISERV_RxAndProcessRequest(client, line, SCPISERV_LineLimit);
        if (r == 1) {
            printf("SCPI command longer than %d characters: connection closed\n", SCPISERV_LineLimit - 1);
            return;
        }
        if (r != 0)
            return;
        if (line.empty())
            continue;
        message.received = line;
        SCPI_Process(&message);
        // A setting a held result was measured with may have changed; a
        // query changes none and costs nothing here.
        if (message.mode == 2)
            MEAS_SettingsChanged();
        if (!message.reply.empty())
            SCPISERV_TxRespons(client, message.reply);
    }
}

void SCPISERV_RxThreadFunction()
{
    printf("Started SCPI Rx Thread\n");
    // One record for the whole run, reused for every command.
    _RX_Message_ message;
    while (!g_closing.load()) {
        SCPISERV_client_size = sizeof SCPISERV_client_address;
        const int client = accept(SCPISERV_server, reinterpret_cast<sockaddr*>(&SCPISERV_client_address),
                                  &SCPISERV_client_size);
        if (client < 0) {
            if (g_closing.load())
                break;
            if (errno != EINTR) {
                printf("Error accepting Socket\n");
                // A passing shortage (descriptors, memory): try again shortly.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            continue;
        }
        if (g_closing.load()) {
            close(client);
            break;
        }
        setTimeouts(client);
        SCPISERV_client = client;
        g_client.store(client);
        printf("Socket Opened\n");
        serveClient(client, message);
        g_client.store(-1);
        SCPISERV_client = -1;
        t_pending.socket = -1;
        close(client);
        printf("SCPI Socket Closed\n");
    }
}

}  // namespace

int SCPISERV_Initialize(unsigned port)
{
    if (g_thread)
        return -1;  // already serving
    SCPISERV_ServerPort = int(port);
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    const int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    SCPISERV_server_address = {};
    SCPISERV_server_address.sin_family = AF_INET;
    SCPISERV_server_address.sin_addr.s_addr = htonl(INADDR_ANY);
    SCPISERV_server_address.sin_port = htons(uint16_t(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&SCPISERV_server_address), sizeof SCPISERV_server_address) < 0) {
        printf("Error Binding Socket\n");
        close(s);
        return -1;
    }
    if (listen(s, 5) < 0) {
        close(s);
        return -1;
    }
    socklen_t length = sizeof SCPISERV_server_address;
    getsockname(s, reinterpret_cast<sockaddr*>(&SCPISERV_server_address), &length);
    SCPISERV_ServerPort = ntohs(SCPISERV_server_address.sin_port);
    SCPISERV_server = s;
    g_closing.store(false);
    g_thread = new std::thread(SCPISERV_RxThreadFunction);
    printf("SCPI Socket open on port %d\n", SCPISERV_ServerPort);
    return 0;
}

int SCPISERV_RxAndProcessRequest(int socket, std::string& line, int limit)
{
    line.clear();
    for (;;) {
        char c;
        const int r = nextByte(socket, &c);
        if (r <= 0)
            return -1;
        if (c == '\n' || c == '\r' || c == ';') {
            if (!line.empty())
                return 0;
            continue;  // empty command, or the second byte of "\r\n"
        }
        line.push_back(c);
        if (int(line.size()) >= limit)
            return 1;
    }
}

int SCPISERV_TxRespons(int client, const std::string& text)
{
    size_t sent = 0;
    while (client >= 0 && sent < text.size()) {
        const ssize_t n = send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The next receive reports the closed connection.
            printf("SCPISERV_TxRespons(): send failed: %s\n", strerror(errno));
            break;
        }
        sent += size_t(n);
    }
    // Traced once the client has its reply. An array reply (thousands of
    // characters) is traced by its start and its length: the whole text on
    // the console would cost more than sending it.
    if (text.size() <= SCPISERV_TraceLimit)
        printf("SCPISERV_TxRespons(): Respons = %s\n", text.c_str());
    else
        printf("SCPISERV_TxRespons(): Respons = %.*s... (%zu bytes)\n", int(SCPISERV_TraceStart), text.c_str(),
               text.size());
    return 0;
}

std::string SCPISERV_FormatValue(const char* format, double value)
{
    // The whole text, however long the number: a reply never loses its end.
    const int n = snprintf(nullptr, 0, format, value);
    if (n <= 0)
        return {};
    std::string text(size_t(n) + 1, '\0');
    snprintf(text.data(), text.size(), format, value);
    text.resize(size_t(n));
    return text;
}

namespace {

// value in fixed notation with precision digits (0 to 3) after the point,
// exactly as std::to_chars (and printf) writes it: the exact binary value
// rounded, a tie to the even digit; end of the text.
char* fixedText(char* out, char* end, double value, int precision)
{
    static const double scales[] = {1.0, 10.0, 100.0, 1000.0};
    const double scale = scales[precision];
    const double y = value * scale;
    const double magnitude = std::fabs(y);
    if (!std::isfinite(y) || magnitude >= 1e9) {
        const auto r = std::to_chars(out, end, value, std::chars_format::fixed, precision);
        return r.ec == std::errc() ? r.ptr : out;
    }
    const double whole = std::floor(magnitude);
    const double fraction = magnitude - whole;  // exact below 2^52
    uint32_t n = static_cast<uint32_t>(whole);  // at most 10^9
    if (fraction > 0.5) {
        ++n;
    } else if (fraction == 0.5) {
        // Fractions step by an ulp of y and the product's rounding error is
        // under half an ulp, so only a product landing on .5 can round
        // otherwise than y does: the error, exactly (value * scale == y +
        // error), says to which side of the tie the value lies.
        const double error = std::fma(value, scale, -y);
        const double beyond = std::signbit(y) ? -error : error;  // the exact value past the tie
        if (beyond > 0.0 || (beyond == 0.0 && (n & 1) != 0))
            ++n;
    }
    // Digits of n, at least one before the point, written from the end.
    int k = 1;
    for (uint32_t rest = n / 10; rest != 0; rest /= 10)
        ++k;
    k = std::max(k, precision + 1);
    char* p = out;
    if (std::signbit(value))
        *p++ = '-';
    char* const last = p + k + (precision > 0 ? 1 : 0);
    char* q = last;
    for (int i = 0; i < k; ++i) {
        if (i == precision && precision > 0)
            *--q = '.';
        *--q = char('0' + n % 10);
        n /= 10;
    }
    return last;
}

}  // namespace

namespace {

std::string formatDoubleArray(const double* values, int count, const char* format)
{
    std::string text;
    text.reserve(size_t(count) * 8 + 2);
    char one[400];  // the longest double in "%f" has 309 digits before the point
    // The rows' formats are "%.<digits>f": written without printf's format
    // parsing, to the same characters.
    const bool fixed = format[0] == '%' && format[1] == '.' && format[2] >= '0' && format[2] <= '3'
                    && format[3] == 'f' && format[4] == '\0';
    const int precision = fixed ? format[2] - '0' : 0;
    if (fixed) {
        // Written in place: a value below 1e9 takes at most 14 characters
        // and its comma; a longer one goes through the scratch buffer.
        text.resize(size_t(count) * 15 + 2);
        char* p = text.data();
        for (int i = 0; i < count; ++i) {
            const double magnitude = std::fabs(values[i]);
            if (magnitude < 1e8) {
                p = fixedText(p, p + 15, values[i], precision);
            } else {
                const size_t at = size_t(p - text.data());
                const size_t len = size_t(fixedText(one, one + sizeof one, values[i], precision) - one);
                text.resize(text.size() + len);
                p = text.data() + at;
                std::memcpy(p, one, len);
                p += len;
            }
            *p++ = ',';
        }
        p[-1] = '\n';
        *p++ = '\r';
        text.resize(size_t(p - text.data()));
        return text;
    }
    for (int i = 0; i < count; ++i) {
        const int n = snprintf(one, sizeof one, format, values[i]);
        if (n > 0)
            text.append(one, std::min(size_t(n), sizeof one - 1));
        text.push_back(',');
    }
    text.back() = '\n';
    text.push_back('\r');
    return text;
}

}  // namespace

std::string SCPISERV_FormatDoubleArray(const double* values, int count, const char* format)
{
    if (count <= 0)
        return "\n\r";
    // A client polling a finished measurement asks for the same values again
    // and again: the last text of each thread is kept and given again while
    // the values are the same bits and the format the same.
    struct Last {
        std::vector<double> values;
        std::string format;
        std::string text;
    };
    thread_local Last last;
    const size_t bytes = size_t(count) * sizeof(double);
    if (last.values.size() == size_t(count) && last.format == format
        && std::memcmp(last.values.data(), values, bytes) == 0)
        return last.text;
    last.text = formatDoubleArray(values, count, format);
    last.values.assign(values, values + count);
    last.format = format;
    return last.text;
}

int SCPISERV_Start()
{
    return 0;
}

int SCPISERV_Stop()
{
    return 0;
}

void SCPISERV_SetReceiveTimeout(int milliseconds)
{
    g_timeoutMs.store(milliseconds > 0 ? milliseconds : 1);
}

int SCPISERV_Close()
{
    if (!g_thread)
        return 0;
    g_closing.store(true);
    shutdown(SCPISERV_server, SHUT_RDWR);
    const int client = g_client.load();
    if (client >= 0)
        shutdown(client, SHUT_RDWR);
    g_thread->join();
    delete g_thread;
    g_thread = nullptr;
    close(SCPISERV_server);
    SCPISERV_server = -1;
    return 0;
}
