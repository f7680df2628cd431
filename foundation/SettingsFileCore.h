// What the sectioned settings files (INI_) and the flat key/value files (DKV_)
// share: the entry syntax, the way lines are read and written, and the one read
// file and one write file each module keeps for the whole process.
//
// A read file is read once when it is opened: its bytes are kept and an index
// of views into them answers lookups, which neither copy nor allocate. The
// state of each file is guarded by a mutex, so calls from two threads cannot
// tear it apart; the return codes stay those of the modules (-2 already open,
// -1 cannot open, -10 nothing open).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace settingsfile {

// A line is read in pieces of at most this many characters (a 200-byte line
// buffer); a longer line reads as several lines. No writer produces a longer line.
constexpr int kLineChars = 199;

// Removes white space from both ends.
std::string trimmed(const std::string& text);
std::string upperCase(std::string text);
// A stripped line beginning with "#" or "//".
bool isComment(std::string_view line);

// What a line holds, as views into it.
struct LineParts {
    // EmptyEntry: a key with nothing after the "=" (blanks aside).
    enum Kind { Empty, Comment, Section, Entry, EmptyEntry, Other } kind = Empty;
    std::string_view name;   // the section or key, trimmed, as written
    std::string_view value;  // the value of an entry, trimmed
};
// Classifies a line without its outer blanks. With sections, "[name]" is a
// section header. Otherwise the three entry forms are tried in this order:
// key = "value", key = 'value', key = value (up to the first ";" or "#");
// "key =" alone is an EmptyEntry, which only the text lookups find.
LineParts classify(std::string_view stripped, bool sections);
// Copies the line's section or key (upper case) and value into the caller's
// buffers, which must hold the line.
void copyParts(const LineParts& parts, char* name, char* value);

// Copies text and a terminating zero into a buffer of size bytes: 0, or -5
// when it does not fit (the buffer then holds "" when it has room for it).
int copyOut(std::string_view text, char* buffer, size_t size);

// A section or key name that reads back as written: not empty, no blank at
// either end, no "=" or "]", not starting with "#", "//" or (a key) "[".
bool isWritableName(std::string_view name);
// Composes "key<separator>value". A value that would not read back bare
// (it holds "#" or ";", begins or ends with a blank, or begins with a quote) is
// enclosed in double quotes, or in single quotes when it holds a double quote.
// A value that holds both quote characters and only has outer blanks is
// written bare (the reader drops outer blanks either way).
// An empty value gives the key and the separator alone, which the text
// lookups read back as the empty text (and the others as a missing key).
// False when the entry would not read back whole: a key that is not isWritableName, longer than kLineChars, a line feed inside, or a
// value holding both quote characters that would read back cut or changed when bare.
bool composeEntry(const char* key, const char* separator, const char* value, std::string& line);
// Whether the entry of value under key reads back as value, character for
// character: composeEntry takes it, and it has no blank at either end (the
// reader drops them, quoted or not). The empty text is held. The one test of
// a text a file is to keep, for those who take texts in and for the loaders.
bool textHeld(const char* key, const char* separator, const char* value);
// Why textHeld refuses value under key, the first rule it breaks: a blank at
// either end, both quote characters with "#" or ";", both quote characters
// with a quote first, or a line longer than kLineChars (*room: how many
// characters a value like it may have, with the quotes it would be put in).
// None when it is held; Other for anything else (a line feed, a key that
// cannot be written).
enum class TextFault { None, OuterBlank, QuotesWithComment, QuotesFirst, TooLong, Other };
TextFault textFault(const char* key, const char* separator, const char* value, size_t* room);
// A line of at most kLineChars characters without a line feed.
bool fitsOneLine(const std::string& line);

// Numbers as the writers store them, always in the C locale: "%d", "%ld", "%f".
std::string numberText(int value);
std::string numberText(long value);
std::string numberText(double value);

// Stores the conversion of text into target when rc is 0; returns rc.
// Whole numbers: leading blanks and a sign, digits up to the first other
// character, 0 without digits; beyond the target's range, its nearest end
// (the largest long, or int). Reals: the standard decimal conversion in the
// C locale, whatever the process locale.
int storeNumber(int rc, const char* text, int* target);
int storeNumber(int rc, const char* text, long* target);
int storeNumber(int rc, const char* text, double* target);
// A text that is one finite real number and nothing else (outer blanks
// aside), read in the C locale: true with the number in *target.
bool parseFiniteReal(const char* text, double* target);

// Names matched without regard to case (ASCII letters), by hash; nothing is
// allocated on a lookup.
class EntryIndex {
public:
    explicit EntryIndex(bool sections) : sections_(sections) {}
    // The file's bytes, to be filled before build(); its memory is kept from
    // one file to the next.
    std::string& text() { return text_; }
    // Indexes text() (less than 4 GiB), line piece by line piece.
    void build();
    // Forgets the file (keeping the memory for the next one).
    void clear();
    // Flat files: 0 found, -2 no such key. Sectioned files: 0 found, -2 no such
    // section, -3 the file ended inside the section without the key, -4 the
    // next section header came first. Found values are copied as copyOut does
    // (-5 too long for the buffer). A text lookup (text) also finds a key with
    // nothing after the "=", as the empty text, when it comes first.
    int find(std::string_view section, std::string_view key, char* value, size_t size, bool text = false) const;

private:
    // Item numbers by hash, open addressing; only the first item of a name goes in.
    class Table {
    public:
        void clear();
        // The item whose hash matches and same(item) holds, or -1.
        template <class Same>
        long find(uint64_t hash, Same same) const;
        // Adds item unless an item whose hash matches and same(item) holds
        // is there already: -1 added, else that item.
        template <class Same>
        long insertFirst(uint64_t hash, uint32_t item, Same same);
        // Room for this many items without growing.
        void reserve(size_t items);

    private:
        struct Slot {
            uint32_t hash;  // the low half of the item's hash
            uint32_t item;  // item + 1; 0 empty
        };
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };
    struct SectionInfo {
        std::string_view name;
        bool endsAtHeader;  // another header follows before the end of the file
    };
    // Offsets into the file's bytes (a line is far shorter than 64 KiB).
    struct Entry {
        uint32_t section;
        uint32_t key;
        uint32_t value;
        uint16_t keyLength;
        uint16_t valueLength;
    };
    std::string_view keyOf(const Entry& e) const { return std::string_view(text_).substr(e.key, e.keyLength); }
    std::string_view valueOf(const Entry& e) const
    {
        return std::string_view(text_).substr(e.value, e.valueLength);
    }
    void add(std::string_view piece, long& current);
    // Adds the entry of parts to list and table unless its name has one
    // there in this section already.
    void addFirst(std::vector<Entry>& list, Table& table, uint32_t section, const LineParts& parts);
    long findSection(std::string_view name, uint64_t hash) const;
    long findEntry(uint32_t section, std::string_view key, uint64_t hash) const;
    long findEmpty(uint32_t section, std::string_view key, uint64_t hash) const;

    bool sections_;
    std::string text_;
    std::vector<SectionInfo> sectionList_;
    mutable long lastSection_ = -1;  // the section the last lookup found
    mutable long lastEntry_ = -1;    // the entry the last lookup found
    std::vector<Entry> entries_;
    // The keys with nothing after the "=", the first of each name per section.
    std::vector<Entry> empties_;
    Table sectionTable_, entryTable_, emptyTable_;
};

// The one read file of a module.
class ReadFile {
public:
    explicit ReadFile(bool sections) : index_(sections) {}
    // 0, -2 a file is already open, -1 the file cannot be opened (or is 4 GiB
    // or larger).
    int open(const char* devicePath);
    // Forgets the open file, if any.
    void close();
    // EntryIndex::find on the open file; -10 when none is open.
    int lookup(std::string_view section, std::string_view key, char* value, size_t size, bool text = false);

private:
    std::mutex mutex_;
    bool open_ = false;
    EntryIndex index_;
};

// The one write file of a module. A write session belongs to the thread that
// opened it, from open() to close(): another thread's open() waits for it, and
// only the owner writes into it.
class WriteFile {
public:
    // Starts a new file: 0, -2 this thread already has it open, -1 it cannot be
    // created. Waits while another thread's session is open. The lines go to a
    // temporary file beside the file, which is replaced only when close() finds
    // every write accepted and stored.
    int open(const char* devicePath);
    // Ends this thread's session and puts the file in place: 0, or -1 when an
    // entry was refused or a write, the flush or the close failed; the previous
    // file is then kept as it was. No session of this thread: 0.
    int close();
    // Ends this thread's session, if any, without touching the file: the
    // temporary goes, the previous file stays.
    void discard();
    // Writes text when accepted: 0, -10 no session of this thread, -1 refused
    // or the write failed (the session is then failed).
    int write(bool accepted, const std::string& text);

private:
    bool ownedHere() const { return out_ && owner_ == std::this_thread::get_id(); }
    void release();

    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    FILE* out_ = nullptr;
    std::string target_;
    std::string temp_;
    bool failed_ = false;
};

}  // namespace settingsfile
