// The site information dialog. Start-up creates one instance, Gp_SiteInfoForm.
#pragma once

#include <QDialog>

class SiteInfo : public QDialog {
    Q_OBJECT
public:
    explicit SiteInfo(QWidget* parent = nullptr, const char* name = nullptr,
                      Qt::WindowFlags flags = {});
};
