// Loopback TCP helpers for tests and benchmarks.
#pragma once

// A connected socket to 127.0.0.1:port, or -1.
int connectLoopback(int port);
