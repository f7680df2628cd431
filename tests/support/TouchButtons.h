// Checks that every radio button and check box of a form takes a tap anywhere
// in its place (the form placed it with FORM_Place).
#pragma once

#include "toolkit/FormTools.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

inline void expectTouchButtons(const QWidget& form)
{
    int seen = 0;
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QRadioButton*>(b)) {
            ++seen;
            EXPECT_NE(dynamic_cast<FORM_TouchRadioButton*>(b), nullptr) << b->objectName().toStdString();
        } else if (qobject_cast<QCheckBox*>(b)) {
            ++seen;
            EXPECT_NE(dynamic_cast<FORM_TouchCheckBox*>(b), nullptr) << b->objectName().toStdString();
        }
    }
    EXPECT_GT(seen, 0) << form.objectName().toStdString();
}
