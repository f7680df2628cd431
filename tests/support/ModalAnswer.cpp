#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Set while clickButton waits for a box to take taps: the box it waits on is
// the one it clicks, not one for the answers waiting their turn.
bool g_waitingToClick = false;

}  // namespace

void answerModal(const QString& dialogName, std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (g_waitingToClick)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal->objectName() == dialogName && modal->isVisible();
        if (!found && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (found) {
            action(modal);
            return;
        }
        ADD_FAILURE() << "modal dialog " << dialogName.toStdString() << " did not appear";
        rejectOpenModals();
    });
    timer->start();
}

void rejectOpenModals()
{
    // Topmost first; each reject hides its widget, so the next one below
    // becomes the active modal widget. The bound stops a widget that will
    // not go away from looping here.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        ADD_FAILURE() << "modal widget " << modal->objectName().toStdString() << " (\""
                      << modal->windowTitle().toStdString() << "\") left open: rejected";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible())
            modal->hide();
    }
}

void waitForTaps(QWidget* box)
{
    // The boxes' tap guard (toolkit's MSGBOX_TapsFromProperty): when it ends,
    // on QDeadlineTimer's clock.
    const qint64 from = box->property("tapsFrom").toLongLong();
    if (from <= 0)
        return;
    const bool nested = std::exchange(g_waitingToClick, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDeadlineTimer::current().deadline() >= from; }, 5000))
        << box->objectName().toStdString() << " takes no taps";
    g_waitingToClick = nested;
}

void clickButton(QWidget* dialog, const QString& buttonName)
{
    auto* button = dialog->findChild<QAbstractButton*>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName.toStdString();
    waitForTaps(button->window());
    QTest::mouseClick(button, Qt::LeftButton);
}

void answerModalClick(const QString& dialogName, const QString& buttonName, int timeoutMs)
{
    answerModal(dialogName, [buttonName](QWidget* d) { clickButton(d, buttonName); }, timeoutMs);
}
