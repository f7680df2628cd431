// The two text icons of the status bar: the screen title and the clock.
#pragma once

#include "instrument/IconBase.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

// The title of the current screen, white on black; a title wider than the
// field is cut off at its right edge.
class Title_Icon : public IconBase {
    Q_OBJECT
public:
    explicit Title_Icon(QWidget* parent = nullptr, const char* name = nullptr);

    // Shows at the icon's next paint.
    void SetTitle(const QString& title);
    void Update() override;

    QString Title;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Date and time, repainted on every update tick. A tap opens the date and
// time dialog through OpenDateTimeDialog.
class Time_Icon : public IconBase {
    Q_OBJECT
public:
    explicit Time_Icon(QWidget* parent = nullptr, const char* name = nullptr);

    // Stores a text the clock never shows.
    void SetTitle(const QString& title);
    void Update() override;

    // The time line for a TimeFormat of the global settings: 1 24-hour
    // ("Time: 9:05"), 2 12-hour ("Time: 12:07 AM"), anything else empty.
    static QString TimeLine(int timeFormat, const QTime& time);
    // The date line: the C locale's text date ("Fri Mar 1 2024").
    static QString DateLine(const QDate& date);

    // Opens the date and time dialog and returns when it has closed: the
    // application shell, which owns that dialog, installs a function that
    // creates it as a modal child of the given clock with the name "DTform",
    // runs its exec() and releases it. While it is empty a tap on the clock
    // does nothing.
    static std::function<void(QWidget* parent)> OpenDateTimeDialog;

    QString Title;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
