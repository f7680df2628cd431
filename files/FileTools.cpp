/*
 * Carries out the small steps that the file forms have in common. A typed name runs from the
 * shared keyboard through the length cut and the character check to the caller's string, which is
 * written only on success. A listing runs from the folder through the extension filter to base
 * names. The boxes and the progress notice work on widgets and run events, so they belong on the
 * GUI thread.
 */
#include "files/FileTools.h"

#include "core/Global.h"
#include "foundation/STR.h"
#include "platform/FileOps.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <cstdio>
#include <cstring>

QChar FILES_InvalidFileNameChar(const QString& name)
{
    // Zero is tested first because strchr would match the string's own terminator. The limit of
    // 127 comes before the narrowing to char: U+0141 would otherwise be looked up as 0x41, 'A'. A
    // zero character is reported as a blank, since a null QChar means that nothing was found.
    for (QChar c : name)
        if (c.unicode() == 0 || c.unicode() > 127 || !std::strchr(CONST_ValidFileNameChars, char(c.unicode())))
            return c.unicode() == 0 ? QChar(' ') : c;
    // An empty name ends here too and so passes the check.
    return QChar();
}

void FILES_FileNameErrorBox(QChar bad)
{
    MSGBOX_Show(MsgBox::Warning, "File Name Error",
                QString("File Name Error. File names can't contain '%1'").arg(bad));
}

int FILES_EnterFileName(const char* prompt, const QString& current, bool check, QString* name)
{
    if (!Gp_TextKeyBoard) {
        puts("FILES_EnterFileName(): no text keyboard");
        return FILENAME_CANCELLED;
    }
    if (prompt)
        Gp_TextKeyBoard->SetPrompt(prompt);
    Gp_TextKeyBoard->SetText(current);
    if (Gp_TextKeyBoard->exec() != 1)
        return FILENAME_CANCELLED;
    // The cut comes before the check: of 120 typed characters only the first 99 are checked, and a
    // bad one at position 110 is dropped without a box.
    const QString typed = Gp_TextKeyBoard->EnteredText.left(FILES_MaxNameChars);
    if (check) {
        const QChar bad = FILES_InvalidFileNameChar(typed);
        if (!bad.isNull()) {
            FILES_FileNameErrorBox(bad);
            return FILENAME_REFUSED;
        }
    }
    *name = typed;
    return FILENAME_TAKEN;
}

void FILES_Information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setObjectName("Information Box");
    // Printed before exec(), which returns only when the box has been closed.
    std::printf("Message box \"%s\": %s\n", title.toUtf8().constData(), text.toUtf8().constData());
    box.exec();
}

FILES_Progress::FILES_Progress(const QString& message)
    : box_(new CalInProgress_Form(nullptr, nullptr, true))
{
    SetMessage(message);
}

FILES_Progress::~FILES_Progress()
{
    box_->hide();
    // Lets the hidden box leave the screen before the caller goes on. The box was made without a
    // parent, so it is deleted here.
    QApplication::processEvents();
    delete box_;
}

void FILES_Progress::SetMessage(const QString& message)
{
    box_->SetMessage(message);
    box_->show();
    // A long operation does not return to the event loop, so the box is drawn from here. Other
    // pending events and timers can run inside this call as well, so the caller's data must be
    // consistent before it.
    QApplication::processEvents();
}

namespace {

// Replaces the button's own mouse handling. Press and double click are swallowed, so the button's
// own hit test never starts, and a release inside the rectangle makes the click. On a button 150
// wide, a release at x 149 counts and one at x 150 does not, so sliding off cancels the tap.
class TapAnywhere : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The cast holds because FILES_TapAnywhere, which installs this filter, takes only a
        // QAbstractButton.
        auto* button = static_cast<QAbstractButton*>(watched);
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            return true;
        if (e->type() == QEvent::MouseButtonRelease) {
            if (button->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
                button->click();
            return true;
        }
        return false;
    }
};

}  // namespace

void FILES_TapAnywhere(QAbstractButton* button)
{
    // The filter is a child of the button and is deleted with it.
    button->installEventFilter(new TapAnywhere(button));
}

DriveChoice FILES_DriveChoice(QWidget* form, const QRect& group, const QString& labelText, const QRect& label,
                              const QRect& usb, const QRect& local)
{
    DriveChoice d;
    d.group = FORM_ExclusiveGroup(form, "btng_ReportDestination", QString(), group, &d.buttons);
    d.label = FORM_Place<QLabel>(d.group, "lbl_SelectDrive", label);
    d.label->setText(labelText);
    d.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d.usb = FORM_RadioButton(d.group, d.buttons, "rbtn_USB_Drive", "USB", usb);
    d.local = FORM_RadioButton(d.group, d.buttons, "rbtn_Local_Drive", "Local Drive", local);
    // Chosen before the caller can connect to the returned buttons, so its handlers do not see
    // this first change.
    d.local->setChecked(true);
    FILES_TapAnywhere(d.usb);
    FILES_TapAnywhere(d.local);
    return d;
}

QPushButton* FILES_SideButton(QWidget* form, const char* name, int y, PicSign sign, PicColour colour,
                              const QString& caption)
{
    return FORM_PictureButton(form, name, QRect(640, y, 156, 86),
                              PIC_RoundButton(QSize(150, 80), sign, colour, caption), FORM_Font("times", 19, true));
}

bool FILES_HaveUSB()
{
    return platform::isDirectory("/udisk/");
}

QStringList FILES_ListFolder(const QString& folder)
{
    QStringList names;
    for (const auto& name : platform::listPlainFiles(folder.toStdString(), "", false))
        names << QString::fromStdString(name);
    return names;
}

QString FILES_LastExtension(const QString& fileName)
{
    // "a.b.txt" gives "txt"; "a." gives an empty text, just like a name without a dot.
    const int dot = fileName.lastIndexOf('.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString FILES_BaseName(const QString& fileName)
{
    return fileName.section('.', 0, 0);
}

// The comparison is case-sensitive and the folder's order is kept. With "txt", the files "a.1.txt"
// and "a.2.txt" both appear as "a", so an entry can stand twice and does not always give back the
// full file name.
QStringList FILES_ListByExtension(const QString& folder, const QString& ext)
{
    QStringList bases;
    for (const QString& name : FILES_ListFolder(folder))
        if (FILES_LastExtension(name) == ext)
            bases << FILES_BaseName(name);
    return bases;
}
