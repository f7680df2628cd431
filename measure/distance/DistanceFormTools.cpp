/*
 * Builds the buttons and labels of the distance screens and reads numbers from the operator
 * through the shared keypad. The entry functions return 1 when a number was taken and 0 otherwise,
 * and they write to the caller's value only on 1. The loss and velocity entries set their own
 * prompt first and then go through DFT_EnterNumber.
 */
#include "measure/distance/DistanceFormTools.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "instrument/Hardware.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <cmath>

// Both corners belong to the rectangle: (10, 20) to (109, 59) is 100 wide and 40 high.
QRect DFT_Corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QPushButton* DFT_PictureButton(QWidget* parent, const char* name, const QRect& place, PicSign sign,
                               PicColour colour, const char* caption, const QFont& font)
{
    return FORM_PictureButton(parent, name, place,
                              PIC_RoundButton(QSize(150, 80), sign, colour, QString::fromLatin1(caption)), font);
}

QPushButton* DFT_ValueButton(QWidget* parent, const char* name, const QRect& place, const QString& text,
                             const QFont& font)
{
    auto* b = FORM_Place<QPushButton>(parent, name, place);
    b->setText(text);
    b->setFont(font);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, QColor(0, 0, 127));
    pal.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(pal);
    // A flat button draws no panel of its own, so the palette's blue shows only because the
    // background is filled.
    b->setAutoFillBackground(true);
    return b;
}

QLabel* DFT_Label(QWidget* parent, const char* name, const QRect& place, const QString& text, const QFont& font)
{
    auto* l = FORM_Place<QLabel>(parent, name, place);
    l->setText(text);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QPushButton* DFT_SideButton(QWidget* parent, const char* name, int y, PicSign sign, PicColour colour,
                            const char* caption, const QFont& font)
{
    return FORM_PictureButton(parent, name, QRect(640, y, 156, 86),
                              PIC_RoundButton(QSize(150, 80), sign, colour, QString::fromLatin1(caption)), font);
}

int DFT_EnterNumber(const QString& caption, const QString& units, double min, double max, double* value)
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return 0;
    pad->setCap(caption);
    pad->setUnits(units);
    pad->SetLimits(min, max);
    pad->setValue(*value);
    if (pad->exec() != 1)
        return 0;
    const double entered = pad->getValue();
    // Infinity or NaN counts as no entry, so it cannot reach the caller's value.
    if (!std::isfinite(entered))
        return 0;
    *value = entered;
    return 1;
}

int DFT_EnterLoss(const QString& caption, bool metres, double max, double* value)
{
    if (Gp_NumericKeyPad)
        Gp_NumericKeyPad->SetPrompt(metres ? "Loss Per 100 meters" : "Loss Per 100 feet");
    return DFT_EnterNumber(caption, "dB", 0.0, max, value);
}

// Type 0 hides the picture, 3 flips it on each call, so that repeated calls make it blink, and any
// other type shows it.
void DFT_SetOnIndicator(QWidget* picture, int type)
{
    if (type == 0)
        picture->hide();
    else if (type == 3)
        picture->setVisible(!picture->isVisible());
    else
        picture->show();
}

void DFT_ShowingReceiveRange(double* start, double* end)
{
    // A start of exactly -1 marks a range not yet chosen, which takes the limits of the receiver's
    // first band.
    if (*start == -1.0 && Gp_Receiver) {
        *start = Gp_Receiver->BandMinFreq[0];
        *end = Gp_Receiver->BandMaxFreq[0];
    }
    // For this model the fixed range replaces whatever the caller passed, even a range already
    // chosen.
    if (Gp_Hardware && Gp_Hardware->Model == "K-850MHz") {
        *start = 844.0;
        *end = 849.0;
    }
}

int DFT_EnterVelocity(double* fraction, const QString& prompt)
{
    if (!prompt.isEmpty() && Gp_NumericKeyPad)
        Gp_NumericKeyPad->SetPrompt(prompt);
    // The keypad works in percent on a local copy: 0.88 is offered as 88, and an entry of 85 is
    // stored as 0.85.
    double percent = *fraction * 100.0;
    if (DFT_EnterNumber("Relative Propergation Volocity", "% of c", 1.0, 100.0, &percent) != 1)
        return 0;
    *fraction = percent / 100.0;
    return 1;
}
