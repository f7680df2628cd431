/*
 * Reads image files through the device path mapping, for a plain widget and for a rich-text view.
 * The widget stores only the name and loads the file while painting; the view wraps the name in
 * HTML, and the text document then asks loadResource for the picture.
 */
#include "toolkit/DImage.h"

#include "platform/DevicePath.h"
#include "toolkit/TouchScroll.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

namespace {

QImage readDeviceImage(const QString& file)
{
    return QImage(QString::fromStdString(platform::devicePath(file.toStdString())));
}

}  // namespace

DImage::DImage(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(name);
    // Qt skips the background fill, so paintEvent alone decides which pixels change.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
}

int DImage::SetImage(const QString& file)
{
    ImageFile = file;
    return 0;
}

void DImage::paintEvent(QPaintEvent*)
{
    const QImage image = readDeviceImage(ImageFile);
    if (image.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, image);
}

void DImage::mouseReleaseEvent(QMouseEvent*)
{
    emit clicked();
}

DImageView::DImageView(QWidget* parent, const char* name) : QTextBrowser(parent)
{
    TOUCH_SetupTextView(this, name);
}

void DImageView::SetImage(const QString& file)
{
    printf("DImageView::SetImage(...): Got Image File Name %s\n", qPrintable(file));
    const QString html = "<html><body><img src=" + file + " /></body></html>";
    setText(html);
    printf("DImageView::SetImage(...): Test String %s\n", qPrintable(html));
}

QVariant DImageView::loadResource(int type, const QUrl& name)
{
    // A path without a scheme, such as /a/b.png, counts as relative and is read here; other
    // schemes go to the base class.
    if (type == QTextDocument::ImageResource && (name.isLocalFile() || name.isRelative())) {
        const QImage image = readDeviceImage(name.isLocalFile() ? name.toLocalFile() : name.path());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return QTextBrowser::loadResource(type, name);
}

void DImageView::mouseReleaseEvent(QMouseEvent*)
{
    // The base handler is not called, so a tap never follows a link.
    emit clicked();
}
