// Common base of the status-bar icons: a self-painting widget with the three
// operations the bar drives, Run(), Stop() and the slot Update(), all doing
// nothing here. Icons paint into an off-screen pixmap of their own size and
// copy it to the screen in one step (see ICON_Paint), so the strip does not
// flicker when they refresh.
#pragma once

#include <QWidget>
#include <functional>

class QPainter;
class QPixmap;

class IconBase : public QWidget {
    Q_OBJECT
public:
    explicit IconBase(QWidget* parent = nullptr, const char* name = nullptr);

    virtual void Run();
    virtual void Stop();

public slots:
    virtual void Update();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Set-up shared by every icon and the bar: object name, no erase before a
// paint, and the blank cursor of the touch screen.
void ICON_Setup(QWidget* icon, const char* name);
// Paints a widget through an off-screen pixmap of its size, filled black
// first, then copied onto the widget.
void ICON_Paint(QWidget* icon, const std::function<void(QPainter&)>& draw);
// The icons' text font: "helvetica" in bold at the given point size.
QFont ICON_Font(int points);
// Loads an icon picture from a device path; prints "Error Loading <path>"
// and leaves the picture empty when it cannot be loaded.
void ICON_LoadPicture(QPixmap& picture, const char* devicePath);
