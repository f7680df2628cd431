// Generated form of the report viewer: a full-screen widget with Exit.
// ViewReport_Form holds the behaviour.
#pragma once

#include <QWidget>

class QPushButton;

class frm_ViewReport : public QWidget {
    Q_OBJECT
public:
    explicit frm_ViewReport(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_Exit;

public slots:
    virtual void btn_Exit_Clicked();

protected:
    void changeEvent(QEvent* event) override;
};
