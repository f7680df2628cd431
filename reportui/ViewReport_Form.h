// Full-screen read-only viewer of one HTML file (report previews, the quick
// start guide). Not modal; created for one use and released when closed.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

class ViewReport_Form : public QWidget {
    Q_OBJECT
public:
    explicit ViewReport_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Reads FileName into the view (empty when it cannot be read) and shows.
    void show();

    QString FileName;
    QTextBrowser* DText;
    QPushButton* btn_Exit;
};
