// Client of the hardware server: one TCP connection per request, one text
// request ending in a line feed, one reply line of at most 100 bytes.
//
// Request forms: numeric set "set:KEY VALUE\n", text set "set:KEY TEXT\n",
// get "get:KEY\n", do "do:KEY\n". The reply's first word is "OK", "ERROR"
// (numeric sets) or "Error" (gets and text sets); values follow as decimal
// integers (kHz, thousandths of a dBm / degree / degree Celsius, millivolts).
//
// Status codes written to every call's status out-parameter:
//   0    reply word "OK"
//   n    numeric set answered "ERROR n" (exactly two words); 999 when n is 0
//        or no number
//   202  numeric set answered with any other first word (also "ERROR" alone,
//        "Error", an empty reply)
//   203  numeric set answered with more than two words
//   70   numeric set: no connection (the call returns 201)
//   <0   no socket could be created (the socket call's result): numeric sets
//        return 201, the numeric gets return the status, every other call
//        returns 1 and leaves its values as an empty reply does
//   1    get / text set / set-and-read answered "Error" (also the text
//        "Error 70" that stands for a failed connection)
//   2    get / text set / set-and-read answered with another first word
//   205  fewer words than the values expected (gets, set-and-read)
// Everything from the first "#" of a reply on is a comment.
#pragma once

#include <cstddef>
#include <mutex>

// Address of a hardware server. Only Port's value as a 16-bit number is used.
struct _Server_ {
    char Host[20];
    int Port;
};

// The one hardware server every caller passes ("127.0.0.1", 9999; defined
// with the other application globals). Requests to the default port 9999 go
// to platform::hardwareServerPort(), so KIVARO_HW_PORT moves the server
// (tests, desktop runs); any other port is used as given.
extern _Server_ HardwareServer;

// Sizes of the buffers callers hand in.
enum {
    CLIENT_MaxRequest = 200,   // request text, line feed included
    CLIENT_MaxReply = 100,     // bytes of one reply that are evaluated
    CLIENT_ReplyBuffer = 200,  // reply buffer size every caller provides
    CLIENT_ValueBuffer = 100,  // value-text buffer of CLIENT_Get
};

// Seconds a request waits for the server's reply before it counts as empty.
constexpr int CLIENT_ReceiveTimeoutSec = 5;

// The limit in milliseconds that a connection and a reply wait, in place of
// CLIENT_ReceiveTimeoutSec: the one CLIENT_SetReceiveTimeoutMs set, else
// KIVARO_HW_TIMEOUT_MS as the process found it at its first request (a
// positive number; tests that wait for a silent or slow server start kivaro
// with a short one), else CLIENT_ReceiveTimeoutSec.
int CLIENT_ReceiveTimeoutMs();
// Sets the limit for this process (tests); 0 goes back to the environment's
// or the default.
void CLIENT_SetReceiveTimeoutMs(int ms);

// One exchange: connect (a connect that a signal interrupts is waited for,
// up to the receive timeout), send the request, read the reply until a line feed,
// the peer's close, CLIENT_MaxReply bytes or the receive timeout, close.
// reply (CLIENT_ReplyBuffer bytes) is zero-terminated. Returns 0 once the
// request was sent, 70 when the connection failed (reply "Error 70\n"), or
// the negative socket result when no socket could be created (reply empty).
int CLIENT_TxRx(const char* request, char* reply, int unused, _Server_ server);

// The bare exchange under CLIENT_TxRx, reading at most maxReply bytes into
// reply (maxReply + 1 bytes). 0; 70 when the connection failed (reply
// empty); the negative socket result.
int CLIENT_Exchange(const char* request, char* reply, size_t maxReply, _Server_ server);

// Several exchanges at once, each on its own connection as CLIENT_TxRx:
// every request is sent, in the order given, before any reply is awaited;
// then the replies are read side by side, all within one receive limit
// counted from the last send, so a reply that came whole within it is
// taken whatever another connection did (stalled, silent, cut). results[i]
// and replies[i] (CLIENT_ReplyBuffer bytes each) as CLIENT_TxRx leaves them
// for requests[i].
void CLIENT_TxRxEach(const char* const* requests, char (*replies)[CLIENT_ReplyBuffer], int* results, int count,
                     _Server_ server);

// Numeric sets. CLIENT_SendVarFormattid takes a complete request text (used
// for the levelling requests); the others format "set:%s %d\n" / "set:%s %ld\n".
// Return 201 when there was no connection, otherwise the status.
int CLIENT_SendVarFormattid(const char* request, char* reply, int* status, _Server_ server);
int CLIENT_SetInt(const char* key, int value, int* status, _Server_ server);
int CLIENT_SetLong(const char* key, long value, int* status, _Server_ server);

// A numeric set whose "OK" carries one value back (status 0, 1, 2 or 205;
// the value is written only on "OK"). Returns 1 for another word, else 0.
int CLIENT_SetLong_GetLong(const char* key, long value, long* replyValue, int* status, _Server_ server);

// Text sets "set:%s %s\n" (the text may be empty) and "do:%s\n": status 0, 1
// or 2; return 1 for another word, else 0. CLIENT_Raw is CLIENT_Set.
int CLIENT_Set(const char* key, const char* value, int* status, _Server_ server);
int CLIENT_Raw(const char* key, const char* value, int* status, _Server_ server);
int CLIENT_Do(const char* key, int* status, _Server_ server);

// Gets "get:%s\n". CLIENT_Get copies the second word into value
// (CLIENT_ValueBuffer bytes; empty for another word or too few words) and
// returns 1 for another word, else 0. The numeric gets convert the leading
// decimal number of that word when the status is 0 (else 0) and return the
// status.
int CLIENT_Get(const char* key, char* value, int* status, _Server_ server);
int CLIENT_GetInt(const char* key, int* value, int* status, _Server_ server);
int CLIENT_GetLong(const char* key, long* value, int* status, _Server_ server);
int CLIENT_GetDouble(const char* key, double* value, int* status, _Server_ server);

// Numeric sets "set:KEY VALUE\n" and numeric gets "get:KEY\n" of several keys
// at once (CLIENT_TxRxEach): statuses[i] (and values[i]) as CLIENT_SetInt and
// CLIENT_GetInt leave them for keys[i].
void CLIENT_SetIntEach(const char* const* keys, const int* values, int* statuses, int count, _Server_ server);
void CLIENT_GetIntEach(const char* const* keys, int* values, int* statuses, int count, _Server_ server);

// Gets of two and four values. Too few words: values 0, status 205, return 0.
// Get2: "OK" 0, "Error" 1 (values still converted), another word 2 (values
// converted, return 1). Get4: values only on "OK"; "Error" 1, another word 2
// (return 1).
int CLIENT_Get2xLong(const char* key, long* v1, long* v2, int* status, _Server_ server);
int CLIENT_Get4xLong(const char* key, long* v1, long* v2, long* v3, long* v4, int* status, _Server_ server);

// Connections are per request: both do nothing and return 0.
int CLIENT_Initialize();
int CLIENT_Close();

// Units of the protocol. A frequency in MHz is sent in kHz after rounding
// to a whole 0.1 MHz (a half tenth goes to the even tenth) and read back
// truncated to 0.1 MHz; levels, powers and phases travel in thousandths,
// truncated toward zero. Values beyond the range of long saturate; NaN gives 0.
long CLIENT_MHzToKHz(double MHz);
double CLIENT_KHzToMHz(long kHz);
long CLIENT_Thousandths(double value);

// The lock of the shared word store below. Hold it from PARS_ParsLine until
// the words needed are copied out of the store (every CLIENT_ call does so
// itself; code that runs its own CLIENT_TxRx and parses must take it too).
std::mutex& CLIENT_Lock();

// The hardware lock: a measurement point's requests (set the tones and the
// receiver, then read) are made under it, so that no other thread's request
// falls between setting a frequency and reading it. Taken by measurement
// steps and by remote handlers that change the hardware's state; never held
// by the GUI thread while it waits, and never taken inside GLOBAL_AppLock.
std::recursive_mutex& CLIENT_HardwareLock();

// Nothing waits on the hardware server while it holds GLOBAL_AppLock, nor on
// the GUI thread once start-up has ended (platform/Startup.h): such a request
// goes to the HardwareQueue or to the worker that owns it. A build with
// assertions (the sanitizer build) checks it on every request and stops the
// program with a message naming the request. Start-up is allowed, and so is
// a scope that names why it must wait for the answer there (a screen whose
// Part needs the answer before it goes on), with this:
class CLIENT_BlockingAllowed {
public:
    explicit CLIENT_BlockingAllowed(const char* why);
    ~CLIENT_BlockingAllowed();
    CLIENT_BlockingAllowed(const CLIENT_BlockingAllowed&) = delete;
    CLIENT_BlockingAllowed& operator=(const CLIENT_BlockingAllowed&) = delete;
};
// Whether this build checks the rule.
bool CLIENT_RequestsGuarded();

// Called with every request text just before it is sent, on the sending
// thread (tests use it to see which thread waits on the hardware server).
// Null in the program.
using CLIENT_RequestObserverFn = void (*)(const char* request);
void CLIENT_SetRequestObserver(CLIENT_RequestObserverFn observer);
