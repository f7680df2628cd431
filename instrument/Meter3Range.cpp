/*
 * Draws a vertical bar meter with green, yellow and red zones between four levels, and marks a dBm
 * reading on it. The reading setters store values and may ask for a paint; paintEvent then works
 * out the scale and the rows, draws, and emits the reading's text and colour code. Unless
 * FixedToDBm is set, the units come from the shared test point, and dBc figures are the dBm ones
 * minus CarrierPower. Releasing the mouse opens a modal dialog whose accepted values go back to
 * the meter, the test point and the buzzer.
 */
#include "instrument/Meter3Range.h"

#include "foundation/Buzzer.h"
#include "foundation/PimTestPoint.h"
#include "core/Global.h"
#include "toolkit/FormTools.h"
#include "instrument/Meter3RangeConfig.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The shared units of the test point: 0 dBc, 1 dBm (0 without a test point).
int sharedUnits()
{
    return Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->Units : 0;
}

void setSharedUnits(int units)
{
    if (Gp_LastPIMTestPoint)
        Gp_LastPIMTestPoint->Units = units;
}

// A pixel row from its exact position, truncated toward zero. Positions far
// off the widget (a reading of NaN or of an absurd level) are bounded first,
// NaN counting as far above, so they stay well-defined integers.
int truncRow(double y)
{
    constexpr double bound = 1e6;
    // The negated comparison also catches NaN, for which y >= -bound is false; a plain y < -bound
    // would let NaN through to the int conversion, which is undefined for it.
    if (!(y >= -bound))
        return int(-bound);
    return int(std::min(y, bound));
}

}  // namespace

Meter3Range::Meter3Range(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    setAttribute(Qt::WA_OpaquePaintEvent);
    FORM_BlankCursor(this, false);
    SetUnits(0, 0);
}

int Meter3Range::SetValue(double reading, int repaint)
{
    Reading = reading;
    NoReadingShown = 0;
    if (repaint)
        update();
    return 0;
}

int Meter3Range::SetReadingAndMinMax(double reading, double min, double max, int repaint)
{
    Reading = reading;
    MinReading = min;
    MaxReading = max;
    // Turns on the min and max markers; SetValue leaves this flag alone, so it moves the reading
    // line without affecting them.
    NoReadings = 0;
    NoReadingShown = 0;
    if (repaint)
        update();
    return 0;
}

void Meter3Range::ShowNoReading(int repaint)
{
    // Reading keeps its old value and is merely hidden until the next setter call clears this
    // flag; the min and max markers depend on NoReadings and stay as they are.
    NoReadingShown = 1;
    if (repaint)
        update();
}

void Meter3Range::SetUnits(int units, int repaint)
{
    // A fixed meter returns before the shared units are written, so it cannot change what other
    // users of the test point show.
    if (FixedToDBm) {
        UnitsText = QStringLiteral("dBm");
        return;
    }
    setSharedUnits(units);
    UnitsText = units == 0 ? QStringLiteral("dBc") : units == 1 ? QStringLiteral("dBm") : QStringLiteral("Error");
    if (repaint)
        this->repaint();
}

void Meter3Range::SetUnitsString(const QString& units, int repaint)
{
    UnitsText = units;
    if (repaint)
        this->repaint();
}

bool Meter3Range::ShowsDBm() const
{
    return FixedToDBm || sharedUnits() == 1;
}

int Meter3Range::ColourOf(double reading) const
{
    // Levels and reading are compared in dBm whatever units are shown, and both limits are
    // inclusive: with pass -97 and fail -77, a reading of -97 gives 2, -77 gives 1 and -76.9 gives
    // 0.
    if (reading <= PassLevel)
        return 2;
    if (reading <= FailLevel)
        return 1;
    return 0;
}

QByteArray Meter3Range::ReadingText() const
{
    const bool dBm = ShowsDBm();
    const double value = dBm ? Reading : Reading - CarrierPower;
    const char* format = dBm ? "%.1f m" : "%.1f c";
    // The first snprintf only measures the text; the second writes it, with one byte more for the
    // terminator that QByteArray keeps room for.
    QByteArray text(std::snprintf(nullptr, 0, format, value), '\0');
    std::snprintf(text.data(), size_t(text.size()) + 1, format, value);
    return text;
}

QString Meter3Range::BoundaryLabel(double level) const
{
    // With a carrier of 43, a level of -97 reads "-97dBm" or "-140dBc"; dBc labels are rounded to
    // whole numbers, dBm ones keep up to six significant digits.
    const QString value = ShowsDBm() ? QString::number(level, 'g', 6) : QString::number(level - CarrierPower, 'f', 0);
    return value + UnitsText;
}

void Meter3Range::ToggleUnits()
{
    const int units = sharedUnits();
    if (units == 0 || units == 1)
        SetUnits(1 - units, 1);
}

int Meter3Range::rowOf(double dBm, double k) const
{
    // k is in pixels per dB and negative for a normal scale, since levels fall as rows grow: from
    // -60 down to -140 over 400 pixels k is -5, which puts -77 at 85 rows below BarTop.
    const double v = ShowsDBm() ? dBm : dBm - CarrierPower;
    return truncRow(BarTop + (v - ScaleTop) * k);
}

void Meter3Range::computeRows()
{
    BarBottom = height() - 20;
    if (ShowsDBm()) {
        ScaleTop = MaxLevel;
        ScaleBottom = MinLevel;
        UnitsText = QStringLiteral("dBm");
    } else {
        ScaleTop = MaxLevel - CarrierPower;
        ScaleBottom = MinLevel - CarrierPower;
        UnitsText = QStringLiteral("dBc");
    }
    // With no scale left (the min level raised up to the max level) every
    // level lies on the top of the bar.
    const double span = ScaleBottom - ScaleTop;
    const double k = span != 0 ? (BarBottom - BarTop) / span : 0.0;
    MaxY = rowOf(MaxLevel, k);
    FailY = rowOf(FailLevel, k);
    PassY = rowOf(PassLevel, k);
    MinY = rowOf(MinLevel, k);
    // Keeps an off-scale reading visible just beyond the bar's end. std::clamp needs its lower
    // bound not above the upper one, so the widget must be at least 20 pixels high.
    const auto clampRow = [this](int y) { return std::clamp(y, 5, BarBottom + 5); };
    ReadingY = clampRow(rowOf(Reading, k));
    MinReadingY = clampRow(rowOf(MinReading, k));
    MaxReadingY = clampRow(rowOf(MaxReading, k));
}

void Meter3Range::drawMeter(QPainter& p) const
{
    p.fillRect(rect(), QColor(233, 233, 233));

    const int barWidth = BarRight - BarLeft;
    const auto zone = [&](int nearY, int farY, const QColor& colour) {
        // The minimum and the absolute difference give a valid rectangle even when two levels are
        // in reverse order.
        p.fillRect(BarLeft, std::min(nearY, farY), barWidth, std::abs(farY - nearY), colour);
    };
    zone(PassY, MinY, QColor(0, 255, 0));
    zone(FailY, PassY, QColor(255, 255, 0));
    zone(MaxY, FailY, QColor(255, 0, 0));

    p.setFont(FORM_Font(QStringLiteral("times"), 16, true));
    p.setPen(Qt::black);
    const double levels[4] = {MaxLevel, FailLevel, PassLevel, MinLevel};
    const int rows[4] = {MaxY, FailY, PassY, MinY};
    for (int i = 0; i < 4; ++i) {
        p.fillRect(BarLeft - 20, rows[i], 18, 1, Qt::black);
        p.drawText(QRect(0, rows[i] - 8, 75, 16), Qt::AlignRight | Qt::AlignVCenter, BoundaryLabel(levels[i]));
    }

    if (!NoReadingShown)
        p.fillRect(BarLeft - 10, ReadingY - 1, barWidth, 3, Qt::black);

    // The max triangle rises above its line and the min triangle hangs below its own, so the two
    // can be told apart even when both readings share a row.
    if (!NoReadings) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.fillRect(BarRight - 10, MaxReadingY - 1, 25, 3, Qt::black);
        p.drawPolygon(QPolygon({QPoint(BarRight - 10, MaxReadingY - 1), QPoint(BarRight + 7, MaxReadingY - 1),
                                QPoint(BarRight + 7, MaxReadingY - 11)}));
        p.fillRect(BarRight - 10, MinReadingY - 1, 25, 3, Qt::black);
        p.drawPolygon(QPolygon({QPoint(BarRight - 10, MinReadingY + 1), QPoint(BarRight + 7, MinReadingY + 1),
                                QPoint(BarRight + 7, MinReadingY + 11)}));
    }
}

void Meter3Range::paintEvent(QPaintEvent*)
{
    // Done on every paint because the height, the levels or the shared units may have changed
    // since the last one; drawMeter is const and relies on these rows.
    computeRows();
    {
        // The whole widget is drawn; the toolkit's own back buffer keeps it
        // from flickering.
        QPainter p(this);
        drawMeter(p);
    }
    // The signals go out after the painter's scope has closed, so connected slots do not run while
    // this widget is being painted.
    if (NoReadingShown) {
        emit signal_SetTextValue("", -1);
        return;
    }
    const QByteArray text = ReadingText();
    emit signal_SetTextValue(text.constData(), ColourOf(Reading));
}

void Meter3Range::mousePressEvent(QMouseEvent*) {}

void Meter3Range::mouseReleaseEvent(QMouseEvent* e)
{
    btn_ConfigMenuReqest(e);
}

void Meter3Range::btn_ResetMaxClicked() {}

void Meter3Range::btn_ConfigMenuReqest(QMouseEvent*)
{
    Meter3RangeConfig dialog(nullptr, nullptr, true);
    dialog.MaxLevel = MaxLevel;
    dialog.FailLevel = FailLevel;
    dialog.PassLevel = PassLevel;
    dialog.MinLevel = MinLevel;
    // A fixed meter passes -1 in place of the shared units, and the units are not taken back from
    // the dialog in that case.
    dialog.UnitsMode = FixedToDBm ? -1 : sharedUnits();
    dialog.DefaultMax = -60;
    dialog.DefaultFail = -77;
    dialog.DefaultPass = -97;
    dialog.DefaultMin = -140;
    dialog.DefaultUnits = 0;
    // The dialog gets whole dBm, so 43.06 becomes 43; the meter's own CarrierPower is not read
    // back and keeps its fraction.
    dialog.CarrierPower = int(CarrierPower);
    dialog.BuzzerFlag = Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->BuzzerOn : 0;
    dialog.FixedNoiseFloor = FixedNoiseFloor;
    dialog.Update();
    // Any result but 1 leaves the levels, units, limits and buzzer untouched.
    if (dialog.exec() != 1)
        return;

    MaxLevel = dialog.MaxLevel;
    FailLevel = dialog.FailLevel;
    PassLevel = dialog.PassLevel;
    MinLevel = dialog.MinLevel;
    if (!FixedToDBm)
        SetUnits(dialog.UnitsMode, 0);  // also the shared units
    if (Gp_LastPIMTestPoint) {
        Gp_LastPIMTestPoint->BuzzerOn = dialog.BuzzerFlag;
        Gp_LastPIMTestPoint->SetLimits(PassLevel, FailLevel);
    }
    if (Gp_Buzzer)
        Gp_Buzzer->Mute = !dialog.BuzzerFlag;
    // On a visible meter this paints at once, so the text and colour for the new limits are
    // emitted before the two signals below. signal_ToggleUnits follows every accepted dialog, even
    // when the units stay the same.
    repaint();
    emit signal_SetYAxis(MinLevel, PassLevel, FailLevel, MaxLevel);
    emit signal_ToggleUnits();
}
