#include "toolkit/MessageBoxes.h"

#include "core/Global.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"
#include "toolkit/frm_MessageOK.h"
#include "toolkit/frm_WarningBox.h"
#include "toolkit/frm_WarningOK.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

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

QLabel* messageLabel(QWidget* box) { return box->findChild<QLabel*>("lbl_Message"); }

void printTrace(const QString& caption, QString text)
{
    text.replace('\n', "\\n");
    printf("MessageBox \"%s\": %s\n", qPrintable(caption), qPrintable(text));
}

void printNoBox(const QString& caption, const QString& text)
{
    printf("MSGBOX_Show(): no box for \"%s\": %s\n", qPrintable(caption), qPrintable(text));
}

// The shared box which with its caption and text set; nullptr, with a trace
// line, when it has not been created.
QDialog* preparedBox(MsgBox which, const QString& caption, const QString& text)
{
    QDialog* box = sharedBox(which);
    if (!box) {
        printNoBox(caption, text);
        return nullptr;
    }
    messageLabel(box)->setText(text);
    box->setWindowTitle(caption);
    return box;
}

// Set on a box whose trace line was printed when it was asked for.
const char* const kTraced = "kivaroTraced";
// Set on a shared box once its answers are handed on (boxFinished).
const char* const kAnswersConnected = "kivaroAnswersConnected";

// ---- The tap guard ------------------------------------------------------------------------

// Set on the boxes that MSGBOX_Install watches: a tap on one is no tap on a
// screen.
const char* const kWatchedBox = "kivaroWatchedBox";

std::vector<QAbstractButton*> boxButtons(const QWidget* box)
{
    std::vector<QAbstractButton*> out;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (!b->isHidden())
            out.push_back(b);
    return out;
}

// The places of box's buttons on the screen.
std::vector<QRect> buttonPlaces(const QWidget* box)
{
    std::vector<QRect> places;
    for (QAbstractButton* b : boxButtons(box))
        places.emplace_back(b->mapToGlobal(QPoint(0, 0)), b->size());
    return places;
}

qint64 nowMs() { return QDeadlineTimer::current().deadline(); }

// The last box with buttons to go away: when, and where its buttons were.
qint64 g_lastGoneMs = 0;
std::vector<QRect> g_lastGoneButtons;
// The operator has tapped outside the boxes (a screen's button) since then.
bool g_screenTappedSince = false;

// The box takes no tap on its buttons for MSGBOX_TapGuardMs from sinceMs.
void guardTaps(QWidget* box, qint64 sinceMs = nowMs())
{
    box->setProperty(MSGBOX_TapsFromProperty, sinceMs + MSGBOX_TapGuardMs);
}

// A box with buttons showed at shownMs, its buttons at places: guarded from
// then when a tap meant for the last box to go away may still come, on a
// button where one of that box's was.
void guardWhenATapForTheLastMayCome(QWidget* box, qint64 shownMs, const std::vector<QRect>& places)
{
    const bool soonAfter = g_lastGoneMs > 0 && shownMs - g_lastGoneMs < MSGBOX_TapGuardMs && !g_screenTappedSince;
    const bool overlaps = std::any_of(places.begin(), places.end(), [](const QRect& r) {
        return std::any_of(g_lastGoneButtons.begin(), g_lastGoneButtons.end(),
                           [&r](const QRect& l) { return r.intersects(l); });
    });
    if (soonAfter && overlaps)
        guardTaps(box, shownMs);
    else
        box->setProperty(MSGBOX_TapsFromProperty, qint64(0));
}

// A box whose buttons were at places went away.
void noteGone(std::vector<QRect> places)
{
    g_lastGoneMs = nowMs();
    g_lastGoneButtons = std::move(places);
    g_screenTappedSince = false;
}

// Notes the operator's taps outside the boxes.
class ScreenTaps : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && obj->isWidgetType() &&
            !static_cast<QWidget*>(obj)->window()->property(kWatchedBox).toBool())
            g_screenTappedSince = true;
        return false;
    }
};

void watchScreenTaps()
{
    static ScreenTaps* watcher = nullptr;
    if (!watcher && qApp) {
        watcher = new ScreenTaps(qApp);
        qApp->installEventFilter(watcher);
    }
}

// Prints the trace line of a box being shown, guards its buttons when a tap
// meant for the last box may come, and keeps taps from them while it is
// guarded.
class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(QDialog* box)
        : QObject(box)
        , box_(box)
    {
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShowToParent:
            // Sent once the box is placed (a dialog centres itself in its
            // own show event, after this filter has seen that) and on the
            // screen; its guard counts from the show event, before the box
            // could be seen.
            if (obj == box_) {
                places_ = buttonPlaces(box_);
                if (!places_.empty())
                    guardWhenATapForTheLastMayCome(box_, shownMs_, places_);
            }
            return false;
        case QEvent::Show:
            if (obj == box_ && !e->spontaneous()) {
                shownMs_ = nowMs();
                if (box_->property(kTraced).toBool()) {
                    box_->setProperty(kTraced, false);
                    return false;
                }
                QLabel* label = messageLabel(box_);
                printTrace(box_->windowTitle(), label ? label->text() : QString());
            }
            return false;
        case QEvent::Hide:
            // Where its buttons were while it showed (a hidden window may
            // no longer say where it is).
            if (obj == box_ && !e->spontaneous() && !places_.empty())
                noteGone(std::move(places_));
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return obj != box_ && MSGBOX_TapGuardLeftMs(box_) > 0;
        default:
            return false;
        }
    }

private:
    QDialog* box_;
    qint64 shownMs_ = 0;         // when its last show event came
    std::vector<QRect> places_;  // its buttons on the screen while it shows
};

// ---- What the shared boxes show -----------------------------------------------------------

// A caller of MSGBOX_Tell or MSGBOX_Ask: the handle it was given and its
// answer.
struct Asker {
    int id;
    std::function<void(int)> answered;
};

// The handle id among askers; end() when it is not there.
std::vector<Asker>::iterator findAsker(std::vector<Asker>& askers, int id)
{
    return std::find_if(askers.begin(), askers.end(), [id](const Asker& a) { return a.id == id; });
}

// What an open shared box shows. Read only while the box is visible; set
// whenever one of the functions here shows it, cleared when it is answered.
struct BoxState {
    bool waited = false;                  // MSGBOX_Show waits in it for its result
    bool noWait = false;                  // shown by MSGBOX_ShowNoWait
    bool told = false;                    // shown by MSGBOX_Tell (not MSGBOX_Ask)
    QString caption, text;                // told: as told (a line may have joined the text)
    std::vector<Asker> askers;            // shown by MSGBOX_Tell or MSGBOX_Ask: every handle it
                                          // answers for (identical tells join it), in turn
    std::vector<std::function<void(int)>> urgentAnswers;  // MSGBOX_ShowUrgent's answers
    bool hasLine = false;                 // carries a MSGBOX_ShowUrgent line
    QString lineCaption, lineText;        // that warning as it shows alone
};
BoxState g_state[3];

BoxState& stateOf(MsgBox which) { return g_state[int(which)]; }

// The box carries a MSGBOX_ShowUrgent line: that warning, as it shows alone.
void noteLine(BoxState& s, const QString& caption, const QString& alone)
{
    s.hasLine = true;
    s.lineCaption = caption;
    s.lineText = alone;
}

// A box someone waits for an answer of: nothing takes its place.
bool carriesAnswer(const BoxState& s) { return s.waited || !s.askers.empty() || !s.urgentAnswers.empty(); }
// A box whose text a later no-wait box may not take: all but the no-wait
// boxes.
bool keepsText(const BoxState& s) { return !s.noWait; }

// Boxes asked for by other threads (or asked for while open), waiting on the
// GUI thread. Only the GUI thread touches this queue.
struct Pending {
    MsgBox which;
    QString caption;
    QString text;
    std::vector<Asker> askers;             // told or asked: its handles and their answers
    bool told = false;                     // a box of MSGBOX_Tell
    bool traced = false;                   // its trace line was printed when asked for
    bool noWait = false;                   // a box of MSGBOX_ShowNoWait
    MsgNoWait kind = MsgNoWait::Refusal;   // noWait: its kind
};
std::deque<Pending> g_pending;
bool g_draining = false;
bool g_retryScheduled = false;
int g_lastAskId = 0;

void drainPending();

void drainSoon()
{
    if (!g_pending.empty())
        QTimer::singleShot(0, qApp, [] { drainPending(); });
}

// A no-wait box takes the place of one of its kind that waits. Any other
// box without an asker joins the queue unless an identical one without an
// asker already waits there: one answer covers both.
void enqueue(Pending p)
{
    if (p.noWait) {
        const auto same = std::find_if(g_pending.begin(), g_pending.end(), [&p](const Pending& q) {
            return q.noWait && q.kind == p.kind && q.which == p.which;
        });
        if (same != g_pending.end()) {
            same->caption = p.caption;
            same->text = p.text;
            same->traced = p.traced;
            return;
        }
    }
    const bool waiting = p.askers.empty() && std::any_of(g_pending.begin(), g_pending.end(), [&p](const Pending& q) {
        return q.askers.empty() && q.which == p.which && q.caption == p.caption && q.text == p.text;
    });
    if (!waiting)
        g_pending.push_back(std::move(p));
}

bool waitingFor(MsgBox which)
{
    return std::any_of(g_pending.begin(), g_pending.end(), [which](const Pending& q) { return q.which == which; });
}

// The box is answered (or withdrawn): whoever waits for its answer gets it,
// and the boxes that waited for it come next, in their turn.
void boxFinished(MsgBox which, int result)
{
    BoxState s = std::exchange(stateOf(which), BoxState{});
    for (const Asker& a : s.askers)
        if (a.answered)
            a.answered(result);
    for (const auto& answered : s.urgentAnswers)
        answered(result);
    drainSoon();
}

// Shows the box of p and returns at once; the answers of its askers, if
// any, follow its answer.
void showPending(Pending& p)
{
    QDialog* box = preparedBox(p.which, p.caption, p.text);
    if (!box) {
        for (const Asker& a : p.askers)
            if (a.answered)
                a.answered(MSGBOX_NO_BOX);
        return;
    }
    BoxState& s = stateOf(p.which);
    s = BoxState{};
    s.noWait = p.noWait;
    s.told = p.told;
    s.caption = p.caption;
    s.text = p.text;
    s.askers = std::move(p.askers);
    if (p.traced)
        box->setProperty(kTraced, true);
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
            // Its answer drains the queue again; a box hidden without an
            // answer is found here shortly.
            if (!g_retryScheduled) {
                g_retryScheduled = true;
                QTimer::singleShot(100, qApp, [] {
                    g_retryScheduled = false;
                    drainPending();
                });
            }
            break;
        }
        Pending p = std::move(g_pending.front());
        g_pending.pop_front();
        showPending(p);
    }
    g_draining = false;
}

// The askers of a told box of which, caption and text that shows or waits
// for its turn, which an identical tell joins; nullptr when there is none.
std::vector<Asker>* toldAlike(MsgBox which, const QString& caption, const QString& text)
{
    QDialog* box = sharedBox(which);
    BoxState& s = stateOf(which);
    if (box && box->isVisible() && s.told && !s.askers.empty() && s.caption == caption && s.text == text)
        return &s.askers;
    for (Pending& q : g_pending)
        if (q.told && q.which == which && q.caption == caption && q.text == text)
            return &q.askers;
    return nullptr;
}

// MSGBOX_Tell (told) or MSGBOX_Ask.
int tellOrAsk(MsgBox which, const QString& caption, const QString& text, std::function<void(int)> answered,
              bool told)
{
    const int id = ++g_lastAskId;
    if (g_lastAskId == INT_MAX)
        g_lastAskId = 0;
    if (told) {
        if (std::vector<Asker>* alike = toldAlike(which, caption, text)) {
            // The operator answers that box once for both; this tell's
            // trace line is printed now, as its box would have printed it.
            alike->push_back(Asker{id, std::move(answered)});
            printTrace(caption, text);
            return id;
        }
    }
    Pending p{which, caption, text, {}, told, false, false, MsgNoWait::Refusal};
    p.askers.push_back(Asker{id, std::move(answered)});
    QDialog* box = sharedBox(which);
    if (!box || (!box->isVisible() && !waitingFor(which))) {
        showPending(p);
        return id;
    }
    g_pending.push_back(std::move(p));
    drainPending();
    return id;
}

// ---- Keeping modal boxes in front ---------------------------------------------------------

// Keeps the box that holds the input in front: a window that comes up or is
// raised while a modal box is open (a screen a remote command opens, a run's
// start raising its screen, a screen's own timer) goes under the box, which
// stays the active window until it is answered. A window raised while it
// shows comes up with no show and, on an X server without a window manager,
// no activation either: its raise (a z-order change) is watched as well. A
// window shows before the window system maps it, so the box is raised once
// the window is up.
class ModalKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t != QEvent::Show && t != QEvent::WindowActivate && t != QEvent::ZOrderChange) || !obj->isWidgetType())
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
    for (MsgBox which : {MsgBox::Question, MsgBox::Warning, MsgBox::Message}) {
        QDialog* box = sharedBox(which);
        if (box->property(kAnswersConnected).toBool())
            continue;
        box->setProperty(kAnswersConnected, true);
        QObject::connect(box, &QDialog::finished, box, [which](int result) { boxFinished(which, result); });
    }
}

int MSGBOX_Show(MsgBox which, const QString& caption, const QString& text)
{
    if (QThread::currentThread() == qApp->thread()) {
        QDialog* box = sharedBox(which);
        if (!box || !box->isVisible()) {
            box = preparedBox(which, caption, text);
            if (!box)
                return MSGBOX_NO_BOX;
            stateOf(which) = BoxState{};
            stateOf(which).waited = true;
            return box->exec();
        }
        // The box is open further up this stack: running it again would
        // overwrite its text and start a second exec() that Qt refuses.
        enqueue(Pending{which, caption, text, {}, false, false, false, MsgNoWait::Refusal});
        drainPending();
        return MSGBOX_POSTED;
    }
    QMetaObject::invokeMethod(
        qApp,
        [p = Pending{which, caption, text, {}, false, false, false, MsgNoWait::Refusal}] {
            enqueue(p);
            drainPending();
        },
        Qt::QueuedConnection);
    return MSGBOX_POSTED;
}

int MSGBOX_Tell(MsgBox which, const QString& caption, const QString& text, std::function<void(int)> answered)
{
    return tellOrAsk(which, caption, text, std::move(answered), true);
}

int MSGBOX_Ask(MsgBox which, const QString& caption, const QString& text, std::function<void(int)> answered)
{
    return tellOrAsk(which, caption, text, std::move(answered), false);
}

int MSGBOX_Waiting() { return int(g_pending.size()); }

void MSGBOX_Withdraw(int handle)
{
    if (handle == 0)
        return;
    for (auto queued = g_pending.begin(); queued != g_pending.end(); ++queued) {
        const auto asker = findAsker(queued->askers, handle);
        if (asker == queued->askers.end())
            continue;
        queued->askers.erase(asker);
        if (queued->askers.empty())
            g_pending.erase(queued);
        return;
    }
    for (MsgBox which : {MsgBox::Question, MsgBox::Warning, MsgBox::Message}) {
        QDialog* box = sharedBox(which);
        BoxState& s = stateOf(which);
        if (!box || !box->isVisible())
            continue;
        const auto asker = findAsker(s.askers, handle);
        if (asker == s.askers.end())
            continue;
        s.askers.erase(asker);
        if (!s.askers.empty())
            return;  // it still answers for the identical tells that joined it
        s.told = false;
        if (s.hasLine) {
            // The warning whose line joined it stays on screen in its place.
            messageLabel(box)->setText(s.lineText);
            box->setWindowTitle(s.lineCaption);
            printTrace(s.lineCaption, s.lineText);
            return;
        }
        box->done(QDialog::Rejected);
        return;
    }
}

int MSGBOX_ShowNoWait(MsgBox which, MsgNoWait kind, const QString& caption, const QString& text)
{
    if (!sharedBox(which)) {
        printNoBox(caption, text);
        return MSGBOX_NO_BOX;
    }
    printTrace(caption, text);
    QMetaObject::invokeMethod(
        qApp,
        [which, kind, caption, text] {
            QDialog* box = sharedBox(which);
            if (!box)
                return;
            const bool open = box->isVisible();
            if (open ? keepsText(stateOf(which)) : waitingFor(which)) {
                // A box that tells what must be seen, or asks, keeps its
                // text; this one waits its turn behind it and the others.
                enqueue(Pending{which, caption, text, {}, false, true, true, kind});
                drainPending();
                return;
            }
            messageLabel(box)->setText(text);
            box->setWindowTitle(caption);
            if (!open) {
                stateOf(which) = BoxState{};
                stateOf(which).noWait = true;
                box->setProperty(kTraced, true);
                box->show();
            }
        },
        Qt::QueuedConnection);
    return MSGBOX_POSTED;
}

void MSGBOX_ShowUrgent(MsgBox which, const QString& caption, const QString& text, const QString& line,
                       std::function<void(int)> answered)
{
    const QString alone = text + "\n" + line;
    QDialog* box = sharedBox(which);
    if (!box) {
        printNoBox(caption, alone);
        if (answered)
            answered(MSGBOX_NO_BOX);
        return;
    }
    BoxState& s = stateOf(which);
    QLabel* label = messageLabel(box);
    if (box->isVisible() && carriesAnswer(s)) {
        // Someone waits for this box's answer: the line joins it.
        if (answered)
            s.urgentAnswers.push_back(std::move(answered));
        if (!s.hasLine)
            noteLine(s, caption, alone);
        const QString shown = label->text();
        if (shown != line && !shown.endsWith("\n" + line)) {
            label->setText(shown + "\n" + line);
            printTrace(box->windowTitle(), label->text());
        }
        return;
    }
    const bool open = box->isVisible();
    if (open && s.hasLine && box->windowTitle() == caption && label->text() == alone)
        return;  // this very warning shows already
    s = BoxState{};
    noteLine(s, caption, alone);
    if (answered)
        s.urgentAnswers.push_back(std::move(answered));
    // The box it repeats, waiting for its turn, is answered with it rather
    // than shown again without the line.
    for (auto it = g_pending.begin(); it != g_pending.end();) {
        if (it->which != which || it->noWait || it->caption != caption || it->text != text) {
            ++it;
            continue;
        }
        for (Asker& a : it->askers)
            if (a.answered)
                s.urgentAnswers.push_back(std::move(a.answered));
        it = g_pending.erase(it);
    }
    label->setText(alone);
    box->setWindowTitle(caption);
    if (open) {
        // It takes the place of a box that carries no answer; a tap meant
        // for that one does not answer it.
        printTrace(caption, alone);
        guardTaps(box);
        return;
    }
    box->show();
}

bool MSGBOX_AddLine(MsgBox which, const QString& caption, const QString& text, const QString& line)
{
    QDialog* box = sharedBox(which);
    QLabel* label = box ? messageLabel(box) : nullptr;
    if (!label || !box->isVisible() || box->windowTitle() != caption || label->text() != text)
        return false;
    BoxState& s = stateOf(which);
    noteLine(s, caption, text + "\n" + line);
    label->setText(s.lineText);
    printTrace(caption, s.lineText);
    return true;
}

int MSGBOX_TapGuardLeftMs(const QWidget* box)
{
    const qint64 from = box->property(MSGBOX_TapsFromProperty).toLongLong();
    return from > 0 ? int(std::clamp<qint64>(from - nowMs(), 0, MSGBOX_TapGuardMs)) : 0;
}

void MSGBOX_Install(QDialog* box, bool ignoreEscape)
{
    watchScreenTaps();
    box->setProperty(kWatchedBox, true);
    auto* watcher = new BoxWatcher(box);
    box->installEventFilter(watcher);
    for (QAbstractButton* b : boxButtons(box))
        b->installEventFilter(watcher);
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
