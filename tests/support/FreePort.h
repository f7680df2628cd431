// A loopback TCP port that is free right now (bound to port 0 and released),
// for servers of a program under test that must not meet another test's.
#pragma once

int freeLoopbackPort();
