// The splash shown while the program starts, and the start-up classes that
// exist but that nothing creates or calls.
#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;

// The splash form: one flat button covering the screen with the splash
// picture. The form is larger than the screen, which shows its top-left
// 800 x 600.
class frm_Splash : public QWidget {
    Q_OBJECT
public:
    explicit frm_Splash(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* PushButton1 = nullptr;

public slots:
    virtual void Clicked();
};

// The splash of start-up. A tap on it does nothing.
class Logo_Form : public frm_Splash {
    Q_OBJECT
public:
    explicit Logo_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

public slots:
    void Clicked() override;
};

// An 800 x 600 page with the splash picture scaled to one label.
class frm_Logo : public QWidget {
    Q_OBJECT
public:
    explicit frm_Logo(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QLabel* PixmapLabel1 = nullptr;
};

// The notice that a function is disabled on a demonstration unit.
class DisabledMessage : public QDialog {
    Q_OBJECT
public:
    explicit DisabledMessage(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    QLabel* TextLabel1 = nullptr;
    QPushButton* PushButton30 = nullptr;

protected:
    void changeEvent(QEvent* e) override;
};

// System information that is neither loaded nor saved.
class System {
public:
    virtual ~System() = default;
    int LoadSystemInfo() { return 0; }
    int SaveSystemInfo() { return 0; }
};
