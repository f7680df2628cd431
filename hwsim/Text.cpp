/*
 * Turns bytes into one printable line and back, and takes command text apart into numbers and
 * words. escape() doubles each backslash, so unescape() can restore its output byte for byte. The
 * functions share no state; parseLong() reports bad input by returning false, while unescape()
 * copies what it cannot decode.
 */
#include "hwsim/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace hwsim {

std::string escape(const std::string& bytes)
{
    std::string out;
    // The unsigned type matters: as a signed char, byte 0xe9 would be widened to ffffffe9 and cut
    // by the buffer to \xff.
    for (unsigned char c : bytes) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash that ends the text has no letter after it and is kept.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        char e = text[++i];
        if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 't') {
            out += '\t';
        } else if (e == '\\') {
            out += '\\';
        } else if (e == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // For \x41 this gives 4 * 16 + 1 = 65, the letter A.
            out += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += '\\';
            out += e;
        }
    }
    return out;
}

bool parseLong(const std::string& text, long& value)
{
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // Rejects an empty text and a sign alone.
    if (i == text.size())
        return false;
    // Checked by hand because strtol would accept leading blanks and ignore trailing letters.
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return false;
    // strtol sets errno on overflow but never clears it, so an old error would look like a
    // failure.
    errno = 0;
    value = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0;
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ')
            ++j;
        if (j > i)
            words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

}  // namespace hwsim
