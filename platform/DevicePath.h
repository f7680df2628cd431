// Where the instrument's absolute paths live on this host, and which ports the
// program uses. Every absolute device path ("/pim/...", "/dev/...", "/etc/...")
// goes through devicePath() before any file I/O; texts shown to the user or
// written into files keep the device form.
#pragma once

#include <string>

namespace platform {

// The device root: $KIVARO_ROOT, or "/" when it is unset or empty.
std::string deviceRoot();

// True when the root is "/", i.e. the program runs on the instrument itself
// and may touch the system clock, real devices and reboot.
bool onRealDevice();

// Host path of a device path. A relative path is returned unchanged.
std::string devicePath(const std::string& path);

// Ports, each overridable by an environment variable so tests can run in
// parallel: KIVARO_HW_PORT (9999), KIVARO_SCPI_PORT (9996), KIVARO_JSON_PORT (9992).
// The two servers take 0 as any free port (they print the port they got).
int hardwareServerPort();
int scpiPort();
int jsonPort();

// The hardware client's wait for a connection and for a reply, in
// milliseconds: KIVARO_HW_TIMEOUT_MS when it holds a positive number,
// otherwise defaultMs. Tests that wait for a silent or slow server start the
// program with a short one.
int hardwareTimeoutMs(int defaultMs);

// Resolves a device path named by a network client. The path must lie inside
// allowedFolder (a device folder such as "/pim/reports"): it is normalised,
// ".." components are refused, and the host path's real location (symbolic
// links followed as far as the path exists) must stay inside the folder. A
// path whose last element is a symbolic link is refused, dangling or not.
// Returns true and the normalised device path in resolved (still to be passed
// through devicePath() for I/O), or false with a reason in error.
bool resolveClientPath(const std::string& clientPath, const std::string& allowedFolder,
                       std::string& resolved, std::string* error = nullptr);

}  // namespace platform
