/*
 * A label that turns yellow when tapped and stays so until UnSelect is called. Both palettes are
 * prepared in the constructor, so a change of state only swaps them.
 */
#include "toolkit/DSelectLabel.h"

#include "toolkit/FormTools.h"

namespace {

QPalette selectPalette(QPalette p, const QColor& background)
{
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::WindowText, Qt::black);
        p.setColor(g, QPalette::Text, Qt::black);
        p.setColor(g, QPalette::ButtonText, Qt::black);
        p.setColor(g, QPalette::Button, QColor(240, 240, 240));
        p.setColor(g, QPalette::Light, Qt::white);
        p.setColor(g, QPalette::Midlight, QColor(247, 247, 247));
        p.setColor(g, QPalette::Shadow, Qt::black);
        p.setColor(g, QPalette::Highlight, QColor(51, 153, 255));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::Window, background);
    }
    return p;
}

}  // namespace

DSelectLabel::DSelectLabel(QWidget* parent, const char* name, Qt::WindowFlags fl) : DLabel(parent, name, fl)
{
    setFont(FORM_Font(font(), 24, true));
    setCursor(Qt::BlankCursor);
    // Both copies start from the palette DLabel set, so roles not listed in selectPalette, such as
    // Base and Dark, keep its colours.
    NormalPalette = selectPalette(palette(), Qt::white);
    SelectedPalette = selectPalette(palette(), QColor(255, 255, 0));
    setPalette(NormalPalette);
    setText("Select");
}

void DSelectLabel::Select()
{
    setPalette(SelectedPalette);
}

void DSelectLabel::UnSelect()
{
    setPalette(NormalPalette);
}

void DSelectLabel::mouseReleaseEvent(QMouseEvent*)
{
    // Selecting before the signal lets a receiver call UnSelect and have it last. The base handler
    // is skipped, so clicked is not emitted.
    Select();
    emit Selected();
}
