// Records the hardware-server requests made on the GUI thread while it
// lives: a screen whose requests all go out from its engine's worker leaves
// it empty. One at a time.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class GuiThreadRequests {
public:
    GuiThreadRequests();
    ~GuiThreadRequests();
    GuiThreadRequests(const GuiThreadRequests&) = delete;
    GuiThreadRequests& operator=(const GuiThreadRequests&) = delete;

    // The requests so far, line feeds removed.
    std::vector<std::string> Taken() const;
    void Clear();

private:
    static void observe(const char* request);
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
};

// Waits until the jobs handed to the HardwareQueue so far have run, then
// runs their done calls (and whatever else is posted) on the GUI thread.
void DrainHardwareQueue();
