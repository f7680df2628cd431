#include "measure/pim/PIM_RLOSS_From.h"

PIM_RLOSS_From::PIM_RLOSS_From(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
}
