/*
 * Parses written faults into a table by key and hands them out as requests arrive. add stores a
 * fault only after all its checks pass, so a refused text leaves the table unchanged. take uses up
 * the stored counters, skip before remaining, and returns a copy.
 */
#include "hwsim/Faults.h"

#include "hwsim/Text.h"

#include <set>

namespace hwsim {

long Fault::millis() const
{
    long ms = 0;
    // Only a refuse without an argument gets the default time.
    if (kind == "refuse" && arg.empty())
        return 1000;
    // Text that is no number, or a negative one, counts as 0.
    return parseLong(arg, ms) && ms >= 0 ? ms : 0;
}

std::string Faults::add(const std::string& written)
{
    size_t keyEnd = written.find(' ');
    if (keyEnd == std::string::npos || keyEnd == 0)
        return "fault needs a key and a kind";
    std::string key = written.substr(0, keyEnd);
    Fault fault;
    size_t at = key.find('@');
    size_t hash = key.find('#');
    if (at != std::string::npos && hash != std::string::npos)
        return "a fault takes @N or #K, not both: " + key;
    if (at != std::string::npos) {
        if (!parseLong(key.substr(at + 1), fault.remaining) || fault.remaining <= 0)
            return "bad count in " + key;
        key.resize(at);
    } else if (hash != std::string::npos) {
        long k;
        if (!parseLong(key.substr(hash + 1), k) || k <= 0)
            return "bad count in " + key;
        // With #3 two requests pass untouched and the third gets the fault, once.
        fault.skip = k - 1;
        fault.remaining = 1;
        key.resize(hash);
    }
    size_t kindStart = written.find_first_not_of(' ', keyEnd);
    if (kindStart == std::string::npos)
        return "fault needs a kind";
    size_t kindEnd = written.find(' ', kindStart);
    fault.kind = written.substr(kindStart, kindEnd == std::string::npos ? std::string::npos : kindEnd - kindStart);
    // Everything after the one space is kept, so a reply text may hold spaces.
    if (kindEnd != std::string::npos)
        fault.arg = written.substr(kindEnd + 1);

    static const std::set<std::string> plain = {"few", "empty", "silent", "long", "crlf", "split", "stall", "reset"};
    long ms;
    if (plain.count(fault.kind)) {
        if (!fault.arg.empty())
            return fault.kind + " takes no argument";
    } else if (fault.kind == "delay" || fault.kind == "refuse") {
        if (!(fault.kind == "refuse" && fault.arg.empty()) && (!parseLong(fault.arg, ms) || ms < 0))
            return fault.kind + " needs milliseconds";
    } else if (fault.kind == "reply") {
        fault.arg = unescape(fault.arg);
    } else if (fault.kind != "ERROR" && fault.kind != "Error") {
        return "unknown fault " + fault.kind;
    }
    // Replaces an earlier fault of this key, its counters included.
    byKey_[key] = fault;
    return "";
}

void Faults::clear(const std::string& key)
{
    if (key.empty())
        byKey_.clear();
    else
        byKey_.erase(key);
}

std::optional<Fault> Faults::take(const std::string& key)
{
    auto it = byKey_.find(key);
    // A key's own entry hides "*" even while it is still skipping. Keys that fall back to "*"
    // share its one set of counters.
    if (it == byKey_.end())
        it = byKey_.find("*");
    if (it == byKey_.end())
        return std::nullopt;
    if (it->second.skip > 0) {
        --it->second.skip;
        return std::nullopt;
    }
    // Copied first, since the erase below destroys the entry. A remaining of -1 fails the test and
    // stays.
    Fault fault = it->second;
    if (it->second.remaining > 0 && --it->second.remaining == 0)
        byKey_.erase(it);
    return fault;
}

}  // namespace hwsim
