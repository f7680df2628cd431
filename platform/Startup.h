#pragma once

namespace platform {

// Process-wide set-up done first thing in main() (and by the test runner):
// SIGPIPE ignored, so a peer that closes a socket cannot end the program, and
// standard output line-buffered, so a harness reading a pipe sees every trace
// line when it is printed.
void initProcess();

// Reading the system's font configuration (fontconfig's files and font
// cache) is the largest single piece of start-up work, and it needs nothing
// of the program. startFontConfiguration() begins it on a thread of its own
// when the process has fontconfig loaded; waitForFontConfiguration() waits
// until it is done, and must come before the first text is measured or
// drawn. Without fontconfig both do nothing.
void startFontConfiguration();
void waitForFontConfiguration();

// The first write to each page of memory the process takes from the system
// costs a fault, dearer than the write itself; start-up takes megabytes of
// heap. startHeapWarmUp() grows the heap by about bytes at once (kept as the
// heap's free top, which the program's next allocations take) and has a
// thread of its own fault those pages in, leaving their contents alone, while
// the program goes on. The heap must be kept from shrinking below it (the
// malloc trim threshold above bytes). waitForHeapWarmUp() waits for the
// thread; start-up calls it once its work is done.
void startHeapWarmUp(unsigned long bytes);
void waitForHeapWarmUp();

// Start-up has ended: the main window is up (the test runner marks it before
// its first test). From then on the GUI thread may not wait on the hardware
// server (foundation/Client.h). Any thread may ask.
void markStartupEnded();
bool startupEnded();

}  // namespace platform
