#pragma once

namespace platform {

// Process-wide set-up done first thing in main() (and by the test runner):
// SIGPIPE ignored, so a peer that closes a socket cannot end the program, and
// standard output line-buffered, so a harness reading a pipe sees every trace
// line when it is printed.
void initProcess();

}  // namespace platform
