#include "reportui/ViewReport_Form.h"

#include "platform/FileOps.h"
#include "toolkit/DTextView.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QPushButton>

namespace {
constexpr size_t MaxViewBytes = 16 * 1024 * 1024;
}

ViewReport_Form::ViewReport_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(name && *name ? QString::fromUtf8(name) : QString("ViewReport"));
    setFixedSize(800, 600);
    setAttribute(Qt::WA_DeleteOnClose);
    DText = new DTextView(this, "DText");
    DText->setGeometry(0, 10, 645, 581);
    btn_Exit = FORM_PictureButton(this, "btn_Exit", QRect(650, 505, 145, 86),
                                  PIC_RoundButton(QSize(145, 86), PicSign::LeftArrow, PicColour::Green, "Exit"),
                                  FORM_Font("times", 19, true));
    connect(btn_Exit, &QPushButton::clicked, this, &QWidget::close);
    FORM_BlankCursor(this, true);
}

void ViewReport_Form::show()
{
    std::string text;
    if (platform::readRegularFile(FileName.toStdString(), MaxViewBytes, text) != platform::FILEOP_OK)
        text.clear();
    DText->setHtml(QString::fromUtf8(text.data(), int(text.size())));
    QWidget::show();
}
