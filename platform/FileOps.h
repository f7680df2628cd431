// File operations done by the program itself rather than by a shell command.
// Every path is a device path (see DevicePath.h); the functions map it to the
// host. Results: 0 on success, a negative code on failure.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum FileOpResult {
    FILEOP_OK = 0,
    FILEOP_FAILED = -1,      // the system call failed (errno tells why)
    FILEOP_SAME_FILE = -2,   // a copy of a file onto itself
    FILEOP_NOT_REGULAR = -3, // not a plain file
    FILEOP_TOO_LARGE = -4,   // larger than the caller allows
};

// Copies a plain file, replacing the target. The copy is written beside the
// target and renamed into place, so a failed copy never leaves half a file.
int copyFile(const std::string& from, const std::string& to);
// Renames, replacing the target.
int renameFile(const std::string& from, const std::string& to);
int removeFile(const std::string& path);
// Writes a file's data out to the storage (fdatasync).
int syncFile(const std::string& path);
// Makes a folder and the folders above it; an existing folder is success.
int makeDir(const std::string& path);
// Removes a folder that is empty.
int removeEmptyDir(const std::string& path);

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);

// Names of the plain files of a folder (no sub-folders, no "." entries),
// sorted by their bytes. nameFilter is a shell-style pattern ("*.report");
// empty takes every file. With followLinks false a symbolic link is left out
// even when it leads to a plain file.
std::vector<std::string> listPlainFiles(const std::string& folder, const std::string& nameFilter = "",
                                        bool followLinks = true);
// Removes every plain file of the folder whose name matches the filter.
// Returns the number removed, or FILEOP_FAILED if the folder cannot be read.
int deleteFiles(const std::string& folder, const std::string& nameFilter);

// Reads a whole plain file of at most maxBytes.
int readRegularFile(const std::string& path, size_t maxBytes, std::string& contents);
// Writes a whole file (replacing it).
int writeFile(const std::string& path, const std::string& contents);

}  // namespace platform
