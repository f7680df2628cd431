// Small text helpers of the simulator.
#pragma once

#include <string>
#include <vector>

namespace hwsim {

// C-style escapes for a one-line log entry: \n \r \t \\ and \xHH for other
// bytes outside printable ASCII.
std::string escape(const std::string& bytes);
// The reverse of escape(); unknown escapes stay as they are.
std::string unescape(const std::string& text);

// A whole text as a decimal integer (optional sign, digits, nothing else).
bool parseLong(const std::string& text, long& value);

// Words separated by blanks.
std::vector<std::string> split(const std::string& text);

}  // namespace hwsim
