/*
 * Maps device paths to host paths under a root taken from the environment, and reads ports and a
 * timeout from there too. devicePath() and onRealDevice() both build on deviceRoot(), which looks
 * the variable up at each call, so nothing is cached. resolveClientPath() first compares paths as
 * text, component by component, and then compares their real locations on the host.
 */
#include "platform/DevicePath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace platform {

std::string deviceRoot()
{
    const char* root = std::getenv("KIVARO_ROOT");
    if (!root || !*root)
        return "/";
    return root;
}

// Trailing slashes are trimmed but the last character is kept, so a root of "//" also counts as
// "/".
bool onRealDevice()
{
    std::string root = deviceRoot();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root == "/";
}

// The root loses its trailing slashes because path brings its own: "/tmp/dev/" and "/pim/a" give
// "/tmp/dev/pim/a", and the root "/" becomes empty. Apply it once per path, since a second call
// would add the root again.
std::string devicePath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return path;
    std::string root = deviceRoot();
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + path;
}

// A port number from the environment; 0 only where a listener may take any
// free port.
static int portFromEnv(const char* name, int fallback, bool anyPort)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Text left after the digits, as in "80x", gives the fallback. A number too big for long is
    // clamped by strtol and then fails the upper limit.
    if (*end != '\0' || value < (anyPort ? 0 : 1) || value > 65535)
        return fallback;
    return int(value);
}

int hardwareServerPort() { return portFromEnv("KIVARO_HW_PORT", 9999, false); }
int scpiPort() { return portFromEnv("KIVARO_SCPI_PORT", 9996, true); }
int jsonPort() { return portFromEnv("KIVARO_JSON_PORT", 9992, true); }

int hardwareTimeoutMs(int defaultMs)
{
    const char* text = std::getenv("KIVARO_HW_TIMEOUT_MS");
    if (!text || !*text)
        return defaultMs;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || value <= 0 || value > INT_MAX)
        return defaultMs;
    return int(value);
}

// Splits a path into its components, dropping empty ones and ".".
// Returns false when a ".." component is present.
static bool components(const std::string& path, std::vector<std::string>& out)
{
    out.clear();
    size_t i = 0;
    // For "/pim/reports" the parts are "", "pim" and "reports"; i then becomes 13, past the size
    // of 12, and the loop ends.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            out.push_back(part);
        i = j + 1;
    }
    return true;
}

// realpath() of the longest existing prefix of hostPath, with the rest appended.
static std::string realLocation(const std::string& hostPath)
{
    std::string existing = hostPath;
    std::string rest;
    for (;;) {
        char buf[PATH_MAX];
        if (realpath(existing.c_str(), buf))
            return std::string(buf) + rest;
        size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos || existing.empty())
            return hostPath;
        // Moves the last component from existing to rest. If just "/pim" exists, "/pim/a/b" leaves
        // rest as "/b", then "/a/b", which is appended to the real path of "/pim".
        rest = existing.substr(slash) + rest;
        existing = existing.substr(0, slash);
        if (existing.empty()) {
            existing = "/";
            if (realpath("/", buf))
                return rest;
        }
    }
}

bool resolveClientPath(const std::string& clientPath, const std::string& allowedFolder,
                       std::string& resolved, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (clientPath.empty())
        return fail("empty path");
    // The C calls below would stop at a zero byte and so look at a shorter path than the one
    // compared here.
    if (clientPath.find('\0') != std::string::npos)
        return fail("path holds a zero byte");

    std::vector<std::string> folder, path;
    if (!components(allowedFolder, folder))
        return fail("bad folder");
    // A relative client path is taken inside the folder.
    std::string full = clientPath[0] == '/' ? clientPath : allowedFolder + "/" + clientPath;
    if (!components(full, path))
        return fail("path leaves its folder (\"..\")");
    if (path.size() <= folder.size())
        return fail("path names no file inside its folder");
    // Whole components are compared, so "/pim/reports2/a" does not pass for the folder
    // "/pim/reports".
    for (size_t i = 0; i < folder.size(); ++i)
        if (path[i] != folder[i])
            return fail("path outside its folder");

    std::string devFolder, devFull;
    for (const auto& p : folder)
        devFolder += "/" + p;
    for (const auto& p : path)
        devFull += "/" + p;
    // A link as the last element is refused whether it leads anywhere or not:
    // creating the file through a dangling link would follow it out of the folder.
    struct stat last;
    if (::lstat(devicePath(devFull).c_str(), &last) == 0 && S_ISLNK(last.st_mode))
        return fail("path names a symbolic link");
    std::string hostFolder = realLocation(devicePath(devFolder.empty() ? "/" : devFolder));
    std::string hostFull = realLocation(devicePath(devFull));
    // The prefix must end at a component boundary, hence the test for '/' after it. The folder "/"
    // already ends in its slash and needs no such test.
    if (hostFull.compare(0, hostFolder.size(), hostFolder) != 0 ||
        (hostFull.size() > hostFolder.size() && hostFolder != "/" && hostFull[hostFolder.size()] != '/'))
        return fail("path leads out of its folder");
    resolved = devFull;
    return true;
}

}  // namespace platform
