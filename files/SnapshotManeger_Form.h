// The snapshot manager, created by the main menu for one use and run with exec().
#pragma once

#include <QDialog>

class SnapshotManeger_Form : public QDialog {
    Q_OBJECT
public:
    explicit SnapshotManeger_Form(QWidget* parent = nullptr, const char* name = nullptr,
                                  Qt::WindowFlags flags = {});
};
