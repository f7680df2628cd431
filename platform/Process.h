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

// What runProcessWithin returns for a program that ran past its limit.
constexpr int PROCESS_TIMED_OUT = -2;

// As runProcess, for at most limitMs: a program still running then gets the
// termination signal (and the kill signal 2 s later) and is collected; the
// result is then PROCESS_TIMED_OUT.
int runProcessWithin(const std::string& program, const std::vector<std::string>& args, int limitMs);

// Starts the program in the background. Returns its handle (> 0), or -1.
pid_t startProcess(const std::string& program, const std::vector<std::string>& args);

// Sends the termination signal to a process started by startProcess and
// collects it. Returns 0, or -1 when the handle is not a running child.
int stopProcess(pid_t handle);

}  // namespace platform
