#include "files/SnapshotManeger_Form.h"

SnapshotManeger_Form::SnapshotManeger_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("SnapshotManeger_Form"));
}
