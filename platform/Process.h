// Starting outside programs with an argument list, never through a shell.
// The program path is a device path ("/pim/bin/RepGen"); a bare name
// ("tar") is looked up on PATH.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Runs the program with the arguments (argv[0] is the program name as the
// child sees it) and waits for it. Returns its exit status (0..255), 128+n
// when signal n ended it, or -1 when it could not be started.
int runProcess(const std::string& program, const std::vector<std::string>& args);

// Starts the program in the background. Returns its handle (> 0), or -1.
pid_t startProcess(const std::string& program, const std::vector<std::string>& args);

// Sends the termination signal to a process started by startProcess and
// collects it. Returns 0, or -1 when the handle is not a running child.
int stopProcess(pid_t handle);

}  // namespace platform
