#include "toolkit/MessageBoxes.h"

#include "core/Global.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"
#include "toolkit/frm_MessageOK.h"
#include "toolkit/frm_WarningBox.h"
#include "toolkit/frm_WarningOK.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

QDialog* sharedBox(MsgBox which)
{
    switch (which) {
    case MsgBox::Question: return Gp_WarningBox;
    case MsgBox::Warning: return Gp_WarningOK;
    case MsgBox::Message: return Gp_MessageOK_Form;
    }
    return nullptr;
}

// The shared box which with its caption and text set; nullptr, with a trace
// line, when it has not been created.
QDialog* preparedBox(MsgBox which, const QString& caption, const QString& text)
{
    QDialog* box = sharedBox(which);
    if (!box) {
        printf("MSGBOX_Show(): no box for \"%s\": %s\n", qPrintable(caption), qPrintable(text));
        return nullptr;
    }
    box->findChild<QLabel*>("lbl_Message")->setText(text);
    box->setWindowTitle(caption);
    return box;
}

int runBox(MsgBox which, const QString& caption, const QString& text)
{
    QDialog* box = preparedBox(which, caption, text);
    return box ? box->exec() : MSGBOX_NO_BOX;
}

// Boxes asked for by other threads (or asked for while open), waiting on the
// GUI thread. Only the GUI thread touches this queue.
struct Pending {
    MsgBox which;
    QString caption;
    QString text;
    std::function<void(int)> answered;  // set: shown without waiting in it
    bool traced;                        // its trace line was printed when asked for
    int handle = 0;                     // MSGBOX_Ask's handle
};
std::deque<Pending> g_pending;
bool g_draining = false;
bool g_retryScheduled = false;

void drainPending();

// Set on a box whose trace line was printed when it was asked for.
const char* const kTraced = "kivaroTraced";

// Set on a box shown by MSGBOX_Ask until it is answered: its text is the
// asker's, and a later box waits its turn rather than take its place.
const char* const kAsked = "kivaroAsked";
// The handle of the MSGBOX_Ask request a box shows (0: none).
const char* const kHandle = "kivaroAskHandle";
int g_lastHandle = 0;
int g_withdrawn = 0;  // the handle of the box being closed unanswered

// Shows the box of p and returns at once; p.answered follows its answer.
void askBox(const Pending& p)
{
    QDialog* box = preparedBox(p.which, p.caption, p.text);
    if (!box) {
        if (p.answered)
            p.answered(MSGBOX_NO_BOX);
        return;
    }
    box->setProperty(kAsked, true);
    box->setProperty(kHandle, p.handle);
    QObject::connect(
        box, &QDialog::finished, box,
        [box, answered = p.answered, handle = p.handle](int result) {
            box->setProperty(kAsked, false);
            box->setProperty(kHandle, 0);
            if (answered && !(handle != 0 && handle == g_withdrawn))
                answered(result);
            // The boxes that waited for this one come next, in their turn.
            if (!g_pending.empty())
                QTimer::singleShot(0, qApp, [] { drainPending(); });
        },
        Qt::SingleShotConnection);
    box->show();
}


void drainPending()
{
    if (g_draining)
        return;  // the loop below is running further up this stack
    g_draining = true;
    while (!g_pending.empty()) {
        QDialog* box = sharedBox(g_pending.front().which);
        if (box && box->isVisible()) {
            // The GUI thread has this box open itself: try again shortly.
            if (!g_retryScheduled) {
                g_retryScheduled = true;
                QTimer::singleShot(100, qApp, [] {
                    g_retryScheduled = false;
                    drainPending();
                });
            }
            break;
        }
        Pending p = g_pending.front();
        g_pending.pop_front();
        if (p.answered) {
            askBox(p);
        } else {
            if (p.traced)
                box->setProperty(kTraced, true);
            runBox(p.which, p.caption, p.text);
        }
    }
    g_draining = false;
}


void printTrace(const QString& caption, QString text)
{
    text.replace('\n', "\\n");
    printf("MessageBox \"%s\": %s\n", qPrintable(caption), qPrintable(text));
}

// Prints the trace line of a box being shown.
class BoxWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Show && !e->spontaneous()) {
            auto* box = static_cast<QWidget*>(obj);
            if (box->property(kTraced).toBool()) {
                box->setProperty(kTraced, false);
                return false;
            }
            auto* label = box->findChild<QLabel*>("lbl_Message");
            printTrace(box->windowTitle(), label ? label->text() : QString());
        }
        return false;
    }
};

// Keeps the box that holds the input in front: a window that comes up while
// a modal box is open (a screen a remote command opens, a screen's own timer)
// goes under the box, which stays the active window until it is answered.
// A window shows before the window system maps it, so the box is raised once
// the window is up.
class ModalKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if ((e->type() != QEvent::Show && e->type() != QEvent::WindowActivate) || !obj->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(obj);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || w->isModal() || type == Qt::Popup || type == Qt::ToolTip)
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == w || modal->isAncestorOf(w))
            return false;
        QPointer<QWidget> box(modal);
        QTimer::singleShot(0, modal, [box] {
            if (box && box->isVisible() && box == QApplication::activeModalWidget()) {
                box->raise();
                box->activateWindow();
            }
        });
        return false;
    }
};

}  // namespace

void MSGBOX_KeepModalBoxesInFront()
{
    static ModalKeeper* keeper = nullptr;
    if (!keeper && qApp) {
        keeper = new ModalKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
}

void MSGBOX_CreateSharedBoxes()
{
    MSGBOX_KeepModalBoxesInFront();
    if (!Gp_WarningBox)
        Gp_WarningBox = new frm_WarningBox(nullptr, "Warning Box", true);
    if (!Gp_MessageOK_Form)
        Gp_MessageOK_Form = new frm_MessageOK(nullptr, "Message OK", true);
    if (!Gp_WarningOK)
        Gp_WarningOK = new frm_WarningOK(nullptr, "Warining OK", true);
}

int MSGBOX_Show(MsgBox which, const QString& caption, const QString& text)
{
    if (QThread::currentThread() == qApp->thread()) {
        QDialog* box = sharedBox(which);
        if (!box || !box->isVisible())
            return runBox(which, caption, text);
        // The box is open further up this stack: running it again would
        // overwrite its text and start a second exec() that Qt refuses.
        g_pending.push_back(Pending{which, caption, text, {}, false});
        drainPending();
        return MSGBOX_POSTED;
    }
    QMetaObject::invokeMethod(
        qApp,
        [p = Pending{which, caption, text, {}, false}] {
            g_pending.push_back(p);
            drainPending();
        },
        Qt::QueuedConnection);
    return MSGBOX_POSTED;
}

int MSGBOX_Ask(MsgBox which, const QString& caption, const QString& text, std::function<void(int)> answered)
{
    Pending p{which, caption, text, std::move(answered), false, ++g_lastHandle};
    const int handle = p.handle;
    QDialog* box = sharedBox(which);
    const bool waiting =
        std::any_of(g_pending.begin(), g_pending.end(), [which](const Pending& q) { return q.which == which; });
    if (!box || (!box->isVisible() && !waiting)) {
        askBox(p);
        return handle;
    }
    g_pending.push_back(std::move(p));
    drainPending();
    return handle;
}

void MSGBOX_Withdraw(int handle)
{
    if (handle == 0)
        return;
    const auto queued = std::find_if(g_pending.begin(), g_pending.end(),
                                     [handle](const Pending& q) { return q.handle == handle; });
    if (queued != g_pending.end()) {
        g_pending.erase(queued);
        return;
    }
    for (MsgBox which : {MsgBox::Question, MsgBox::Warning, MsgBox::Message}) {
        QDialog* box = sharedBox(which);
        if (box && box->isVisible() && box->property(kHandle).toInt() == handle) {
            g_withdrawn = handle;
            box->reject();
            g_withdrawn = 0;
            return;
        }
    }
}

int MSGBOX_ShowNoWait(MsgBox which, const QString& caption, const QString& text)
{
    if (!sharedBox(which)) {
        printf("MSGBOX_Show(): no box for \"%s\": %s\n", qPrintable(caption), qPrintable(text));
        return MSGBOX_NO_BOX;
    }
    printTrace(caption, text);
    QMetaObject::invokeMethod(
        qApp,
        [which, caption, text] {
            QDialog* box = sharedBox(which);
            if (!box)
                return;
            if (box->isVisible() && box->property(kAsked).toBool()) {
                // A box that waits for the operator's answer keeps its text.
                g_pending.push_back(Pending{which, caption, text, {}, true});
                drainPending();
                return;
            }
            box->findChild<QLabel*>("lbl_Message")->setText(text);
            box->setWindowTitle(caption);
            if (!box->isVisible()) {
                box->setProperty(kTraced, true);
                box->show();
            }
        },
        Qt::QueuedConnection);
    return MSGBOX_POSTED;
}

void MSGBOX_Install(QDialog* box, bool ignoreEscape)
{
    box->installEventFilter(new BoxWatcher(box));
    if (ignoreEscape)
        FORM_IgnoreEscape(box);
}

QLabel* MSGBOX_MessageLabel(QDialog* box, const QRect& place, const QFont& font, const QString& text)
{
    auto* l = new QLabel(box);
    l->setObjectName("lbl_Message");
    l->setGeometry(place);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setText(text);
    return l;
}

namespace {

// A label whose picture is drawn when the label is first shown or painted:
// the boxes are built at start-up and most are never shown.
class PictureLabel : public QLabel {
public:
    PictureLabel(const PIC_Picture& picture, QWidget* parent)
        : QLabel(parent)
        , picture_(picture)
    {
    }

protected:
    bool event(QEvent* e) override
    {
        if (!drawn_ && (e->type() == QEvent::Show || e->type() == QEvent::Paint)) {
            drawn_ = true;
            setPixmap(picture_.pixmap());
        }
        return QLabel::event(e);
    }

private:
    PIC_Picture picture_;
    bool drawn_ = false;
};

}  // namespace

QLabel* MSGBOX_Banner(QDialog* box)
{
    auto* l = new PictureLabel(PIC_WarningBanner(QSize(285, 70)), box);
    l->setObjectName("plbl_Warning");
    l->setGeometry(110, 0, 275, 65);
    l->setScaledContents(true);
    return l;
}

PIC_Picture MSGBOX_OKPicture()
{
    return PIC_RoundButton(QSize(100, 100), PicSign::Tick, PicColour::Green, "OK");
}

PIC_Picture MSGBOX_CancelPicture()
{
    return PIC_RoundButton(QSize(100, 100), PicSign::Cross, PicColour::Red, "Cancel");
}
