// The large coloured reading of a measurement screen: a text of digits and a
// unit symbol ("-97.5 m") painted with the large-digit font in green, yellow
// or red on black. The screen's meter feeds it through setValue; a tap asks
// for a switch between dBm and dBc.
#pragma once

#include <QImage>
#include <QWidget>

class MyLable : public QWidget {
    Q_OBJECT
public:
    explicit MyLable(QWidget* parent = nullptr, const char* name = nullptr);

    // The picture the label shows: 440 x 140, the text centred on black, and
    // the red frame when ShowFrame is set.
    QImage MakeImage() const;

    unsigned char ShowFrame = 0;  // 1: a red frame around the text
    char ReadingText[103];        // at most 102 characters
    int ColourIndex = 0;          // 0 red, 1 yellow, 2 green; others red

public slots:
    // Takes the text (cut to 102 characters) and colour index; repaints.
    void setValue(const char* text, int colour);

signals:
    void signal_ConfigMenuReq(QMouseEvent* e);
    void signal_ToggleUnits();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
