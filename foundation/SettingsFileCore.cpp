#include "foundation/SettingsFileCore.h"

#include "foundation/STR.h"
#include "platform/DevicePath.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <sys/stat.h>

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
    if (p.empty()) {
        // What the writers write for the empty text.
        parts.kind = LineParts::EmptyEntry;
        parts.name = trimmedView(line.substr(0, eq));
        return parts;
    }
    std::string_view raw;
    if (!quotedValue(p, '"', raw) && !quotedValue(p, '\'', raw)) {
        size_t n = 0;
        while (n < p.size() && p[n] != ';' && p[n] != '#')
            ++n;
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

// The quote a value is written in, or 0 for a value written bare. False
// when it can be written neither way.
static bool quoteOf(const std::string& text, char& quote)
{
    quote = 0;
    const bool changed = changedWhenBare(text);
    if (changed || hasOuterBlank(text)) {
        const char q = text.find('"') == std::string::npos ? '"' : '\'';
        if (text.find(q) == std::string::npos)
            quote = q;
        else if (changed)
            return false;
        // Otherwise only outer blanks asked for quotes; the reader drops them
        // in quotes or not, so the value goes bare and reads back the same.
    }
    return true;
}

bool composeEntry(const char* key, const char* separator, const char* value, std::string& line)
{
    // "[key = value]" would read back as a section header.
    if (!isWritableName(key) || key[0] == '[')
        return false;
    // An empty text: the key with nothing after the separator, which the
    // text lookups read back as the empty text.
    if (!*value) {
        line = std::string(key) + separator;
        return fitsOneLine(line);
    }
    std::string text = value;
    char quote = 0;
    if (!quoteOf(text, quote))
        return false;
    if (quote)
        text = quote + text + quote;
    line = std::string(key) + separator + text;
    return fitsOneLine(line);
}

TextFault textFault(const char* key, const char* separator, const char* value, size_t* room)
{
    char quote = 0;
    const bool quotable = quoteOf(value, quote);
    const size_t taken = std::strlen(key) + std::strlen(separator) + (quote ? 2 : 0);
    *room = taken < size_t(kLineChars) ? size_t(kLineChars) - taken : 0;
    if (textHeld(key, separator, value))
        return TextFault::None;
    // What the value holds comes first: the room depends on its quotes.
    if (hasOuterBlank(value))
        return TextFault::OuterBlank;
    if (!quotable)
        return std::strpbrk(value, "#;") ? TextFault::QuotesWithComment : TextFault::QuotesFirst;
    if (std::strlen(value) > *room)
        return TextFault::TooLong;
    return TextFault::Other;
}

bool textHeld(const char* key, const char* separator, const char* value)
{
    std::string line;
    return composeEntry(key, separator, value, line) && !hasOuterBlank(value);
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
    if (rc == 0) {
        // Held at the ends of an int, never wrapped into its range: a check
        // of the value then judges the number as written.
        const long v = std::strtol(text, nullptr, 10);
        *target = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    }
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

bool parseFiniteReal(const char* text, double* target)
{
    char* end = nullptr;
    const double v = strtod_l(text, &end, cLocale());
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    if (*end != '\0' || !std::isfinite(v))
        return false;
    *target = v;
    return true;
}

// ---- the index of a read file ----

static char folded(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Eight bytes with the ASCII lower-case letters made upper case.
static uint64_t foldedWord(uint64_t x)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    const uint64_t low7 = x & (0x7f * ones);
    const uint64_t atLeastA = low7 + (0x80 - 'a') * ones;     // top bit: byte >= 'a'
    const uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * ones;   // top bit: byte > 'z'
    const uint64_t letter = (atLeastA & ~aboveZ) & ~x & (0x80 * ones);
    return x ^ (letter >> 2);  // 0x20 off each lower-case letter
}

// A hash of the upper-case name, eight bytes at a time, mixed so that the low
// bits that pick a slot depend on every byte.
static uint64_t nameHash(std::string_view name, uint64_t seed = 0)
{
    uint64_t h = 0x9E3779B97F4A7C15ull * (seed + 1) ^ name.size();
    const char* p = name.data();
    size_t left = name.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ foldedWord(word)) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // The last bytes gathered in a register (little-endian order, as a load).
    uint64_t word = 0;
    for (size_t i = 0; i < left; ++i)
        word |= uint64_t(uint8_t(p[i])) << (8 * i);
    h = (h ^ foldedWord(word)) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

static bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (std::memcmp(a.data(), b.data(), a.size()) == 0)
        return true;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

// The memory of a table or a text up to these sizes is kept for the next
// file; a larger one goes.
constexpr size_t kKeptSlots = 1 << 16;
constexpr size_t kKeptText = 1 << 20;

void EntryIndex::Table::clear()
{
    if (slots_.size() > kKeptSlots)
        std::vector<Slot>().swap(slots_);
    else if (used_ > 0)
        std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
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
        if (s.hash == uint32_t(hash) && same(s.item - 1))
            return long(s.item - 1);
    }
}

void EntryIndex::Table::reserve(size_t items)
{
    size_t size = 64;
    while (size < items * 2)
        size *= 2;
    if (size <= slots_.size())
        return;
    std::vector<Slot> old(size, Slot{0, 0});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.item == 0)
            continue;
        size_t i = size_t(s.hash) & mask;
        while (slots_[i].item != 0)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

template <class Same>
long EntryIndex::Table::insertFirst(uint64_t hash, uint32_t item, Same same)
{
    if ((used_ + 1) * 2 > slots_.size())
        reserve(used_ + 1);
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash) & mask;
    for (; slots_[i].item != 0; i = (i + 1) & mask)
        if (slots_[i].hash == uint32_t(hash) && same(slots_[i].item - 1))
            return long(slots_[i].item - 1);
    slots_[i] = Slot{uint32_t(hash), item + 1};
    ++used_;
    return -1;
}

void EntryIndex::clear()
{
    lastSection_ = lastEntry_ = -1;
    if (text_.capacity() > kKeptText) {
        std::string().swap(text_);
        std::vector<SectionInfo>().swap(sectionList_);
        std::vector<Entry>().swap(entries_);
        std::vector<Entry>().swap(empties_);
    }
    text_.clear();
    sectionList_.clear();
    entries_.clear();
    empties_.clear();
    sectionTable_.clear();
    entryTable_.clear();
    emptyTable_.clear();
}

long EntryIndex::findSection(std::string_view name, uint64_t hash) const
{
    return sectionTable_.find(hash, [&](uint32_t i) { return sameName(sectionList_[i].name, name); });
}

long EntryIndex::findEntry(uint32_t section, std::string_view key, uint64_t hash) const
{
    return entryTable_.find(hash, [&](uint32_t i) {
        return entries_[i].section == section && sameName(keyOf(entries_[i]), key);
    });
}

long EntryIndex::findEmpty(uint32_t section, std::string_view key, uint64_t hash) const
{
    return emptyTable_.find(hash, [&](uint32_t i) {
        return empties_[i].section == section && sameName(keyOf(empties_[i]), key);
    });
}

void EntryIndex::addFirst(std::vector<Entry>& list, Table& table, uint32_t section, const LineParts& parts)
{
    const uint32_t next = uint32_t(list.size());
    const long seen = table.insertFirst(nameHash(parts.name, section), next, [&](uint32_t i) {
        return list[i].section == section && sameName(keyOf(list[i]), parts.name);
    });
    if (seen >= 0)
        return;
    Entry& e = list.emplace_back();
    e.section = section;
    e.key = uint32_t(parts.name.data() - text_.data());
    e.keyLength = uint16_t(parts.name.size());
    // An empty entry's value: none, just after its key.
    e.value = parts.kind == LineParts::Entry ? uint32_t(parts.value.data() - text_.data()) : e.key + e.keyLength;
    e.valueLength = uint16_t(parts.value.size());
}

// One piece of a line; current is the section whose lines are being read, -1
// when they are not searchable (before the first header, or in a later
// section of a name already seen). A flat file reads everything as section 0.
void EntryIndex::add(std::string_view piece, long& current)
{
    const LineParts parts = classify(trimmedView(piece), sections_);
    if (parts.kind == LineParts::Section) {
        if (current >= 0)
            sectionList_[size_t(current)].endsAtHeader = true;
        const uint32_t next = uint32_t(sectionList_.size());
        const long seen = sectionTable_.insertFirst(nameHash(parts.name), next, [&](uint32_t i) {
            return sameName(sectionList_[i].name, parts.name);
        });
        if (seen >= 0) {
            current = -1;
            return;
        }
        current = long(next);
        sectionList_.push_back(SectionInfo{parts.name, false});
    } else if (parts.kind == LineParts::Entry && current >= 0) {
        addFirst(entries_, entryTable_, uint32_t(current), parts);
    } else if (parts.kind == LineParts::EmptyEntry && current >= 0) {
        addFirst(empties_, emptyTable_, uint32_t(current), parts);
    }
}

void EntryIndex::build()
{
    lastSection_ = lastEntry_ = -1;
    sectionList_.clear();
    entries_.clear();
    empties_.clear();
    sectionTable_.clear();
    entryTable_.clear();
    emptyTable_.clear();
    // Room for every line up front, within reason: a file of blank lines
    // must not claim memory for entries it does not have.
    const size_t lines = std::min(size_t(std::count(text_.begin(), text_.end(), '\n')) + 1, kKeptSlots / 2);
    entries_.reserve(lines);
    entryTable_.reserve(lines);
    // A zero byte ends a line as far as the line buffer is concerned.
    const bool zeros = text_.find('\0') != std::string::npos;
    long current = sections_ ? -1 : 0;
    std::string_view rest(text_);
    while (!rest.empty()) {
        // The pieces a 200-byte line buffer reads: up to and with the line
        // feed, at most kLineChars characters.
        size_t n = std::min(rest.find('\n'), rest.size() - 1) + 1;
        n = std::min(n, size_t(kLineChars));
        std::string_view piece = rest.substr(0, n);
        if (zeros)
            piece = piece.substr(0, piece.find('\0'));
        add(piece, current);
        rest.remove_prefix(n);
    }
}

int EntryIndex::find(std::string_view section, std::string_view key, char* value, size_t size, bool text) const
{
    uint32_t s = 0;
    if (sections_) {
        // Callers look up many keys of one section in a row.
        long found = lastSection_;
        if (found < 0 || sectionList_[size_t(found)].name != section) {
            found = findSection(section, nameHash(section));
            if (found < 0)
                return -2;
            lastSection_ = found;
        }
        s = uint32_t(found);
    }
    // Loads look their keys up in the order the file holds them: try the entry
    // after the last one found before hashing.
    long e = lastEntry_ + 1;
    if (size_t(e) >= entries_.size() || entries_[size_t(e)].section != s || !sameName(keyOf(entries_[size_t(e)]), key))
        e = findEntry(s, key, nameHash(key, s));
    if (e >= 0)
        lastEntry_ = e;
    if (text) {
        // The first line of the key wins, with a value or without.
        const long empty = findEmpty(s, key, nameHash(key, s));
        if (empty >= 0 && (e < 0 || empties_[size_t(empty)].key < entries_[size_t(e)].key))
            return copyOut("", value, size);
    }
    if (e < 0)
        return !sections_ ? -2 : sectionList_[s].endsAtHeader ? -4 : -3;
    return copyOut(valueOf(entries_[size_t(e)]), value, size);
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
    // The whole file in one piece: its size as the first guess, then on to
    // the end whatever it turns out to be.
    std::string& text = index_.text();
    struct stat info;
    size_t size = ::fstat(fileno(in), &info) == 0 && info.st_size > 0 ? size_t(info.st_size) : 0;
    size_t got = 0;
    for (;;) {
        text.resize(std::max(size, got + 4096));
        const size_t n = std::fread(text.data() + got, 1, text.size() - got, in);
        got += n;
        if (n == 0 || got < text.size())
            break;
        size = got * 2;
    }
    text.resize(got);
    std::fclose(in);
    if (got >= size_t(UINT32_MAX)) {
        index_.clear();
        return -1;
    }
    index_.build();
    open_ = true;
    return 0;
}

void ReadFile::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    index_.clear();
}

int ReadFile::lookup(std::string_view section, std::string_view key, char* value, size_t size, bool text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_)
        return -10;
    return index_.find(section, key, value, size, text);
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
