/*
 * Builds a framed white label in bold type and turns each mouse release into a signal. The
 * constructor fixes font, palette and frame once, and later code may replace them, as a derived
 * class can do in its own constructor.
 */
#include "toolkit/DLabel.h"

#include "toolkit/FormTools.h"

#include <QMouseEvent>
#include <QPalette>

namespace {

// Black on white, with the given foreground for the disabled state.
void setLabelColours(QPalette& p, QPalette::ColorGroup g, const QColor& foreground, const QColor& midlight)
{
    p.setColor(g, QPalette::WindowText, foreground);
    p.setColor(g, QPalette::Text, foreground);
    p.setColor(g, QPalette::ButtonText, foreground);
    p.setColor(g, QPalette::Window, Qt::white);
    p.setColor(g, QPalette::Base, Qt::white);
    p.setColor(g, QPalette::Button, QColor(240, 240, 240));
    p.setColor(g, QPalette::Light, Qt::white);
    p.setColor(g, QPalette::Midlight, midlight);
    p.setColor(g, QPalette::Dark, QColor(120, 120, 120));
    p.setColor(g, QPalette::Mid, QColor(160, 160, 160));
    p.setColor(g, QPalette::Shadow, Qt::black);
    p.setColor(g, QPalette::Highlight, QColor(0, 0, 128));
    p.setColor(g, QPalette::HighlightedText, Qt::white);
}

}  // namespace

DLabel::DLabel(QWidget* parent, const char* name, Qt::WindowFlags fl) : QLabel(parent, fl)
{
    if (name)
        setObjectName(name);
    QFont f = FORM_Font(font(), 24, true);
    // Set after FORM_Font, so the family holds whatever font that call returns.
    f.setFamily("Helvetica");
    setFont(f);
    setCursor(Qt::BlankCursor);
    // Starting from the current palette keeps the roles that setLabelColours does not touch.
    QPalette p = palette();
    setLabelColours(p, QPalette::Active, Qt::black, QColor(247, 247, 247));
    setLabelColours(p, QPalette::Inactive, Qt::black, Qt::white);
    setLabelColours(p, QPalette::Disabled, QColor(128, 128, 128), QColor(247, 247, 247));
    setPalette(p);
    // A label normally lets its parent show through; this makes the white Window colour visible.
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// The release reaches the widget that took the press, wherever the finger is.
void DLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // Qt owns the event, so a receiver may use the pointer only during the emit; a queued
    // connection would see it too late.
    emit clicked(e);
}
