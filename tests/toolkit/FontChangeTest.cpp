// Text work a screen built and not shown puts off. Font changes of widgets
// in windows not on the screen: a line edit, group box or text view takes
// them when shown or first drawn, and then looks as one given the font from
// the start; everything else takes them at once.
#include "toolkit/FormTools.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// W counting the font changes it handles.
template <class W>
class Counting : public W {
public:
    using W::W;
    int changes = 0;

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::FontChange)
            ++changes;
        W::changeEvent(e);
    }
};

struct Kind {
    const char* name;
    // Makes the widget with its text in parent, placed at (10, 10).
    std::function<QWidget*(QWidget* parent)> make;
    std::function<int(QWidget*)> changes;
};

void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name;
}

template <class W>
Kind kind(const char* name, std::function<void(W*)> fill)
{
    return {name,
            [fill](QWidget* parent) {
                auto* w = new Counting<W>(parent);
                fill(w);
                // No text cursor nor focus frame in one window and not the other.
                w->setFocusPolicy(Qt::NoFocus);
                w->setGeometry(10, 10, 260, 120);
                return w;
            },
            [](QWidget* w) { return static_cast<Counting<W>*>(w)->changes; }};
}

std::vector<Kind> kinds()
{
    return {kind<QLineEdit>("LineEdit", [](QLineEdit* e) { e->setText(QStringLiteral("-123.45 dBm")); }),
            kind<QGroupBox>("GroupBox", [](QGroupBox* b) { b->setTitle(QStringLiteral("Frequency band")); }),
            kind<QTextEdit>("TextView",
                            [](QTextEdit* t) { t->setPlainText(QStringLiteral("Site 12, sector A\nPIM -118 dBm")); })};
}

QFont bigFont()
{
    return FORM_Font(QStringLiteral("Sans Serif"), 30, true);
}

// What a widget shows and where its contents go.
struct Look {
    QImage image;
    QRect contents;
};

Look look(QWidget* w)
{
    return {w->grab().toImage(), w->contentsRect()};
}

class FontChange : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        FORM_HoldHiddenFontChanges();
        for (QWidget* window : {&subjectWindow, &referenceWindow})
            window->resize(300, 160);
        // The reference has the font from its making on.
        referenceWindow.setFont(bigFont());
        reference = GetParam().make(&referenceWindow);
        subject = GetParam().make(&subjectWindow);
    }

    void expectSameLook()
    {
        const Look a = look(subject), b = look(reference);
        EXPECT_EQ(a.contents, b.contents);
        EXPECT_TRUE(a.image == b.image) << "drawn unlike a widget made with the font";
    }

    QWidget subjectWindow, referenceWindow;
    QWidget* subject = nullptr;
    QWidget* reference = nullptr;
};

TEST_P(FontChange, SetWhileHiddenIsTakenOnShow)
{
    subject->setFont(bigFont());
    EXPECT_EQ(subject->font(), bigFont());
    EXPECT_EQ(GetParam().changes(subject), 0);

    subjectWindow.show();
    referenceWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&subjectWindow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&referenceWindow));
    EXPECT_EQ(GetParam().changes(subject), 1);
    expectSameLook();
    EXPECT_EQ(GetParam().changes(subject), 1);
}

TEST_P(FontChange, NeverShownIsDrawnWithItsFont)
{
    // Through the window, as a form sets one font for all its widgets.
    subjectWindow.setFont(bigFont());
    EXPECT_EQ(GetParam().changes(subject), 0);
    expectSameLook();
    EXPECT_EQ(GetParam().changes(subject), 1);
}

TEST_P(FontChange, SetWhileShownIsTakenAtOnce)
{
    subjectWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&subjectWindow));
    subject->setFont(bigFont());
    EXPECT_EQ(GetParam().changes(subject), 1);
    // Hidden again, a change waits for the next show.
    subjectWindow.hide();
    subject->setFont(QFont());
    subject->setFont(bigFont());
    EXPECT_EQ(GetParam().changes(subject), 1);
    subjectWindow.show();
    EXPECT_EQ(GetParam().changes(subject), 2);
}

INSTANTIATE_TEST_SUITE_P(Widgets, FontChange, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST(FontChangeOfOthers, IsTakenAtOnceSoSizeHintsFollow)
{
    FORM_HoldHiddenFontChanges();
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Return loss"), &window);
    const QSize small = label->sizeHint();
    label->setFont(bigFont());
    EXPECT_GT(label->sizeHint().height(), small.height());
}

}  // namespace
