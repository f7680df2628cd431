#include "toolkit/FormTools.h"

#include "toolkit/Pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStyleOptionFrame>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QVariant>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <QtGlobal>
#include <cmath>

QFont FORM_Font(const QString& family, int size, bool bold)
{
    QFont f(family);
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

QFont FORM_Font(const QFont& base, int size, bool bold)
{
    QFont f(base);
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

void FORM_BlankCursor(QWidget* w, bool children)
{
    w->setCursor(Qt::BlankCursor);
    if (children)
        for (QWidget* child : w->findChildren<QWidget*>())
            child->setCursor(Qt::BlankCursor);
}

QColor FORM_TextColourOn(const QColor& background)
{
    // Relative luminance as the web's accessibility guidelines define it; the
    // crossing point of the two contrast ratios lies at about 0.18.
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double l = 0.2126 * channel(background.redF()) + 0.7152 * channel(background.greenF()) +
                     0.0722 * channel(background.blueF());
    return l > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

void FORM_SetBackground(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    const QColor text = FORM_TextColourOn(colour);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::WindowText, text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, text == Qt::black ? QColor(80, 80, 80) : QColor(170, 170, 170));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

namespace {

const char* const kDesignedFont = "kivaroDesignedFont";
const char* const kFittedFont = "kivaroFittedFont";
const char* const kDesignedWrap = "kivaroDesignedWrap";
const char* const kFittedWrap = "kivaroFittedWrap";

// One step smaller, never under the smallest text size.
bool shrink(QFont* f)
{
    if (f->pixelSize() > 0) {
        if (f->pixelSize() <= PIC_SmallestTextPx)
            return false;
        f->setPixelSize(f->pixelSize() - 1);
    } else {
        QFont smaller(*f);
        smaller.setPointSizeF(f->pointSizeF() - 0.5);
        if (QFontInfo(smaller).pixelSize() < PIC_SmallestTextPx)
            return false;
        *f = smaller;
    }
    return true;
}

// The size the text takes in font, laid out as w lays it out (a label broken
// into lines where it is too wide with wrap), and the room w's contents give
// it; false when w draws no text.
bool textRoom(const QWidget* w, const QFont& font, bool wrap, QSize* need, QRect* room)
{
    const QFontMetrics fm(font);
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return false;
        const int margin = label->margin();
        *room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument doc;
            doc.setDocumentMargin(0);
            doc.setDefaultFont(font);
            doc.setHtml(label->text());
            if (wrap)
                doc.setTextWidth(room->width());
            *need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
            return true;
        }
        const int flags = int(label->alignment()) | (wrap ? Qt::TextWordWrap : 0);
        const QRect bound = fm.boundingRect(wrap ? *room : QRect(0, 0, 100000, 100000), flags, label->text());
        *need = bound.size();
        return true;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (edit->displayText().isEmpty())
            return false;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.rect = edit->contentsRect();
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        // The field keeps a margin of 2 pixels across and 1 down inside.
        *room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).adjusted(2, 1, -2, -1);
        *need = QSize(fm.horizontalAdvance(edit->displayText()), fm.height());
        return true;
    }
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button || button->text().isEmpty())
        return false;
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    opt.fontMetrics = fm;
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(w))
        element = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox*>(w))
        element = QStyle::SE_CheckBoxContents;
    *room = button->style()->subElementRect(element, &opt, button);
    QSize text = fm.size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull() && element == QStyle::SE_PushButtonContents)
        text.rwidth() += button->iconSize().width() + 4;
    *need = text;
    return true;
}

bool fits(const QWidget* w, const QFont& font, bool wrap)
{
    QSize need;
    QRect room;
    if (!textRoom(w, font, wrap, &need, &room))
        return true;
    // A widget reaching past its parent's edge shows only the part inside.
    if (const QWidget* parent = w->parentWidget())
        room = room.intersected(QRect(w->mapFrom(parent, QPoint(0, 0)), parent->size()));
    return need.width() <= room.width() && need.height() <= room.height();
}

double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The colour a widget's text is drawn on: a raised push button's face, else
// the nearest widget that paints its background.
QColor paintedBackground(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QPushButton*>(w); b && !b->isFlat())
        return w->palette().color(QPalette::Button);
    if (qobject_cast<const QLineEdit*>(w))
        return w->palette().color(QPalette::Base);
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(p->backgroundRole());
    return Qt::black;
}

// Gives a text that would hardly stand out from what is behind it (less
// than 3:1 as the web's accessibility guidelines measure contrast) black or
// white instead; a colour that reads well is left as the form chose it.
void keepReadable(QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w);
        label && (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
                  (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))))
        return;  // a picture, or a page with its own colours
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && button->text().isEmpty())
        return;
    if (const auto* edit = qobject_cast<const QLineEdit*>(w); edit && edit->displayText().isEmpty())
        return;
    const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette::ColorRole role = w->foregroundRole();
    const QColor text = w->palette().color(group, role);
    const QColor behind = paintedBackground(w);
    const double a = luminance(text), b = luminance(behind);
    if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0)
        return;
    QPalette p = w->palette();
    const QColor readable = FORM_TextColourOn(behind);
    if (group == QPalette::Active)
        p.setColor(QPalette::Inactive, role, readable);
    p.setColor(group, role, readable);
    w->setPalette(p);
}

// Fits every text before it is drawn, in a colour that can be read.
class TextFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if ((e->type() == QEvent::Paint || e->type() == QEvent::Polish) && obj->isWidgetType() &&
            (qobject_cast<QLabel*>(obj) || qobject_cast<QAbstractButton*>(obj) || qobject_cast<QLineEdit*>(obj))) {
            auto* w = static_cast<QWidget*>(obj);
            // Every widget is polished soon after it is made, shown or not:
            // texts of a window not on the screen are fitted before their
            // first paint instead, so start-up measures no text (nor loads
            // its font) for the many screens it builds and does not show.
            if (e->type() == QEvent::Polish && !w->window()->isVisible())
                return false;
            keepReadable(w);
            FORM_FitText(w);
        }
        return false;
    }
};

// Holds back the font change of a widget whose window is not on the screen
// until the widget is shown, or drawn without being shown (grab(), render()).
// The widget's font() is the new one at once; what is held is the widget's
// own response to it, which for a line edit lays its text out again, for a
// group box measures its frame and for a text view lays its document out:
// start-up sets the fonts of many screens it builds and does not show, and
// would otherwise shape their texts (and load their fonts) for nothing. Other
// widgets take the change at once: it is cheap for them, and some keep size
// hints that it clears.
class FontChangeHolder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FontChange:
            if (obj == replaying_ || !(qobject_cast<QLineEdit*>(obj) || qobject_cast<QGroupBox*>(obj) ||
                                       qobject_cast<QTextEdit*>(obj)))
                return false;
            if (static_cast<QWidget*>(obj)->window()->isVisible()) {
                held_.remove(obj);
                return false;
            }
            if (!held_.contains(obj)) {
                held_.insert(obj);
                connect(obj, &QObject::destroyed, this, &FontChangeHolder::forget, Qt::UniqueConnection);
            }
            return true;
        case QEvent::Show:
        case QEvent::Paint:
            if (held_.remove(obj)) {
                QEvent change(QEvent::FontChange);
                replaying_ = obj;
                QCoreApplication::sendEvent(obj, &change);
                replaying_ = nullptr;
            }
            return false;
        default:
            return false;
        }
    }

private:
    void forget(QObject* obj) { held_.remove(obj); }

    QSet<QObject*> held_;
    QObject* replaying_ = nullptr;
};

}  // namespace

void FORM_HoldHiddenFontChanges()
{
    static FontChangeHolder* holder = nullptr;
    if (holder || !qApp)
        return;
    holder = new FontChangeHolder(qApp);
    qApp->installEventFilter(holder);
}

void FORM_FitText(QWidget* w)
{
    // The font the form chose, unless the form has set another since the
    // last fit; a label's line breaking likewise.
    const QFont current = w->font();
    const QVariant fitted = w->property(kFittedFont);
    const QFont designed =
        fitted.isValid() && fitted.value<QFont>() == current ? w->property(kDesignedFont).value<QFont>() : current;
    auto* label = qobject_cast<QLabel*>(w);
    bool designedWrap = false;
    if (label) {
        const QVariant fittedWrap = w->property(kFittedWrap);
        designedWrap = fittedWrap.isValid() && fittedWrap.toBool() == label->wordWrap()
                           ? w->property(kDesignedWrap).toBool()
                           : label->wordWrap();
    }
    // The largest size that fits on one line, else broken into lines (a
    // label); at the smallest size a label breaks its lines even when they
    // still do not fit.
    QFont font = designed;
    bool wrap = designedWrap;
    for (;;) {
        if (fits(w, font, designedWrap)) {
            wrap = designedWrap;
            break;
        }
        wrap = label != nullptr;
        if (label && !designedWrap && fits(w, font, true))
            break;
        if (!shrink(&font))
            break;
    }
    w->setProperty(kDesignedFont, QVariant::fromValue(designed));
    w->setProperty(kFittedFont, QVariant::fromValue(font));
    if (current != font)
        w->setFont(font);
    if (label) {
        w->setProperty(kDesignedWrap, designedWrap);
        w->setProperty(kFittedWrap, wrap);
        if (label->wordWrap() != wrap)
            label->setWordWrap(wrap);
    }
}

void FORM_InstallLook()
{
    static TextFitter* fitter = nullptr;
    if (fitter || !qApp)
        return;
    if (QStyle* style = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    // The families the forms name are the Liberation fonts the instrument
    // installs (metric twins of Helvetica, Arial, Times and Courier), tried
    // before whatever the machine's font configuration would pick for them;
    // the default font, for the texts no form gives a size, is Helvetica at
    // the smallest text size.
    for (const char* sans : {"Helvetica", "Arial"})
        QFont::insertSubstitution(QString::fromLatin1(sans), QStringLiteral("Liberation Sans"));
    for (const char* serif : {"Times", "New Century Schoolbook"})
        QFont::insertSubstitution(QString::fromLatin1(serif), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QApplication::setFont(FORM_Font(QStringLiteral("Helvetica"), PIC_SmallestTextPx, false));
    // Installed first, so that the fitter, called before it, has fitted a
    // text before its held font change is let through.
    FORM_HoldHiddenFontChanges();
    fitter = new TextFitter(qApp);
    qApp->installEventFilter(fitter);
}

void FORM_SetupDialog(QDialog* d, const char* name, const char* fallback, bool modal, QSize size,
                      bool fixed, const QString& caption, const QColor& background)
{
    d->setObjectName(QString::fromUtf8(name && *name ? name : fallback));
    d->setModal(modal);
    d->resize(size);
    if (fixed) {
        d->setFixedSize(size);
        d->setBaseSize(size);
    }
    d->setWindowTitle(caption);
    d->setWindowIcon(QIcon(PIC_WindowIcon()));
    d->setFocusPolicy(Qt::NoFocus);
    FORM_SetBackground(d, background);
}

QGroupBox* FORM_ExclusiveGroup(QWidget* parent, const char* name, const QString& title, const QRect& place,
                               QButtonGroup** buttons)
{
    auto* box = FORM_Place<QGroupBox>(parent, name, place);
    box->setTitle(title);
    *buttons = new QButtonGroup(parent);
    (*buttons)->setExclusive(true);
    return box;
}

QRadioButton* FORM_RadioButton(QGroupBox* box, QButtonGroup* buttons, const char* name, const QString& text,
                               const QRect& place)
{
    auto* rb = FORM_Place<QRadioButton>(box, name, place);
    rb->setText(text);
    rb->setFocusPolicy(Qt::NoFocus);
    buttons->addButton(rb);
    return rb;
}

QRadioButton* FORM_PictureRadioButton(QGroupBox* box, QButtonGroup* buttons, const char* name, const QRect& place,
                                      const PIC_Picture& picture)
{
    QRadioButton* rb = FORM_RadioButton(box, buttons, name, QString(), place);
    rb->setIcon(picture.icon());
    rb->setIconSize(picture.size());
    return rb;
}

QPushButton* FORM_PictureButton(QWidget* parent, const char* name, const QRect& place,
                                const QPixmap& picture, const QFont& font)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setFont(font);
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::BlankCursor);
    return b;
}

QPushButton* FORM_PictureButton(QWidget* parent, const char* name, const QRect& place,
                                const PIC_Picture& picture, const QFont& font)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setFont(font);
    b->setIcon(picture.icon());
    b->setIconSize(picture.size());
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::BlankCursor);
    return b;
}

namespace {

// The spin box look of FORM_TouchSpinBox: the base style draws the frame and
// the field as for a box without buttons, and this style the buttons.
class TouchSpinStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (control != CC_SpinBox || !spin || spin->buttonSymbols == QAbstractSpinBox::NoButtons)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect up = QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget);
        const QRect down = QProxyStyle::subControlRect(control, option, SC_SpinBoxDown, widget);
        const QRect field = QProxyStyle::subControlRect(control, option, SC_SpinBoxEditField, widget);
        const int inner = down.right() - field.left() + 1;  // from the field's left to the buttons' right
        const int width = std::min(FORM_FingertipPx, inner);
        const int left = down.right() - width + 1;
        switch (part) {
        case SC_SpinBoxUp:
            return QRect(left, up.top(), width, option->rect.height() / 2 - up.top());
        case SC_SpinBoxDown:
            return QRect(left, option->rect.height() / 2, width, down.bottom() - option->rect.height() / 2 + 1);
        case SC_SpinBoxEditField:
            return QRect(field.left(), field.top(), std::max(0, left - field.left()), field.height());
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override
    {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (control != CC_SpinBox || !spin || spin->buttonSymbols == QAbstractSpinBox::NoButtons) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        QStyleOptionSpinBox plain(*spin);
        plain.buttonSymbols = QAbstractSpinBox::NoButtons;
        QProxyStyle::drawComplexControl(control, &plain, p, widget);
        const QColor outline = spin->palette.color(QPalette::Dark);
        for (SubControl part : {SC_SpinBoxUp, SC_SpinBoxDown}) {
            const QRect r = subControlRect(control, option, part, widget);
            const bool up = part == SC_SpinBoxUp;
            const bool pressed = (spin->state & State_Sunken) && spin->activeSubControls == part;
            const bool steps = spin->stepEnabled & (up ? QAbstractSpinBox::StepUpEnabled
                                                        : QAbstractSpinBox::StepDownEnabled);
            QColor face = spin->palette.color(QPalette::Button);
            if (pressed)
                face = face.darker(120);
            QColor arrow = FORM_TextColourOn(face);
            if (!steps || !(spin->state & State_Enabled))
                arrow = QColor((arrow.red() + face.red()) / 2, (arrow.green() + face.green()) / 2,
                               (arrow.blue() + face.blue()) / 2);
            p->save();
            p->fillRect(r, face);
            p->setPen(outline);
            p->drawLine(r.topLeft(), r.bottomLeft());
            if (!up)
                p->drawLine(r.topLeft(), r.topRight());
            // A triangle half the button's width across, centred on it.
            const double half = std::min(r.width() / 4.0, r.height() / 2.5);
            const QPointF c = QRectF(r).center();
            const double tip = up ? -half * 0.6 : half * 0.6;
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(arrow);
            p->drawPolygon(QPolygonF({QPointF(c.x() - half, c.y() - tip), QPointF(c.x() + half, c.y() - tip),
                                      QPointF(c.x(), c.y() + tip)}));
            p->restore();
        }
    }
};

}  // namespace

void FORM_TouchSpinBox(QAbstractSpinBox* spin)
{
    // One for every box, kept to the end: a widget does not own its style.
    static TouchSpinStyle* style = new TouchSpinStyle;
    spin->setStyle(style);
}

namespace {

class EscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    }
};

}  // namespace

void FORM_IgnoreEscape(QDialog* d)
{
    d->installEventFilter(new EscapeFilter(d));
}

bool FORM_IsEnterKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && held == Qt::NoModifier;
}

void FORM_NotImplemented(const char* slot)
{
    qWarning("%s: Not implemented yet!", slot);
}

bool FORM_TouchRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

bool FORM_TouchCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
