/*
 * Wraps POSIX file calls behind device paths, turning their outcomes into FileOpResult codes,
 * counts or yes/no answers. Each public function maps its path through devicePath(), directly or
 * through a helper, so callers pass device paths and never mapped ones. copyFile() and writeFile()
 * share writeAll(), while listPlainFiles() and deleteFiles() share listFolder(). Descriptors are
 * opened and closed within one call, so no state is kept between calls.
 */
#include "platform/FileOps.h"
#include "platform/DevicePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// write() may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
// left. An interrupted call is repeated.
static bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

int copyFile(const std::string& from, const std::string& to)
{
    const std::string src = devicePath(from);
    const std::string dst = devicePath(to);
    struct stat s, d;
    if (::stat(src.c_str(), &s) != 0)
        return FILEOP_FAILED;
    if (!S_ISREG(s.st_mode))
        return FILEOP_NOT_REGULAR;
    // Device and inode numbers identify the file itself, so a hard link or a symbolic link to the
    // source is also caught, not just an equal name.
    if (::stat(dst.c_str(), &d) == 0 && s.st_dev == d.st_dev && s.st_ino == d.st_ino)
        return FILEOP_SAME_FILE;

    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FILEOP_FAILED;
    // The copy is made in a file of its own and renamed over the target: a
    // link at either name is replaced, never written through.
    const std::string tmp = dst + ".part";
    ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if something has appeared at the temporary name since the unlink.
    // The mask keeps the permission bits and drops set-user-ID and the like; the umask still
    // applies.
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, s.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return FILEOP_FAILED;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, buf, size_t(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // Some file systems report a write error only at close, so its result decides whether the
    // target may be replaced.
    if (::close(out) != 0)
        ok = false;
    // The temporary file is in the target's own folder, so the rename normally stays within one
    // file system and swaps the file in a single step.
    if (!ok || ::rename(tmp.c_str(), dst.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return FILEOP_FAILED;
    }
    return FILEOP_OK;
}

// Works within one file system; rename() fails across two, and nothing here falls back to copying.
int renameFile(const std::string& from, const std::string& to)
{
    return ::rename(devicePath(from).c_str(), devicePath(to).c_str()) == 0 ? FILEOP_OK : FILEOP_FAILED;
}

int removeFile(const std::string& path)
{
    return ::unlink(devicePath(path).c_str()) == 0 ? FILEOP_OK : FILEOP_FAILED;
}

int syncFile(const std::string& path)
{
    const int fd = ::open(devicePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FILEOP_FAILED;
    const int rc = ::fdatasync(fd);
    ::close(fd);
    return rc == 0 ? FILEOP_OK : FILEOP_FAILED;
}

int makeDir(const std::string& path)
{
    std::string host = devicePath(path);
    // Starts at 1 to skip the leading slash. "/pim/a" makes "/pim" at i = 4 and "/pim/a" at i = 6,
    // the end of the string.
    for (size_t i = 1; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '/') {
            std::string part = host.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return FILEOP_FAILED;
        }
    }
    // EEXIST is also what mkdir() reports when a plain file has the name, so the result is checked
    // here.
    return isDirectory(path) ? FILEOP_OK : FILEOP_FAILED;
}

int removeEmptyDir(const std::string& path)
{
    return ::rmdir(devicePath(path).c_str()) == 0 ? FILEOP_OK : FILEOP_FAILED;
}

// stat() follows links, so a link that leads nowhere counts as missing.
bool fileExists(const std::string& path)
{
    struct stat s;
    return ::stat(devicePath(path).c_str(), &s) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat s;
    return ::stat(devicePath(path).c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat s;
    return ::stat(devicePath(path).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

static bool listFolder(const std::string& folder, const std::string& nameFilter, std::vector<std::string>& names,
                       bool followLinks = true)
{
    const std::string host = devicePath(folder);
    DIR* dir = ::opendir(host.c_str());
    if (!dir)
        return false;
    while (struct dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        if (!nameFilter.empty() && ::fnmatch(nameFilter.c_str(), name.c_str(), 0) != 0)
            continue;
        struct stat s;
        const std::string entry = host + "/" + name;
        // lstat() describes the link itself, which is not a regular file, so links drop out when
        // followLinks is false.
        const int rc = followLinks ? ::stat(entry.c_str(), &s) : ::lstat(entry.c_str(), &s);
        if (rc == 0 && S_ISREG(s.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

// A folder that cannot be read gives an empty list, just like one with no matches.
std::vector<std::string> listPlainFiles(const std::string& folder, const std::string& nameFilter,
                                        bool followLinks)
{
    std::vector<std::string> names;
    listFolder(folder, nameFilter, names, followLinks);
    return names;
}

int deleteFiles(const std::string& folder, const std::string& nameFilter)
{
    std::vector<std::string> names;
    if (!listFolder(folder, nameFilter, names))
        return FILEOP_FAILED;
    int removed = 0;
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    // The listing follows links, but unlink() removes the link and leaves its target. A file that
    // cannot be removed is left out of the count and does not stop the loop.
    for (const auto& name : names)
        if (removeFile(base + name) == FILEOP_OK)
            ++removed;
    return removed;
}

int readRegularFile(const std::string& path, size_t maxBytes, std::string& contents)
{
    const std::string host = devicePath(path);
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the type
    // check below then rejects it.
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FILEOP_FAILED;
    struct stat s;
    if (::fstat(fd, &s) != 0) {
        ::close(fd);
        return FILEOP_FAILED;
    }
    if (!S_ISREG(s.st_mode)) {
        ::close(fd);
        return FILEOP_NOT_REGULAR;
    }
    if (size_t(s.st_size) > maxBytes) {
        ::close(fd);
        return FILEOP_TOO_LARGE;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return FILEOP_FAILED;
        }
        if (n == 0)
            break;
        data.append(buf, size_t(n));
        // Checked again while reading, because the file may grow after fstat(). Exactly maxBytes
        // is still accepted.
        if (data.size() > maxBytes) {
            ::close(fd);
            return FILEOP_TOO_LARGE;
        }
    }
    ::close(fd);
    // The caller's string changes only on success.
    contents.swap(data);
    return FILEOP_OK;
}

// Writes into the target itself, so the old contents are gone once the open succeeds. Mode 0644,
// less the umask, applies to a new file; an existing one keeps its permissions.
int writeFile(const std::string& path, const std::string& contents)
{
    const std::string host = devicePath(path);
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return FILEOP_FAILED;
    bool ok = writeAll(fd, contents.data(), contents.size());
    if (::close(fd) != 0)
        ok = false;
    return ok ? FILEOP_OK : FILEOP_FAILED;
}

}  // namespace platform
