#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

void answerModal(const QString& dialogName, std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal->objectName() == dialogName && modal->isVisible();
        if (!found && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (found)
            action(modal);
        else
            ADD_FAILURE() << "modal dialog " << dialogName.toStdString() << " did not appear";
    });
    timer->start();
}

void clickButton(QWidget* dialog, const QString& buttonName)
{
    auto* button = dialog->findChild<QAbstractButton*>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void answerModalClick(const QString& dialogName, const QString& buttonName, int timeoutMs)
{
    answerModal(dialogName, [buttonName](QWidget* d) { clickButton(d, buttonName); }, timeoutMs);
}
