// The fonts the forms set on their labels, buttons and groups: one entry per
// family, pixel size and weight, shared by every form.
#pragma once

#include <QFont>

enum class FormFont {
    Courier19Bold,
    Helvetica14Bold,
    Helvetica19Bold,
    Helvetica20,
    Helvetica20Bold,
    Helvetica24,
    Helvetica24Bold,
    Helvetica25,
    Helvetica25Bold,
    Schoolbook19Bold,
    Schoolbook24,
    Schoolbook24Bold,
    Schoolbook25,
    Schoolbook25Bold,
    Schoolbook26Bold,
    Times19,
    Times19Bold,
};

// The font of the table entry (see FORM_Font in toolkit/FormTools.h).
QFont FORM_Font(FormFont font);
