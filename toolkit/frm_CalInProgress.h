// Form of the progress notice without buttons.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class frm_CalInProgress : public QDialog {
    Q_OBJECT
public:
    explicit frm_CalInProgress(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags fl = {});

    // Both pointers are set in the constructor, so callers can use them as soon as the form
    // exists.
    QProgressBar* pbar_Progress;
    QLabel* lbl_Message;
};
