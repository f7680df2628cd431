/*
 * Builds an empty dialog whose object name falls back to "SaveFile_Form".
 */
#include "files/SaveFile_Form.h"

SaveFile_Form::SaveFile_Form(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("SaveFile_Form"));
    setModal(modal);
}
