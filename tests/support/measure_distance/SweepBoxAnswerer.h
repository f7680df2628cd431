// The boxes of the swept distance screens, answered while a test runs: every
// shared OK box is noted and confirmed (a calibration prompt "Connect X Std."
// first puts the simulated port on that standard), every progress box of a
// sweep (of the older screens, the cable loss and the distance screen) is
// counted and, when asked, cancelled. Each box is answered once per
// showing: the answerer watches the show events of the application's windows.
#pragma once

#include "HwSim.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QWidget;

struct SweepBox {
    std::string caption, text;
};

class SweepBoxAnswerer : public QObject {
public:
    explicit SweepBoxAnswerer(const HwSim& sim);
    ~SweepBoxAnswerer() override;

    std::vector<SweepBox> boxes;  // caption and text of each OK box
    int progressBoxes = 0;
    // "" no Cancel; "*" Cancel in every progress box; a standard ("load",
    // "open", "short") Cancel in the progress boxes after its prompt.
    std::string cancelDuring;
    bool cancelled = false;          // a Cancel was pressed
    std::function<void()> onPrompt;  // runs in each OK box before OK

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answerOk(QWidget* box);
    void answerProgress(QWidget* box);

    const HwSim& sim_;
    std::string standard_;
};

// How many logged requests from index `from` on start with key.
int countRequests(const HwSim& sim, size_t from, const std::string& key);
