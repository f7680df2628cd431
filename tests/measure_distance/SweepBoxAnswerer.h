// The boxes of the swept distance screens, answered from a timer while a test
// runs: every shared OK box is noted and confirmed (a calibration prompt
// "Connect X Std." first puts the simulated port on that standard), every
// progress box of a sweep is counted and, when asked, cancelled.
#pragma once

#include "HwSim.h"
#include "ModalAnswer.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

struct SweepBox {
    std::string caption, text;
};

class SweepBoxAnswerer {
public:
    explicit SweepBoxAnswerer(const HwSim& sim) : sim_(sim)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    std::vector<SweepBox> boxes;  // caption and text of each OK box
    int progressBoxes = 0;
    // "" no Cancel; "*" Cancel in every progress box; a standard ("load",
    // "open", "short") Cancel in the progress boxes after its prompt.
    std::string cancelDuring;
    bool cancelled = false;          // a Cancel was pressed
    std::function<void()> onPrompt;  // runs in each OK box before OK

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        const bool progress = modal && modal->isVisible() && modal->objectName() == "Sweep Progress";
        if (!progress)
            inProgress_ = false;
        if (!modal || !modal->isVisible())
            return;
        if (modal->objectName() == "Warining OK") {
            const QString text = modal->findChild<QLabel*>("lbl_Message")->text();
            boxes.push_back({modal->windowTitle().toStdString(), text.toStdString()});
            for (const char* port : {"Load", "Open", "Short"}) {
                if (text != QString("Connect %1 Std.").arg(port))
                    continue;
                standard_ = QString(port).toLower().toStdString();
                EXPECT_EQ(sim_.send(R"(sim.scenario {"cable": {"port": ")" + standard_ + "\"}}"), "OK");
            }
            if (onPrompt)
                onPrompt();
            clickButton(modal, "btn_OK");
        } else if (progress && !inProgress_) {
            inProgress_ = true;
            ++progressBoxes;
            if (cancelDuring == "*" || (!cancelDuring.empty() && cancelDuring == standard_)) {
                cancelled = true;
                clickButton(modal, "btn_Cancel");
            }
        }
    }

    const HwSim& sim_;
    QTimer timer_;
    std::string standard_;
    bool inProgress_ = false;  // the progress box now up has been handled
};

// How many logged requests from index `from` on start with key.
inline int countRequests(const HwSim& sim, size_t from, const std::string& key)
{
    const auto r = sim.requests(from);
    return int(std::count_if(r.begin(), r.end(), [&](const std::string& s) { return s.rfind(key, 0) == 0; }));
}
