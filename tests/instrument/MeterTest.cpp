// The three-range PIM meter: rows, colour index, texts and labels in dBm and
// dBc, the shared units, the markers, and the set-up dialog exchange.
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "foundation/Buzzer.h"
#include "foundation/PimTestPoint.h"
#include "core/Global.h"
#include "toolkit/KeyPad.h"
#include "instrument/Meter3Range.h"
#include "instrument/Meter3RangeConfig.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

class Meter : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gp_LastPIMTestPoint = &testPoint;
        testPoint.BuzzerOn = 1;
        testPoint.PassIMLevel = -97;
        testPoint.MargIMLevel = -77;
        meter = std::make_unique<Meter3Range>();
        meter->resize(160, 555);  // as the screens place it: BarBottom 535
        // The text lives only while the signal is sent: keep a copy.
        QObject::connect(meter.get(), &Meter3Range::signal_SetTextValue, [this](const char* t, int c) {
            text = t;
            colour = c;
            ++sent;
        });
    }
    void TearDown() override
    {
        meter.reset();
        Gp_LastPIMTestPoint = nullptr;
    }

    // Paints the meter as the screen would; returns the picture and leaves
    // the reading text and colour it sent in text and colour.
    QImage paint()
    {
        const int before = sent;
        const QImage image = meter->grab().toImage();
        EXPECT_EQ(sent, before + 1);
        return image;
    }

    PimTestPoint testPoint;
    std::unique_ptr<Meter3Range> meter;
    std::string text;
    int colour = -1;
    int sent = 0;
};

}  // namespace

TEST_F(Meter, NewMeterShowsDBcAndWritesTheSharedUnits)
{
    testPoint.Units = 1;
    Meter3Range fresh;
    EXPECT_EQ(testPoint.Units, 0);
    EXPECT_EQ(fresh.UnitsText, "dBc");
    EXPECT_EQ(fresh.NoReadings, 1);
    EXPECT_EQ(fresh.BarBottom, 460);
    EXPECT_EQ(fresh.MaxLevel, -60);
    EXPECT_EQ(fresh.MinLevel, -140);
}

TEST_F(Meter, RowsOfReadingsAndBoundaries)
{
    struct Case {
        int height;
        double max, fail, pass, min;
        double reading;
        int readingY, maxY, failY, passY, minY;
    };
    const Case cases[] = {
        // Defaults on a 555-pixel meter: 515 rows for 80 dB, 6.4375 rows/dB.
        {555, -60, -77, -97, -140, -60, 20, 20, 129, 258, 535},
        {555, -60, -77, -97, -140, -140, 535, 20, 129, 258, 535},
        {555, -60, -77, -97, -140, -150, 540, 20, 129, 258, 535},  // clamped to BarBottom + 5
        {555, -60, -77, -97, -140, -50, 5, 20, 129, 258, 535},     // clamped to 5
        {555, -60, -77, -97, -140, -97.5, 261, 20, 129, 258, 535},
        // 420 pixels: 380 rows for 50 dB.
        {420, -70, -80, -100, -120, -95, 210, 20, 96, 248, 400},
        // Limits out of order are drawn where they fall, unclamped.
        {420, -70, -130, -60, -120, -121, 405, 20, 476, -56, 400},
        // No scale left: every level on the top of the bar.
        {555, -90, -90, -90, -90, -100, 20, 20, 20, 20, 20},
    };
    for (int units : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "units " << units << " reading " << c.reading << " height " << c.height);
            meter->SetUnits(units, 0);
            meter->CarrierPower = 43;  // dBc subtracts it from every level alike
            meter->resize(160, c.height);
            meter->MaxLevel = c.max;
            meter->FailLevel = c.fail;
            meter->PassLevel = c.pass;
            meter->MinLevel = c.min;
            meter->SetValue(c.reading, 0);
            paint();
            EXPECT_EQ(meter->BarBottom, c.height - 20);
            EXPECT_EQ(meter->ReadingY, c.readingY);
            EXPECT_EQ(meter->MaxY, c.maxY);
            EXPECT_EQ(meter->FailY, c.failY);
            EXPECT_EQ(meter->PassY, c.passY);
            EXPECT_EQ(meter->MinY, c.minY);
        }
    }
}

TEST_F(Meter, ColourIsJudgedInDBmAtTheBoundaries)
{
    const std::pair<double, int> cases[] = {
        {-97, 2}, {-97.1, 2}, {-96.9, 1}, {-77, 1}, {-76.9, 0}, {-20, 0}, {-200, 2}, {NAN, 0}};
    for (int units : {0, 1}) {
        meter->SetUnits(units, 0);
        meter->CarrierPower = 43;
        for (const auto& [reading, expected] : cases) {
            SCOPED_TRACE(testing::Message() << "units " << units << " reading " << reading);
            meter->SetValue(reading, 0);
            paint();
            EXPECT_EQ(colour, expected);
        }
    }
}

TEST_F(Meter, ReadingTextsAndLabelsInDBmAndDBc)
{
    meter->CarrierPower = 43;
    meter->SetValue(-97.5, 0);

    meter->SetUnits(0, 0);
    paint();
    EXPECT_EQ(text, "-140.5 c");
    EXPECT_EQ(colour, 2);
    EXPECT_EQ(meter->BoundaryLabel(meter->MaxLevel), "-103dBc");
    EXPECT_EQ(meter->BoundaryLabel(meter->FailLevel), "-120dBc");
    EXPECT_EQ(meter->BoundaryLabel(meter->PassLevel), "-140dBc");
    EXPECT_EQ(meter->BoundaryLabel(meter->MinLevel), "-183dBc");
    EXPECT_EQ(meter->BoundaryLabel(-77.5), "-121dBc");  // whole dB in dBc

    meter->SetUnits(1, 0);
    paint();
    EXPECT_EQ(text, "-97.5 m");
    EXPECT_EQ(meter->BoundaryLabel(-60), "-60dBm");
    EXPECT_EQ(meter->BoundaryLabel(-77.5), "-77.5dBm");

    // A reading the screen could not make sense of still gives a text.
    meter->SetValue(NAN, 0);
    paint();
    EXPECT_TRUE(text == "nan m" || text == "-nan m") << text;
    EXPECT_EQ(meter->ReadingY, 5);
}

TEST_F(Meter, SharedUnitsAndTheFixedMeter)
{
    meter->SetUnits(1, 0);
    EXPECT_EQ(testPoint.Units, 1);
    EXPECT_EQ(meter->UnitsText, "dBm");
    meter->ToggleUnits();
    EXPECT_EQ(testPoint.Units, 0);
    EXPECT_EQ(meter->UnitsText, "dBc");

    // Another value is kept, reported as "Error" and painted as dBc.
    meter->SetUnits(7, 0);
    EXPECT_EQ(testPoint.Units, 7);
    EXPECT_EQ(meter->UnitsText, "Error");
    meter->ToggleUnits();
    EXPECT_EQ(testPoint.Units, 7);
    meter->CarrierPower = 40;
    meter->SetValue(-100, 0);
    paint();
    EXPECT_EQ(meter->UnitsText, "dBc");
    EXPECT_EQ(text, "-140.0 c");

    // A change on one meter shows on another at its next repaint.
    testPoint.Units = 1;
    paint();
    EXPECT_EQ(text, "-100.0 m");

    // Fixed to dBm: the shared units are neither shown nor written.
    testPoint.Units = 0;
    meter->FixedToDBm = 1;
    meter->SetUnits(0, 0);
    EXPECT_EQ(testPoint.Units, 0);
    EXPECT_EQ(meter->UnitsText, "dBm");
    paint();
    EXPECT_EQ(text, "-100.0 m");
    EXPECT_EQ(meter->BoundaryLabel(-60), "-60dBm");
    const int readingY = meter->ReadingY;
    meter->CarrierPower = 10;
    paint();
    EXPECT_EQ(meter->ReadingY, readingY);
}

TEST_F(Meter, ZonesLineAndMarkers)
{
    meter->SetUnits(1, 0);
    meter->SetValue(-110, 0);
    QImage image = paint();
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    EXPECT_EQ(at(120, 60), QColor(255, 0, 0));      // between -60 (20) and -77 (129)
    EXPECT_EQ(at(120, 200), QColor(255, 255, 0));   // to -97 (258)
    EXPECT_EQ(at(120, 400), QColor(0, 255, 0));     // to -140 (535)
    EXPECT_EQ(at(120, 545), QColor(233, 233, 233)); // below the bar
    EXPECT_EQ(at(85, 129), QColor(Qt::black));      // tick of the fail boundary
    const int readingY = meter->ReadingY;           // 20 + 50 * 6.4375
    EXPECT_EQ(readingY, 341);
    for (int y : {readingY - 1, readingY, readingY + 1}) {
        EXPECT_EQ(at(90, y), QColor(Qt::black));
        EXPECT_EQ(at(129, y), QColor(Qt::black));
    }
    EXPECT_EQ(at(130, readingY), QColor(0, 255, 0));

    // No markers before the first reading with min and max.
    EXPECT_EQ(at(145, 400), QColor(233, 233, 233));
    meter->SetReadingAndMinMax(-110, -120, -70, 0);
    image = paint();
    EXPECT_EQ(meter->NoReadings, 0);
    const int minY = meter->MinReadingY, maxY = meter->MaxReadingY;
    EXPECT_EQ(minY, 406);
    EXPECT_EQ(maxY, 84);
    EXPECT_EQ(at(150, maxY), QColor(Qt::black));      // bar to BarRight + 15
    EXPECT_EQ(at(146, maxY - 8), QColor(Qt::black));  // triangle above the max
    EXPECT_EQ(at(146, maxY + 8), QColor(233, 233, 233));
    EXPECT_EQ(at(146, minY + 8), QColor(Qt::black));  // and below the min
    EXPECT_EQ(at(146, minY - 8), QColor(233, 233, 233));
}

// The set-up dialog opened by a tap on the meter; its own workings are in
// MeterConfigTest.cpp.
class MeterSetUp : public Meter {
protected:
    void SetUp() override
    {
        Meter::SetUp();
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        buzzer->Mute = true;
        Gp_Buzzer = buzzer.get();
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        meter->CarrierPower = 43.7;
        meter->SetUnits(1, 0);
    }
    void TearDown() override
    {
        Gp_Buzzer = nullptr;
        buzzer.reset();
        Meter::TearDown();
    }

    TestRoot root;
    std::unique_ptr<Buzzer> buzzer;
};

TEST_F(MeterSetUp, AcceptedDialogChangesMeterAndTestPoint)
{
    QSignalSpy axes(meter.get(), &Meter3Range::signal_SetYAxis);
    QSignalSpy toggles(meter.get(), &Meter3Range::signal_ToggleUnits);
    int carrier = 0, units = -2;
    answerModal("frm_ConfigMeter", [&](QWidget* w) {
        auto* d = static_cast<Meter3RangeConfig*>(w);
        carrier = d->CarrierPower;
        units = d->UnitsMode;
        answerModal("dlg_EnterNumber", [](QWidget* pad) {
            Gp_NumericKeyPad->lbl_Value->setText("-88");
            clickButton(pad, "btn_Ent");
        });
        clickButton(d, "btn_GY_Boundary");
        d->rbtn_dBc->click();
        d->rbtn_BuzzerOff->click();
        clickButton(d, "btn_OK");
    });
    QTest::mouseClick(meter.get(), Qt::LeftButton);

    EXPECT_EQ(carrier, 43);  // whole dB
    EXPECT_EQ(units, 1);
    EXPECT_EQ(meter->PassLevel, -88);
    EXPECT_EQ(testPoint.PassIMLevel, -88);
    EXPECT_EQ(testPoint.MargIMLevel, -77);
    EXPECT_EQ(testPoint.Units, 0);
    EXPECT_EQ(meter->UnitsText, "dBc");
    EXPECT_EQ(testPoint.BuzzerOn, 0);
    EXPECT_TRUE(buzzer->Mute);
    // Opening with the buzzer on sounded the test beep once; switching it
    // off stopped the tone (before or after the beep's own end).
    const std::string pwm = root.read("/dev/pwm");
    EXPECT_TRUE(pwm == "1 2000\n0\n" || pwm == "1 2000\n0\n0\n") << pwm;
    ASSERT_EQ(axes.count(), 1);
    EXPECT_EQ(axes.at(0), (QList<QVariant>{-140.0, -88.0, -77.0, -60.0}));
    EXPECT_EQ(toggles.count(), 1);
}

TEST_F(MeterSetUp, CancelledDialogChangesNothingButTheBeep)
{
    testPoint.BuzzerOn = 1;
    QSignalSpy axes(meter.get(), &Meter3Range::signal_SetYAxis);
    answerModal("frm_ConfigMeter", [](QWidget* w) {
        auto* d = static_cast<Meter3RangeConfig*>(w);
        answerModal("dlg_EnterNumber", [](QWidget* pad) {
            Gp_NumericKeyPad->lbl_Value->setText("-65");
            clickButton(pad, "btn_Ent");
        });
        clickButton(d, "btn_R_Boundary");
        d->rbtn_dBc->click();
        d->rbtn_BuzzerOff->click();
        clickButton(d, "btn_Cancle");
    });
    QTest::mouseClick(meter.get(), Qt::LeftButton);

    EXPECT_EQ(meter->MaxLevel, -60);
    EXPECT_EQ(testPoint.Units, 1);
    EXPECT_EQ(testPoint.BuzzerOn, 1);
    EXPECT_EQ(testPoint.PassIMLevel, -97);
    EXPECT_FALSE(buzzer->Mute);  // the test beep unmuted it
    EXPECT_EQ(axes.count(), 0);
}

TEST_F(MeterSetUp, FixedMeterHandsOverDBmAndKeepsTheSharedUnits)
{
    meter->FixedToDBm = 1;
    meter->FixedNoiseFloor = 1;
    testPoint.Units = 0;
    int units = 0;
    unsigned char lock = 0;
    answerModal("frm_ConfigMeter", [&](QWidget* w) {
        auto* d = static_cast<Meter3RangeConfig*>(w);
        units = d->UnitsMode;
        lock = d->FixedNoiseFloor;
        clickButton(d, "btn_OK");
    });
    QTest::mouseClick(meter.get(), Qt::LeftButton);
    EXPECT_EQ(units, -1);
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(testPoint.Units, 0);
    EXPECT_EQ(meter->UnitsText, "dBm");
}
