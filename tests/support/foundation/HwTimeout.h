// The hardware client's limit for a connection and a reply, shortened while
// the object lives: for a test that waits for a silent, held-back or vanished
// server, which would otherwise wait the program's 5 s each time. The limit
// before it comes back on destruction. One at a time.
//
//   HwTimeout limit(300);
//   sim.send("sim.fault rxnos silent");
//   ... code under test: the request ends after 300 ms ...
#pragma once

class HwTimeout {
public:
    explicit HwTimeout(int ms);
    ~HwTimeout();
    HwTimeout(const HwTimeout&) = delete;
    HwTimeout& operator=(const HwTimeout&) = delete;
};
