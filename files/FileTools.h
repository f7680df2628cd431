// Pieces the file dialogs and screens share: typing a file name on the text
// keyboard, the progress box of a long file operation, the information box,
// the drive folders and the listing of a folder by name and extension.
#pragma once

#include "toolkit/Pictures.h"

#include <QRect>
#include <QString>
#include <QStringList>

class CalInProgress_Form;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// Longest file name a dialog takes; a longer typed text is cut to it.
constexpr int FILES_MaxNameChars = 99;

// The first character of name that a file name cannot hold (outside
// CONST_ValidFileNameChars), or a null QChar when there is none.
QChar FILES_InvalidFileNameChar(const QString& name);

// Shows the shared warning box "File Name Error. File names can't contain
// '<c>'" / "File Name Error".
void FILES_FileNameErrorBox(QChar bad);

// Results of FILES_EnterFileName.
enum FileNameEntry { FILENAME_CANCELLED = 0, FILENAME_TAKEN = 1, FILENAME_REFUSED = -1 };

// Runs the shared text keyboard preloaded with current (with prompt unless it
// is null). A confirmed text is cut to FILES_MaxNameChars; with check, a name
// holding a character a file name cannot hold is refused with
// FILES_FileNameErrorBox. FILENAME_TAKEN puts the text into *name.
int FILES_EnterFileName(const char* prompt, const QString& current, bool check, QString* name);

// The toolkit's information box (object name "Information Box"), run modally.
void FILES_Information(QWidget* parent, const QString& title, const QString& text);

// The modal wait notice of a long file operation: shown and drawn when made,
// hidden and released when it goes.
class FILES_Progress {
public:
    explicit FILES_Progress(const QString& message);
    ~FILES_Progress();
    FILES_Progress(const FILES_Progress&) = delete;
    FILES_Progress& operator=(const FILES_Progress&) = delete;
    // A new message, drawn at once.
    void SetMessage(const QString& message);

private:
    CalInProgress_Form* box_;
};

// Makes a tap anywhere on the button click it (a radio button otherwise
// reacts only on its circle and its word, a small target for a finger).
void FILES_TapAnywhere(QAbstractButton* button);

// The drive choice of the file forms: a group box without title holding a
// label and the exclusive radio buttons "rbtn_USB_Drive" and
// "rbtn_Local_Drive" (chosen), each taking a tap anywhere on it.
struct DriveChoice {
    QGroupBox* group;
    QButtonGroup* buttons;
    QLabel* label;
    QRadioButton* usb;
    QRadioButton* local;
};
DriveChoice FILES_DriveChoice(QWidget* form, const QRect& group, const QString& labelText, const QRect& label,
                              const QRect& usb, const QRect& local);

// A button of the forms' right-hand column: 156 x 86 at x 640, a round sign
// with its caption drawn beside it.
QPushButton* FILES_SideButton(QWidget* form, const char* name, int y, PicSign sign, PicColour colour,
                              const QString& caption);

// True when the USB disk is mounted: the folder "/udisk/" exists.
bool FILES_HaveUSB();

// Plain files of a device folder (no symbolic links, no hidden files) sorted
// by character code, upper case before lower case.
QStringList FILES_ListFolder(const QString& folder);
// The text after the last "." ("" without a dot) and the text before the first.
QString FILES_LastExtension(const QString& fileName);
QString FILES_BaseName(const QString& fileName);
// The base names of the files of a device folder whose last extension is ext.
QStringList FILES_ListByExtension(const QString& folder, const QString& ext);
