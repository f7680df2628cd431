// Faults injected per key, from the scenario or the control channel.
//
// A fault is written "KEY[@N|#K] KIND [ARG]": KEY is a key of the protocol
// ("txfreq[1]", "rxmagangfwdrev", ...) or "*" for every key without a fault
// of its own; "@N" limits it to the next N requests of that key, "#K" to the
// K-th next request only (the ones before it are answered as usual);
// otherwise it stays until cleared. Kinds:
//   ERROR n      reply "ERROR n" (n may be any text)
//   Error text   reply "Error text" (text may be empty)
//   few          the normal reply without its last value
//   empty        close without a reply
//   silent       keep the connection open without a reply
//   refuse [ms]  reset the connection and refuse connections for ms (1000)
//   delay ms     the normal reply after ms
//   long         the normal reply padded to 150 bytes, its line end past byte 100
//   crlf         the normal reply ended by a carriage return and a line feed
//   split        the normal reply in two writes 50 ms apart
//   stall        the first half of the normal reply, then silent
//   reset        the first half of the normal reply, then a connection reset
//   reply text   exactly these bytes (escapes \n \r \t \\ \xHH; no line feed added)
// ERROR, Error, refuse and reply leave the state alone; the others let the
// request take effect.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace hwsim {

struct Fault {
    std::string kind;
    std::string arg;
    long remaining = -1;  // requests left; -1 until cleared
    long skip = 0;        // requests answered as usual before it applies

    // True for the kinds whose request is not carried out.
    bool refusesRequest() const { return kind == "ERROR" || kind == "Error" || kind == "refuse" || kind == "reply"; }
    // Milliseconds of "delay" and "refuse".
    long millis() const;
};

class Faults {
public:
    // Adds a fault written as above. Returns "" or the reason it is refused.
    std::string add(const std::string& written);
    // Clears the fault of a key, or every fault when key is empty.
    void clear(const std::string& key);
    // The fault that applies to one request of key, counted as used.
    std::optional<Fault> take(const std::string& key);

private:
    std::map<std::string, Fault> byKey_;
};

}  // namespace hwsim
