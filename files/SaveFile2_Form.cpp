/*
 * Builds an empty dialog; a null or empty name gives the object name "SaveFile2_Form".
 */
#include "files/SaveFile2_Form.h"

SaveFile2_Form::SaveFile2_Form(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("SaveFile2_Form"));
    setModal(modal);
}
