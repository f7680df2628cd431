// The read-only viewer of one HTML file (a report preview or the quick start
// guide), scrolled by finger. Created for one use: it releases itself when
// Exit closes it. Pictures named relatively are found beside the file.
#pragma once

#include "reportui/frm_ViewReport.h"

#include <QString>

class DTextView;

class ViewReport_Form : public frm_ViewReport {
    Q_OBJECT
public:
    explicit ViewReport_Form(QWidget* parent = nullptr, const char* name = nullptr, unsigned int flags = 0);

    // Device path of the file to show; set before show().
    QString FileName;
    DTextView* View;

    // Reads FileName (an empty page when it cannot be read) and shows the
    // viewer; returns at once.
    void show();

public slots:
    void btn_Exit_Clicked() override;
};
