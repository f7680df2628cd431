#include "SweepBoxAnswerer.h"

#include "ModalAnswer.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

SweepBoxAnswerer::SweepBoxAnswerer(const HwSim& sim) : sim_(sim)
{
    qApp->installEventFilter(this);
}

SweepBoxAnswerer::~SweepBoxAnswerer()
{
    qApp->removeEventFilter(this);
}

bool SweepBoxAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    const QString name = widget->objectName();
    // The progress boxes of the older screens' sweeps and of the distance
    // screen's halves.
    const bool progress = name == "Sweep Progress" || name == "DTP_Progress" || name == "DTX Progress";
    if (name != "Warining OK" && !progress)
        return false;
    // Answered from the event loop the box runs in (its own for an OK box,
    // the sweep's for a progress box), once for this showing; a box gone or
    // hidden by then is left alone.
    QPointer<QWidget> box(widget);
    QMetaObject::invokeMethod(
        this,
        [this, box, progress] {
            if (!box || !box->isVisible())
                return;
            if (progress)
                answerProgress(box);
            else
                answerOk(box);
        },
        Qt::QueuedConnection);
    return false;
}

void SweepBoxAnswerer::answerOk(QWidget* box)
{
    // What the box shows when it takes the tap is what the operator answers.
    waitForTaps(box);
    if (!box->isVisible())
        return;
    const QString text = box->findChild<QLabel*>("lbl_Message")->text();
    boxes.push_back({box->windowTitle().toStdString(), text.toStdString()});
    for (const char* port : {"Load", "Open", "Short"}) {
        if (text != QString("Connect %1 Std.").arg(port))
            continue;
        standard_ = QString(port).toLower().toStdString();
        EXPECT_EQ(sim_.send(R"(sim.scenario {"cable": {"port": ")" + standard_ + "\"}}"), "OK");
    }
    if (onPrompt)
        onPrompt();
    clickButton(box, "btn_OK");
}

void SweepBoxAnswerer::answerProgress(QWidget* box)
{
    ++progressBoxes;
    if (cancelDuring == "*" || (!cancelDuring.empty() && cancelDuring == standard_)) {
        cancelled = true;
        clickButton(box, "btn_Cancel");
    }
}

int countRequests(const HwSim& sim, size_t from, const std::string& key)
{
    const auto r = sim.requests(from);
    return int(std::count_if(r.begin(), r.end(), [&](const std::string& s) { return s.rfind(key, 0) == 0; }));
}
