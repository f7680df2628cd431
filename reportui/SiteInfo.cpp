#include "reportui/SiteInfo.h"

SiteInfo::SiteInfo(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("SiteInfo"));
}
