#include "foundation/SettingsFileCore.h"

#include "foundation/STR.h"
#include "platform/DevicePath.h"

#include <cstdlib>
#include <cstring>

namespace settingsfile {

static bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static const char* skipBlanks(const char* p)
{
    while (*p && isBlank(*p))
        ++p;
    return p;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string upperCase(std::string text)
{
    STR_ToUpper(text.data());
    return text;
}

bool isComment(const char* line)
{
    return line[0] == '#' || (line[0] == '/' && line[1] == '/');
}

// The text after an opening quote up to the closing one (or the end of the
// line); it must hold at least one character.
static bool quotedValue(const char* p, char quote, std::string& value)
{
    if (*p != quote)
        return false;
    ++p;
    size_t n = std::strcspn(p, std::string(1, quote).c_str());
    if (n == 0)
        return false;
    value.assign(p, n);
    return true;
}

bool parseEntry(const char* line, std::string& key, std::string& value)
{
    const char* eq = std::strchr(line, '=');
    if (!eq || eq == line)
        return false;
    const char* p = skipBlanks(eq + 1);
    std::string raw;
    if (!quotedValue(p, '"', raw) && !quotedValue(p, '\'', raw)) {
        size_t n = std::strcspn(p, ";#");
        if (n == 0)
            return false;
        raw.assign(p, n);
    }
    key = upperCase(trimmed(std::string(line, eq)));
    value = trimmed(raw);
    return true;
}

void copyOut(const std::string& text, char* buffer)
{
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// A value written bare reads back cut or changed when it holds "#" or ";" or
// its first character after the blanks is a quote.
static bool changedWhenBare(const std::string& value)
{
    const std::string text = trimmed(value);
    return text.find_first_of("#;") != std::string::npos ||
           (!text.empty() && (text.front() == '"' || text.front() == '\''));
}

static bool hasOuterBlank(const std::string& value)
{
    return !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
}

bool composeEntry(const char* key, const char* separator, const char* value, std::string& line)
{
    std::string text = value;
    const bool changed = changedWhenBare(text);
    if (changed || hasOuterBlank(text)) {
        const char quote = text.find('"') == std::string::npos ? '"' : '\'';
        if (text.find(quote) == std::string::npos)
            text = quote + text + quote;
        else if (changed)
            return false;
        // Otherwise only outer blanks asked for quotes; the reader drops them
        // in quotes or not, so the value goes bare and reads back the same.
    }
    line = std::string(key) + separator + text;
    return fitsOneLine(line);
}

bool fitsOneLine(const std::string& line)
{
    return line.size() <= size_t(kLineChars) && line.find('\n') == std::string::npos;
}

int storeNumber(int rc, const char* text, int* target)
{
    if (rc == 0)
        *target = int(std::strtol(text, nullptr, 10));
    return rc;
}

int storeNumber(int rc, const char* text, long* target)
{
    if (rc == 0)
        *target = std::strtol(text, nullptr, 10);
    return rc;
}

int storeNumber(int rc, const char* text, double* target)
{
    if (rc == 0)
        *target = std::strtod(text, nullptr);
    return rc;
}

FILE* openForReading(const char* devicePath)
{
    return std::fopen(platform::devicePath(devicePath).c_str(), "r");
}

int WriteFile::open(const char* devicePath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (out_)
        return -2;
    target_ = platform::devicePath(devicePath);
    temp_ = target_ + ".part";
    failed_ = false;
    out_ = std::fopen(temp_.c_str(), "w");
    return out_ ? 0 : -1;
}

int WriteFile::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!out_)
        return 0;
    bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
    if (std::fclose(out_) != 0)
        ok = false;
    out_ = nullptr;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0)
        return 0;
    std::remove(temp_.c_str());
    return -1;
}

int WriteFile::write(bool accepted, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!out_)
        return -10;
    if (!accepted)
        return -1;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
        failed_ = true;
        return -1;
    }
    return 0;
}

}  // namespace settingsfile
