// Loopback TCP helpers for tests and benchmarks.
#pragma once

// A loopback TCP port that is free right now (bound to port 0 and released),
// for servers of a program under test that must not meet another test's;
// 0 when none could be had.
int freeTcpPort();
// A connected socket to 127.0.0.1:port, or -1.
int connectLoopback(int port);
