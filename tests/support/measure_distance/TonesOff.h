#pragma once

#include <algorithm>
#include <string>
#include <vector>

// How a distance run that may have left a tone on ends in the request log:
// both tones' off requests, then both read back.
namespace tonesoff {

inline const std::vector<std::string> OffAndReadBack = {"set:txonoff[1] 0\n", "set:txonoff[2] 0\n",
                                                        "get:txonoff[1]\n", "get:txonoff[2]\n"};

// The last n requests of a log (all of them when there are fewer).
inline std::vector<std::string> last(const std::vector<std::string>& log, size_t n)
{
    return std::vector<std::string>(log.end() - long(std::min(n, log.size())), log.end());
}

// The log ends with both tones off and read back.
inline bool endsOffAndReadBack(const std::vector<std::string>& log)
{
    return last(log, OffAndReadBack.size()) == OffAndReadBack;
}

}  // namespace tonesoff
