// Two ways of showing an image file. DImage paints the file unscaled at its
// top-left corner, reading it afresh at every paint; DImageView shows it in a
// rich-text view. A tap (release) emits clicked().
#pragma once

#include <QString>
#include <QTextBrowser>
#include <QWidget>

class DImage : public QWidget {
    Q_OBJECT
public:
    explicit DImage(QWidget* parent = nullptr, const char* name = nullptr);

    // Stores the device path of the image; the caller repaints. Returns 0.
    int SetImage(const QString& file);

    QString ImageFile;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class DImageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit DImageView(QWidget* parent = nullptr, const char* name = nullptr);

    void SetImage(const QString& file);

signals:
    void clicked();

protected:
    // Images named in the text are device paths.
    QVariant loadResource(int type, const QUrl& name) override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* e) override;
};
