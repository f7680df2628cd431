// The test-time dialog (keypad, truncation, Cancel, Default, the hidden mode
// radios) and the PIM-vs-time graph painted into images: colour bar, axis
// pictures by scheme and units, Min/Max texts, right axis by the VSWR units.
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "toolkit/Artwork.h"
#include "toolkit/DGraphColorScheme.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens the keypad of the continuous time, notes what it shows, types or escapes.
QString tapTestTime(PIMvsTimeConfig_Form& d, const char* typed)
{
    // Filled by the handler below through its reference capture. The click returns only once the
    // keypad has closed, so the text is complete when it is handed back.
    QString shown;
    // The answer is arranged before the click, because the click opens the keypad modally and
    // nothing after it runs until the keypad is gone.
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        KeyPad* kp = Gp_NumericKeyPad;
        shown = kp->windowTitle() + "|" + kp->lbl_Prompt->text() + "|" + kp->lbl_Units->text() + "|" +
                kp->lbl_Limits->text() + "|" + kp->lbl_Value->text();
        // A null typed means leave by Esc. Otherwise the text goes straight into the value label
        // without pressing digit keys, and Enter takes it from there.
        if (!typed) {
            clickButton(pad, "btn_Esc");
            return;
        }
        kp->lbl_Value->setText(typed);
        clickButton(pad, "btn_Ent");
    });
    QTest::mouseClick(d.ConTestTime, Qt::LeftButton);
    return shown;
}

class TestTimeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keypad is a global shared by the tests in this process, so one left by an earlier
        // test is used again.
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
    }
    TestRoot root;
};

}  // namespace

// Plays the part of a caller that copies CTestTime only when exec() returns non-zero. Fractions
// are cut off, not rounded: 45.5 becomes 45 and 120.9 becomes 120.
TEST_F(TestTimeDialog, KeypadTruncatesAndCancelKeepsTheCallersValue)
{
    PIMvsTimeConfig_Form d(nullptr, "PIMvsTimeConfig");
    d.CTestTime = 10;
    int callerTime = 10;
    // Two modal windows are nested here: this handler runs while the dialog is open, and
    // tapTestTime opens and closes the keypad on top of it before the dialog's own button is
    // clicked.
    answerModal("PIMvsTimeConfig", [&](QWidget* w) {
        EXPECT_EQ(d.ConTestTime->text(), "10");
        const QString shown = tapTestTime(d, "45.5");
        EXPECT_TRUE(shown.startsWith("Contnuous Test Time|Test Time|sec|")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("2.0 to 240.0")) << shown.toStdString();
        EXPECT_EQ(d.ConTestTime->text(), "45");
        clickButton(w, "btn_Cancle");
    });
    // Cancel makes exec() return 0, so the 45 already shown in the dialog never reaches
    // callerTime.
    if (d.exec() != 0)
        callerTime = d.CTestTime;
    EXPECT_EQ(callerTime, 10);

    // The same dialog object is opened again, so the field is set anew whatever the cancelled
    // entry left in it.
    d.CTestTime = 10;
    answerModal("PIMvsTimeConfig", [&](QWidget* w) {
        tapTestTime(d, "120.9");
        EXPECT_EQ(d.ConTestTime->text(), "120");
        tapTestTime(d, nullptr);  // Esc: the value stays
        EXPECT_EQ(d.ConTestTime->text(), "120");
        clickButton(w, "btn_OK");
    });
    if (d.exec() != 0)
        callerTime = d.CTestTime;
    EXPECT_EQ(callerTime, 120);
}

// The order of the mode steps matters: mode 1 leaves both radios unchecked only while neither has
// been checked yet, so it has to be tried before mode 0.
TEST_F(TestTimeDialog, DefaultAndTheHiddenModeRadios)
{
    PIMvsTimeConfig_Form d(nullptr, "PIMvsTimeConfig");
    EXPECT_FALSE(d.rbtn_Continuous->isChecked());
    EXPECT_FALSE(d.rbtn_Non_Continous->isChecked());
    // Mode 1 at the very first opening changes no radio and stays.
    d.Mode = 1;
    d.UpdateScreen();
    EXPECT_FALSE(d.rbtn_Continuous->isChecked());
    EXPECT_FALSE(d.rbtn_Non_Continous->isChecked());
    EXPECT_EQ(d.Mode, 1);
    // Mode 0 checks the continuous radio; a later mode 1 swaps to the other.
    d.Mode = 0;
    d.UpdateScreen();
    EXPECT_TRUE(d.rbtn_Continuous->isChecked());
    EXPECT_FALSE(d.rbtn_Non_Continous->isChecked());
    d.Mode = 1;
    d.UpdateScreen();
    EXPECT_FALSE(d.rbtn_Continuous->isChecked());
    EXPECT_TRUE(d.rbtn_Non_Continous->isChecked());
    EXPECT_EQ(d.Mode, 1);
    // The groups lie below the dialog's lower edge.
    EXPECT_GE(d.gbox_ContMode->y(), d.height());
    EXPECT_GE(d.gbox_DisContMode->y(), d.height());

    // Every value differs from its default, and Mode is still 1 from above, so the checks after
    // exec() can pass only if Default wrote each field.
    d.CTestTime = 5;
    d.DCTestTime = 7;
    d.DCTestEvery = 3;
    d.DCAvg = 2;
    answerModal("PIMvsTimeConfig", [](QWidget* w) {
        clickButton(w, "btn_Default");
        clickButton(w, "btn_OK");
    });
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(d.Mode, 0);
    EXPECT_EQ(d.CTestTime, 60);
    EXPECT_EQ(d.DCTestTime, 30);
    EXPECT_EQ(d.DCTestEvery, 1);
    EXPECT_EQ(d.DCAvg, 10);
    EXPECT_EQ(d.ConTestTime->text(), "60");
    EXPECT_TRUE(d.rbtn_Continuous->isChecked());
}

// ---- Graph ------------------------------------------------------------------------

namespace {

class GraphPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writes the axis pictures into this test's own root, where pictureAt later reads them for
        // comparison.
        ASSERT_EQ(ART_WriteIconFiles(root.host("/pim/img")), 0);
        receiver.HasFwdRevPower = 1;
        Gp_Receiver = &receiver;
        // The units are a global setting that outlives the test, so they are kept here and put
        // back in TearDown.
        savedUnits = SavedSettings.VSWR_Units;
        SavedSettings.VSWR_Units = 1;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture and must not outlast it.
        Gp_Receiver = nullptr;
        SavedSettings.VSWR_Units = savedUnits;
    }
    QImage render(PIMvsTimeGraph& g, int scheme)
    {
        QImage img;
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // After a failure the image is still returned, possibly null.
        EXPECT_EQ(g.RenderImage(&img, scheme, 0), 0);
        return img;
    }
    static void addPIM(PIMvsTimeGraph& g, double x, double y) { g.PIMTrace->append(new DPoint(x, y)); }

    TestRoot root;
    Receiver receiver;
    int savedUnits = 1;
};

// The graph's own left-axis picture, as painted at x 8, vertically centred.
bool pictureAt(const QImage& img, const char* file)
{
    const QImage pic(QString::fromStdString(std::string(getenv("KIVARO_ROOT")) + file));
    // Without this a missing file would have no rows to compare and would count as a match.
    if (pic.isNull())
        return false;
    // Integer halves: a picture 200 high in an image 500 high starts at row 150.
    const int y0 = (img.height() - pic.height()) / 2;
    // Every third row is compared over its full width, which is enough to tell the pictures apart
    // at less cost.
    for (int y = 0; y < pic.height(); y += 3)
        for (int x = 0; x < pic.width(); ++x)
            if (img.pixel(8 + x, y0 + y) != pic.pixel(x, y))
                return false;
    return true;
}

}  // namespace

TEST_F(GraphPaint, ColourBarBandsFollowTheLimits)
{
    PIMvsTimeGraph g(nullptr, "graph1");
    g.resize(625, 500);
    g.SetYScale(1, -140, -60);
    g.PIMTrace->Limit2 = -97;
    g.PIMTrace->Limit1 = -77;
    const QImage img = render(g, 1);
    const DGraphColorScheme s(1);
    // Read after the render, so the expected rows come from the layout that was painted.
    const QRect grid = g.GraphAria;
    const int h = grid.bottom() - grid.top() + 1;
    // Rows grow downwards, so a level's distance above -140 is subtracted from the bottom. With h
    // = 400, -77 lies 63 * 400 / 80 = 315 rows up and -97 lies 215 up. The row at a limit still
    // has the colour of the band above it.
    const int yFail = int(grid.bottom() - (-77 + 140) * double(h) / 80);
    const int yPass = int(grid.bottom() - (-97 + 140) * double(h) / 80);
    const int x = 32;
    EXPECT_EQ(QColor(img.pixel(x, grid.top() - 10)), s.FailColor);
    EXPECT_EQ(QColor(img.pixel(x, yFail)), s.FailColor);
    EXPECT_EQ(QColor(img.pixel(x, yFail + 1)), s.MarginalColor);
    EXPECT_EQ(QColor(img.pixel(x, yPass)), s.MarginalColor);
    EXPECT_EQ(QColor(img.pixel(x, yPass + 1)), s.PassColor);
    // The bar reaches ten rows past the grid and ends exactly there, as the next check shows.
    EXPECT_EQ(QColor(img.pixel(x, grid.bottom() + 10)), s.PassColor);
    EXPECT_NE(QColor(img.pixel(x, grid.bottom() + 11)), s.PassColor);
    // Yellow covers a quarter of the grid height (to the truncated pixel).
    EXPECT_NEAR(yPass - yFail, h / 4, 1);
}

TEST_F(GraphPaint, AxisPictureBySchemeAndUnits)
{
    PIMvsTimeGraph g(nullptr, "graph1");
    g.resize(625, 500);
    const struct {
        int dBm, scheme;
        const char* file;
    } cases[] = {
        {0, 1, "/pim/img/PIMdBc_1.bmp"},
        {0, 2, "/pim/img/PIMdBc_2.bmp"},
        {1, 1, "/pim/img/PIMdBm_1.bmp"},
        {1, 2, "/pim/img/PIMdBm_2.bmp"},
    };
    // One graph serves all four cases, so units and scheme must take effect at each render, not
    // only at construction.
    for (const auto& c : cases) {
        g.PIMInDBm = c.dBm;
        EXPECT_TRUE(pictureAt(render(g, c.scheme), c.file)) << c.file;
    }
    // A missing picture draws nothing and paints the rest.
    QFile::remove(QString::fromStdString(root.host("/pim/img/PIMdBm_1.bmp")));
    g.PIMInDBm = 1;
    // render() also expects a zero result, so a missing picture must not be reported as an error.
    EXPECT_FALSE(render(g, 1).isNull());
}

TEST_F(GraphPaint, MinMaxTextsOnlyWithMoreThanOnePoint)
{
    PIMvsTimeGraph g(nullptr, "graph1");
    g.resize(625, 500);
    // With limits -97 and -77, the lowest reading -97.3 passes and the highest, -80.4, is
    // marginal, which gives the two texts different colours.
    g.SetPIMUnits(1, -97, -77, 43);
    const DGraphColorScheme s(1);
    const QRect textRow(0, 500 - 22, 625, 16);
    // Collects every colour in the strip at rows 478 to 493, so the check does not depend on where
    // the text stands or on its blended edge pixels.
    auto colours = [&](const QImage& img) {
        QSet<QRgb> seen;
        for (int y = textRow.top(); y <= textRow.bottom(); ++y)
            for (int x = 0; x < 625; ++x)
                seen.insert(img.pixel(x, y));
        return seen;
    };
    addPIM(g, 1.0, -97.3);
    EXPECT_FALSE(colours(render(g, 1)).contains(s.PassColor.rgb()));  // a single point: no text

    addPIM(g, 5.0, -88.0);
    addPIM(g, 12.4, -80.4);
    double minY, minX, maxY, maxX;
    g.PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
    EXPECT_DOUBLE_EQ(maxX, 12.4);
    const QSet<QRgb> seen = colours(render(g, 1));
    EXPECT_TRUE(seen.contains(s.PassColor.rgb()));      // Min in the pass colour
    EXPECT_TRUE(seen.contains(s.MarginalColor.rgb()));  // Max in the marginal colour

    // Two equal highest readings: the earlier one is reported.
    addPIM(g, 20.0, -80.4);
    g.PIMTrace->GetMinMaxYPoint(&minY, &minX, &maxY, &maxX);
    EXPECT_DOUBLE_EQ(maxX, 12.4);
}

TEST_F(GraphPaint, RightAxisByTheVSWRUnitsAtConstruction)
{
    // Set before the graph is built, since the axis is chosen in the constructor.
    SavedSettings.VSWR_Units = 2;
    PIMvsTimeGraph v(nullptr, "graph1");
    EXPECT_EQ(v.Y2Title, "VSWR (:1)");
    EXPECT_DOUBLE_EQ(v.Y2Min, 1.0);
    EXPECT_DOUBLE_EQ(v.Y2Max, 9.0);
    ASSERT_NE(v.RLossTrace, nullptr);
    int emitted = 0;
    // Counts the signal to show that ConfigY2Scale does not ask for a return-loss axis on a VSWR
    // graph.
    QObject::connect(&v, &PIMvsTimeGraph::ConfigRLossAxis, [&] { ++emitted; });
    v.ConfigY2Scale();
    EXPECT_EQ(emitted, 0);

    SavedSettings.VSWR_Units = 1;
    PIMvsTimeGraph r(nullptr, "graph1");
    r.resize(625, 500);
    EXPECT_EQ(r.Y2Title, "Return Loss (dB)");
    // Rendering first gives the graph the layout that the conversions below rely on.
    render(r, 1);
    int low = 0, high = 0;
    r.GraphAria.isValid();
    ASSERT_EQ(r.ConvertYValueToLocation(2, 18.1, &low), 0);
    ASSERT_EQ(r.ConvertYValueToLocation(2, 6.0, &high), 0);
    // A larger row number is further down the image.
    EXPECT_GT(low, high);  // a higher return loss is drawn lower

    // Any other units: the trace is still there.
    SavedSettings.VSWR_Units = 7;
    PIMvsTimeGraph o(nullptr, "graph1");
    ASSERT_NE(o.RLossTrace, nullptr);
}
