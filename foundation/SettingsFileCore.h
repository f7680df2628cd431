// What the sectioned settings files (INI_) and the flat key/value files (DKV_)
// share: the entry syntax, the way lines are read and written, and the one read
// file and one write file each module keeps for the whole process.
//
// A read file is read once when it is opened: every line goes into an index of
// the module's own kind, and lookups work on that index. The state of each file
// is guarded by a mutex, so calls from two threads cannot tear it apart; the
// return codes stay those of the modules (-2 already open, -1 cannot open,
// -10 nothing open).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace settingsfile {

// A line is read in pieces of at most this many characters (a 200-byte line
// buffer); a longer line reads as several lines. No writer produces a longer line.
constexpr int kLineChars = 199;

// Removes white space from both ends.
std::string trimmed(const std::string& text);
std::string upperCase(std::string text);
// A stripped line beginning with "#" or "//".
bool isComment(const char* line);
// Matches a stripped line against the three entry forms, in this order:
// key = "value", key = 'value', key = value (up to the first ";" or "#").
// The key comes back trimmed and upper case, the value trimmed.
bool parseEntry(const char* line, std::string& key, std::string& value);
// Copies text and its terminating zero into a caller's buffer.
void copyOut(const std::string& text, char* buffer);

// Composes "key<separator>value". A value that would not read back bare
// (it holds "#" or ";", begins or ends with a blank, or begins with a quote) is
// enclosed in double quotes, or in single quotes when it holds a double quote.
// A value that holds both quote characters and only has outer blanks is
// written bare (the reader drops outer blanks either way).
// False when the entry cannot be written as one line that reads back whole:
// longer than kLineChars, a line feed inside, or a value holding both quote
// characters that would read back cut or changed when bare.
bool composeEntry(const char* key, const char* separator, const char* value, std::string& line);
// A line of at most kLineChars characters without a line feed.
bool fitsOneLine(const std::string& line);

// Stores the conversion of text into target when rc is 0; returns rc.
// Whole numbers: leading blanks and a sign, digits up to the first other
// character, 0 without digits. Reals: the standard decimal conversion.
int storeNumber(int rc, const char* text, int* target);
int storeNumber(int rc, const char* text, long* target);
int storeNumber(int rc, const char* text, double* target);

// The one read file of a module. Index gets clear() and add(char* line) for
// each piece of at most kLineChars characters.
template <class Index>
class ReadFile {
public:
    // 0, -2 a file is already open, -1 the file cannot be opened.
    int open(const char* devicePath);
    // Forgets the open file, if any.
    void close();
    // find(const Index&) on the open file's index; -10 when none is open.
    template <class Find>
    int lookup(Find find);

private:
    std::mutex mutex_;
    bool open_ = false;
    Index index_;
};

// The one write file of a module.
class WriteFile {
public:
    // Starts a new file: 0, -2 a file is already open, -1 it cannot be created.
    // The lines go to a temporary file beside it; the file itself is replaced
    // only when close() finds every write stored.
    int open(const char* devicePath);
    // Flushes and closes the open file, if any, and puts it in place: 0, or -1
    // when a write, the flush or the close failed; the previous file is then
    // kept as it was. Nothing open: 0.
    int close();
    // Writes text when accepted: 0, -10 no file open, -1 refused or the write failed.
    int write(bool accepted, const std::string& text);

private:
    std::mutex mutex_;
    FILE* out_ = nullptr;
    std::string target_;
    std::string temp_;
    bool failed_ = false;
};

FILE* openForReading(const char* devicePath);

template <class Index>
int ReadFile<Index>::open(const char* devicePath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_)
        return -2;
    FILE* in = openForReading(devicePath);
    if (!in)
        return -1;
    index_.clear();
    char line[kLineChars + 1];
    while (std::fgets(line, sizeof line, in))
        index_.add(line);
    std::fclose(in);
    open_ = true;
    return 0;
}

template <class Index>
void ReadFile<Index>::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    index_.clear();
}

template <class Index>
template <class Find>
int ReadFile<Index>::lookup(Find find)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_)
        return -10;
    return find(static_cast<const Index&>(index_));
}

}  // namespace settingsfile
