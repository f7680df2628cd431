// Widget makers shared by the generated forms of the distance screens and
// their dialogs.
#pragma once

#include "toolkit/Pictures.h"

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// A flat value button: white text on dark blue (0, 0, 127), no focus.
QPushButton* DFT_ValueButton(QWidget* parent, const char* name, const QRect& place, const QString& text,
                             const QFont& font);
// A left-aligned label.
QLabel* DFT_Label(QWidget* parent, const char* name, const QRect& place, const QString& text, const QFont& font);
// The rectangle from corner (x1, y1) to corner (x2, y2), both inside it.
QRect DFT_Corners(int x1, int y1, int x2, int y2);
// A picture button at place, its caption drawn into a 150 x 80 round-button
// picture.
QPushButton* DFT_PictureButton(QWidget* parent, const char* name, const QRect& place, PicSign sign,
                               PicColour colour, const char* caption, const QFont& font);
// A 156 x 86 picture button in the right-hand column at y, its caption drawn
// into a 150 x 80 round-button picture.
QPushButton* DFT_SideButton(QWidget* parent, const char* name, int y, PicSign sign, PicColour colour,
                            const char* caption, const QFont& font);

// Runs the shared numeric keypad with caption, units text, one range and the
// start value *value (the prompt is left as the last user set it). 1 with
// *value the number entered; 0, *value unchanged, when it was left with Esc
// or there is no keypad.
int DFT_EnterNumber(const QString& caption, const QString& units, double min, double max, double* value);

// Lets pending events through, then the velocity keypad ("Relative
// Propergation Volocity", "% of c", 1 to 100) on *fraction x 100, with
// prompt when one is given (else the prompt the keypad last had). 1 with
// *fraction the percentage entered / 100; 0 with *fraction unchanged.
int DFT_EnterVelocity(double* fraction, const QString& prompt = QString());

// The cable-loss keypad: caption, units "dB", limits 0 to max and the start
// value *value, in dB per 100 metres when metres, else per 100 feet, with
// the prompt that names the loss in that unit ("Loss Per 100 meters" or
// "Loss Per 100 feet"). 1 or 0 as DFT_EnterNumber.
int DFT_EnterLoss(const QString& caption, bool metres, double max, double* value);

// The RF-on picture of a distance screen: type 0 hides it, 3 toggles it,
// any other shows it.
void DFT_SetOnIndicator(QWidget* picture, int type);

// The receive range an older distance screen shows with: the receiver's
// first band while *start is still -1, and 844 to 849 MHz on the "K-850MHz"
// model.
void DFT_ShowingReceiveRange(double* start, double* end);
