#include "foundation/SettingsFileCore.h"

#include "foundation/STR.h"
#include "platform/DevicePath.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace settingsfile {

static bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static std::string_view trimmedView(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string trimmed(const std::string& text)
{
    return std::string(trimmedView(text));
}

std::string upperCase(std::string text)
{
    STR_ToUpper(text.data());
    return text;
}

bool isComment(std::string_view line)
{
    return line.substr(0, 1) == "#" || line.substr(0, 2) == "//";
}

// The text after an opening quote up to the closing one (or the end of the
// line); it must hold at least one character.
static bool quotedValue(std::string_view p, char quote, std::string_view& value)
{
    if (p.empty() || p.front() != quote)
        return false;
    p.remove_prefix(1);
    const size_t n = std::min(p.find(quote), p.size());
    if (n == 0)
        return false;
    value = p.substr(0, n);
    return true;
}

LineParts classify(std::string_view line, bool sections)
{
    LineParts parts;
    if (line.empty())
        return parts;
    if (isComment(line)) {
        parts.kind = LineParts::Comment;
        return parts;
    }
    if (sections && line.front() == '[' && line.back() == ']') {
        parts.kind = LineParts::Section;
        parts.name = trimmedView(line.substr(1, line.find(']', 1) - 1));
        return parts;
    }
    parts.kind = LineParts::Other;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return parts;
    std::string_view p = line.substr(eq + 1);
    while (!p.empty() && isBlank(p.front()))
        p.remove_prefix(1);
    std::string_view raw;
    if (!quotedValue(p, '"', raw) && !quotedValue(p, '\'', raw)) {
        const size_t n = std::min(p.find_first_of(";#"), p.size());
        if (n == 0)
            return parts;
        raw = p.substr(0, n);
    }
    parts.kind = LineParts::Entry;
    parts.name = trimmedView(line.substr(0, eq));
    parts.value = trimmedView(raw);
    return parts;
}

void copyParts(const LineParts& parts, char* name, char* value)
{
    std::memcpy(name, parts.name.data(), parts.name.size());
    name[parts.name.size()] = '\0';
    STR_ToUpper(name);
    if (parts.kind == LineParts::Entry) {
        std::memcpy(value, parts.value.data(), parts.value.size());
        value[parts.value.size()] = '\0';
    }
}

int copyOut(std::string_view text, char* buffer, size_t size)
{
    if (text.size() >= size) {
        if (size > 0)
            buffer[0] = '\0';
        return -5;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return 0;
}

bool isWritableName(std::string_view name)
{
    return !name.empty() && !isBlank(name.front()) && !isBlank(name.back()) &&
           name.find_first_of("=]") == std::string_view::npos && !isComment(name);
}

// A value written bare reads back cut or changed when it holds "#" or ";" or
// its first character after the blanks is a quote.
static bool changedWhenBare(const std::string& value)
{
    const std::string_view text = trimmedView(value);
    return text.find_first_of("#;") != std::string_view::npos ||
           (!text.empty() && (text.front() == '"' || text.front() == '\''));
}

static bool hasOuterBlank(const std::string& value)
{
    return !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
}

bool composeEntry(const char* key, const char* separator, const char* value, std::string& line)
{
    // "[key = value]" would read back as a section header.
    if (!isWritableName(key) || key[0] == '[' || !*value)
        return false;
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

std::string numberText(int value)
{
    return std::to_string(value);
}

std::string numberText(long value)
{
    return std::to_string(value);
}

std::string numberText(double value)
{
    // "%f" of the largest double: 309 digits, a sign, the point and six decimals.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

static locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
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
        *target = strtod_l(text, nullptr, cLocale());
    return rc;
}

// ---- the index of a read file ----

static char folded(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// FNV-1a over the upper-case letters of the name.
static uint64_t nameHash(std::string_view name, uint64_t seed = 0)
{
    uint64_t h = 1469598103934665603ull ^ (seed * 0x9E3779B97F4A7C15ull);
    for (char c : name) {
        h ^= uint8_t(folded(c));
        h *= 1099511628211ull;
    }
    return h;
}

static bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

void EntryIndex::Table::clear()
{
    slots_.clear();
    used_ = 0;
}

template <class Same>
long EntryIndex::Table::find(uint64_t hash, Same same) const
{
    if (slots_.empty())
        return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.item == 0)
            return -1;
        if (s.hash == hash && same(s.item - 1))
            return long(s.item - 1);
    }
}

void EntryIndex::Table::insert(uint64_t hash, uint32_t item)
{
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0});
        used_ = 0;
        for (const Slot& s : old)
            if (s.item != 0)
                insert(s.hash, s.item - 1);
    }
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash) & mask;
    while (slots_[i].item != 0)
        i = (i + 1) & mask;
    slots_[i] = Slot{hash, item + 1};
    ++used_;
}

void EntryIndex::clear()
{
    text_.clear();
    sectionList_.clear();
    entries_.clear();
    sectionTable_.clear();
    entryTable_.clear();
}

long EntryIndex::findSection(std::string_view name, uint64_t hash) const
{
    return sectionTable_.find(hash, [&](uint32_t i) { return sameName(sectionList_[i].name, name); });
}

long EntryIndex::findEntry(uint32_t section, std::string_view key, uint64_t hash) const
{
    return entryTable_.find(hash, [&](uint32_t i) {
        return entries_[i].section == section && sameName(entries_[i].key, key);
    });
}

// One piece of a line; current is the section whose lines are being read, -1
// when they are not searchable (before the first header, or in a later
// section of a name already seen). A flat file reads everything as section 0.
void EntryIndex::add(std::string_view piece, long& current)
{
    // A zero byte ends the line as far as the line buffer is concerned.
    piece = piece.substr(0, piece.find('\0'));
    const LineParts parts = classify(trimmedView(piece), sections_);
    if (parts.kind == LineParts::Section) {
        if (current >= 0)
            sectionList_[size_t(current)].endsAtHeader = true;
        const uint64_t hash = nameHash(parts.name);
        if (findSection(parts.name, hash) >= 0) {
            current = -1;
            return;
        }
        current = long(sectionList_.size());
        sectionList_.push_back(SectionInfo{parts.name, false});
        sectionTable_.insert(hash, uint32_t(current));
    } else if (parts.kind == LineParts::Entry && current >= 0) {
        const uint64_t hash = nameHash(parts.name, uint64_t(current));
        if (findEntry(uint32_t(current), parts.name, hash) >= 0)
            return;
        entryTable_.insert(hash, uint32_t(entries_.size()));
        entries_.push_back(Entry{uint32_t(current), parts.name, parts.value});
    }
}

void EntryIndex::build(std::string&& text)
{
    clear();
    text_ = std::move(text);
    long current = sections_ ? -1 : 0;
    std::string_view rest(text_);
    while (!rest.empty()) {
        // The pieces a 200-byte line buffer reads: up to and with the line
        // feed, at most kLineChars characters.
        size_t n = std::min(rest.find('\n'), rest.size() - 1) + 1;
        n = std::min(n, size_t(kLineChars));
        add(rest.substr(0, n), current);
        rest.remove_prefix(n);
    }
}

int EntryIndex::find(std::string_view section, std::string_view key, char* value, size_t size) const
{
    uint32_t s = 0;
    if (sections_) {
        const long found = findSection(section, nameHash(section));
        if (found < 0)
            return -2;
        s = uint32_t(found);
    }
    const long e = findEntry(s, key, nameHash(key, s));
    if (e < 0)
        return !sections_ ? -2 : sectionList_[s].endsAtHeader ? -4 : -3;
    return copyOut(entries_[size_t(e)].value, value, size);
}

// ---- the files ----

static FILE* openForReading(const char* devicePath)
{
    return std::fopen(platform::devicePath(devicePath).c_str(), "r");
}

int ReadFile::open(const char* devicePath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_)
        return -2;
    FILE* in = openForReading(devicePath);
    if (!in)
        return -1;
    std::string text;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        text.append(chunk, n);
    std::fclose(in);
    index_.build(std::move(text));
    open_ = true;
    return 0;
}

void ReadFile::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    index_.clear();
}

int ReadFile::lookup(std::string_view section, std::string_view key, char* value, size_t size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_)
        return -10;
    return index_.find(section, key, value, size);
}

int WriteFile::open(const char* devicePath)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (ownedHere())
        return -2;
    released_.wait(lock, [this] { return out_ == nullptr; });
    target_ = platform::devicePath(devicePath);
    temp_ = target_ + ".part";
    failed_ = false;
    out_ = std::fopen(temp_.c_str(), "w");
    if (!out_)
        return -1;
    owner_ = std::this_thread::get_id();
    return 0;
}

void WriteFile::release()
{
    out_ = nullptr;
    owner_ = std::thread::id();
    released_.notify_all();
}

int WriteFile::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ownedHere())
        return 0;
    bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
    if (std::fclose(out_) != 0)
        ok = false;
    release();
    if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0)
        return 0;
    std::remove(temp_.c_str());
    return -1;
}

void WriteFile::discard()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ownedHere())
        return;
    std::fclose(out_);
    release();
    std::remove(temp_.c_str());
}

int WriteFile::write(bool accepted, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ownedHere())
        return -10;
    if (!accepted || std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
        failed_ = true;
        return -1;
    }
    return 0;
}

}  // namespace settingsfile
