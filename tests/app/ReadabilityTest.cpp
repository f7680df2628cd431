// Every text the instrument shows can be read: start-up builds every screen
// and dialog (and the test builds the dialogs the screens open), the shared
// boxes carry their longest texts, each window is drawn once as the user
// would see it, and then every visible label, button and line edit with text
// must hold its text inside its contents (wrapped where it wraps), clear of
// its neighbours' texts, at no less than the smallest text size, and draw it
// at a contrast of at least 3:1 against the colour behind it. The captions
// drawn into pictures keep to the smallest size and fit too, and a spin
// box's arrows are a fingertip wide and stand out from their buttons. The
// same holds with more fonts installed.
#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "app/Startup.h"
#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/ManageState_Form.h"
#include "files/SnapshotManeger_Form.h"
#include "instrument/GPSData_Form.h"
#include "instrument/Hardware_Form.h"
#include "instrument/Meter3RangeConfig.h"
#include "instrument/frm_Status.h"
#include "measure/distance/CableSelect_Form.h"
#include "measure/distance/DTX_Config_Cal_Form.h"
#include "measure/distance/DTX_Config_X_Scale_Form.h"
#include "measure/distance/EditCable_Form.h"
#include "measure/pim/IMSelect_Form.h"
#include "measure/pim/RxBandWidth_Form.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "remote/JsonServer.h"
#include "remote/SCPIServer.h"
#include "reportui/RenameReport_Form.h"
#include "reportui/SectorInfo_Form.h"
#include "shell/AboutBox.h"
#include "shell/About_Form.h"
#include "shell/ConfigMenu.h"
#include "shell/DateTime_Form.h"
#include "shell/MainMenu.h"
#include "shell/RemoteBoxes.h"
#include "shell/SoftwareUpdate_Form.h"
#include "shell/Timer_Form.h"
#include "shell/Units_Form.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"
#include "toolkit/Pictures.h"
#include "toolkit/frm_MessageOK.h"
#include "toolkit/frm_WarningBox.h"
#include "toolkit/frm_WarningOK.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a widget's text is drawn on: a push button's face, a line
// edit's field, else the nearest widget that paints its background.
QColor background(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QPushButton*>(w); b && !b->isFlat())
        return w->palette().color(QPalette::Button);
    if (qobject_cast<const QLineEdit*>(w))
        return w->palette().color(QPalette::Base);
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(p->backgroundRole());
    return Qt::black;
}

bool richText(const QLabel* l)
{
    return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// The text of a widget, the size it takes in the widget's font and the room
// its contents give it; false for widgets without text.
bool measure(const QWidget* w, QString* text, QSize* need, QRect* room)
{
    const QFontMetrics fm(w->font());
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        *text = l->text();
        if (text->isEmpty())
            return false;
        *room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (richText(l)) {
            QTextDocument doc;
            doc.setDocumentMargin(0);
            doc.setDefaultFont(w->font());
            doc.setHtml(*text);
            if (l->wordWrap())
                doc.setTextWidth(room->width());
            *need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else if (l->wordWrap()) {
            *need = fm.boundingRect(*room, int(l->alignment()) | Qt::TextWordWrap, *text).size();
        } else {
            *need = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, *text).size();
        }
        return true;
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        *text = e->displayText();
        if (text->isEmpty())
            return false;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->contentsRect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        *room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).adjusted(2, 1, -2, -1);
        *need = QSize(fm.horizontalAdvance(*text), fm.height());
        return true;
    }
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty())
        return false;
    *text = b->text();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = *text;
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    *room = b->style()->subElementRect(element, &opt, b);
    *need = fm.size(Qt::TextShowMnemonic, *text);
    if (element == QStyle::SE_PushButtonContents && !b->icon().isNull())
        need->rwidth() += b->iconSize().width() + 4;
    return true;
}

// How a widget places its text in its contents.
Qt::Alignment alignment(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->alignment();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->alignment();
    if (qobject_cast<const QPushButton*>(w))
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The rectangle w takes in window's coordinates; false when w lies in
// another window inside this one (a child dialog, walked on its own).
bool placeInWindow(const QWidget* w, const QWidget* window, QRect* place)
{
    QPoint pos;
    const QWidget* p = w;
    for (; p != window; p = p->parentWidget()) {
        if (p->isWindow() || !p->parent() || !p->parent()->isWidgetType())
            return false;
        pos += p->pos();
    }
    *place = QRect(pos, w->size());
    return true;
}

// The smallest text size met so far, and where.
struct Smallest {
    int px = INT_MAX;
    QString where;
};
Smallest smallest;

void noteSize(int px, const QString& where, QStringList* problems)
{
    if (px < smallest.px)
        smallest = {px, where};
    if (px < PIC_SmallestTextPx)
        *problems << where + QString(": drawn at %1 px, under %2 px").arg(px).arg(PIC_SmallestTextPx);
}

// The captions drawn into the picture a button or label shows, at the size
// they are seen (a label stretching its picture stretches them).
void checkCaptions(const QWidget* w, const QString& window, QStringList* problems)
{
    QPixmap shown;
    double scale = 1;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->icon().isNull()) {
        shown = b->icon().pixmap(b->iconSize());
    } else if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->pixmap().isNull()) {
        shown = l->pixmap();
        if (l->hasScaledContents())
            scale = std::min(double(l->contentsRect().width()) / shown.width(),
                             double(l->contentsRect().height()) / shown.height());
    }
    if (shown.isNull())
        return;
    for (const PIC_DrawnCaption& c : PIC_CaptionsOf(shown)) {
        const QString where = window + " / " + nameOf(w) + " picture \"" + QString(c.text).replace('\n', "\\n") + "\"";
        noteSize(int(c.pixelSize * scale), where, problems);
        if (!c.fits)
            *problems << where + ": cut";
    }
}

// A spin box's arrow buttons: a fingertip wide, and the arrow (the colour
// at the button's middle that differs most from its face) at 3:1 or more
// against the face.
void checkSpinArrows(QAbstractSpinBox* spin, const QString& window, QStringList* problems)
{
    if (spin->buttonSymbols() == QAbstractSpinBox::NoButtons)
        return;
    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.frame = spin->hasFrame();
    opt.buttonSymbols = spin->buttonSymbols();
    opt.subControls = QStyle::SC_All;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QImage image = spin->grab().toImage();
    for (QStyle::SubControl part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, part, spin);
        const QString where = window + " / " + nameOf(spin) + (part == QStyle::SC_SpinBoxUp ? " up" : " down") +
                              " arrow";
        if (r.width() < FORM_FingertipPx)
            *problems << where + QString(": %1 px wide, under %2 px").arg(r.width()).arg(FORM_FingertipPx);
        const QColor face = image.pixelColor(r.left() + 4, r.top() + 3);
        double best = 1;
        QColor arrow = face;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c = image.pixelColor(r.center() + QPoint(dx, dy));
                if (contrast(c, face) > best) {
                    best = contrast(c, face);
                    arrow = c;
                }
            }
        if (best < 3.0)
            *problems << where + QString(": contrast %1 (%2 on %3)").arg(best, 0, 'f', 2).arg(arrow.name(), face.name());
    }
}

// Draws the window once (the fonts and colours are then those the user sees,
// after the look's fitting) and lists every text that is cut, runs into
// another or is hard to see.
QStringList unreadable(QWidget* window)
{
    window->ensurePolished();
    (void)window->grab();
    QStringList problems;
    struct Drawn {
        const QWidget* widget;
        QRect text;  // where its text lies in the window
        QString where;
    };
    std::vector<Drawn> texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        checkCaptions(w, nameOf(window), &problems);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            checkSpinArrows(spin, nameOf(window), &problems);
        QString text;
        QSize need;
        QRect room;
        if (!measure(w, &text, &need, &room))
            continue;
        const QString where = nameOf(window) + " / " + nameOf(w) + " \"" + QString(text).replace('\n', "\\n") + "\"";
        // Only the part of the widget inside its parents, up to the window,
        // can be seen; a widget placed wholly outside them shows nothing.
        // The window's own parent (a dialog's owner) clips nothing.
        QRect seen;
        if (!placeInWindow(w, window, &seen))
            continue;
        const QPoint origin = seen.topLeft();
        for (const QWidget* p = w->parentWidget(); p != window; p = p->parentWidget()) {
            QRect place;
            placeInWindow(p, window, &place);
            seen &= place;
        }
        seen &= window->rect();
        if (seen.isEmpty())
            continue;
        room.translate(origin);
        texts.push_back({w, QStyle::alignedRect(Qt::LeftToRight, alignment(w), need.boundedTo(room.size()), room)
                                .intersected(seen),
                         where});
        room &= seen;
        noteSize(QFontInfo(w->font()).pixelSize(), where, &problems);
        if (need.width() > room.width() || need.height() > room.height())
            problems << where + QString(": needs %1x%2, has %3x%4")
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(room.width())
                                    .arg(room.height());
        if (const auto* l = qobject_cast<const QLabel*>(w); l && richText(l))
            continue;  // the page gives its own colours
        const QColor fg = w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                             w->foregroundRole());
        const QColor bg = background(w);
        const double ratio = contrast(fg, bg);
        if (ratio < 3.0)
            problems << where + QString(": contrast %1 (%2 on %3)").arg(ratio, 0, 'f', 2).arg(fg.name(), bg.name());
    }
    // No text runs into a neighbour's.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].text.intersects(texts[j].text) && !texts[i].widget->isAncestorOf(texts[j].widget) &&
                !texts[j].widget->isAncestorOf(texts[i].widget))
                problems << texts[i].where + ": overlaps " + nameOf(texts[j].widget) + " \"" +
                                QString(texts[j].where).section('"', 1, -2) + "\"";
    return problems;
}

// The longest texts each shared box carries.
struct BoxText {
    MsgBox which;
    const char* caption;
    const char* text;
};
const BoxText kBoxTexts[] = {
    {MsgBox::Warning, "SCPI Command Error !!!", "SCPI Command Error !!!\nKivaro must be in Main-Menu or PIM vs. Time"},
    {MsgBox::Warning, "Calibrating", "Connect PIM Std and PIM load to output for Cal."},
    {MsgBox::Warning, "Saved Cal",
     "You are using previously saved Calibration DATA.\nAccuracy of measurement may be affected.\n"
     "For better accuracy recalibrate!!!"},
    {MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!"},
    {MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!"},
    {MsgBox::Warning, "Hardware Error", "No answer from the hardware server.\nMeasurement Aborted!"},
    {MsgBox::Warning, "Hardware Error",
     "No answer from the hardware server.\nMeasurement Aborted!\nThe transmitter may still be on: check the instrument."},
    {MsgBox::Warning, "Hardware Error",
     "The switch-off was not confirmed.\nCalibration stopped.\nThe transmitter may still be on: check the instrument."},
    {MsgBox::Warning, "File Name Error", "File Name Error. \"Active\" is the active report"},
    {MsgBox::Warning, "Edit Cable Info",
     "A set-up file cannot hold this cable name.\nA name with both \" and ' may not begin with a quote mark."},
    {MsgBox::Warning, "Select Cable",
     "A set-up file cannot hold this cable name.\nA name may not hold both \" and ' together with # or ;."},
    {MsgBox::Question, "Software Install",
     "The Software is about to be updated,\nthen the computer will reboot\n\nDo you want to continue?"},
    {MsgBox::Question, "Confirm Delete Report",
     "\"Report_2026_12_31_235959\" is about to be deleted\nfrom the Local Drive\n\nDo you want to continue?"},
    {MsgBox::Question, "Confirm Overwrite report",
     "A report with this name already exists !!\n\nDo you want to overwrite the report?"},
    {MsgBox::Message, "Load State", "\"PIM_Setup_2026_12_31_235959\" could not be loaded"},
};

class Readability : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
root.writeEeprom(301);
        root.write("/dev/pwm", "");
        root.write("/sys/class/power_supply/qel-ac-charge/online", "0\n");
        root.write("/etc/eth0-setting",
                   "IP=192.168.1.120\nMask=255.255.255.0\nGateway=192.168.1.1\nDNS=192.168.1.1\nMAC=00:1A:2B:3C:4D:5E\n");
        setenv("KIVARO_SCPI_PORT", "0", 1);
        setenv("KIVARO_JSON_PORT", "0", 1);
        FORM_InstallLook();
        ASSERT_EQ(GLOBAL_Initialize(), 0);
        menu = std::make_unique<MainMenu>(nullptr, nullptr, Qt::WindowFlags{});
    }
    void TearDown() override
    {
        SCPISERV_Close();
        REPSERV_Shutdown();
        unsetenv("KIVARO_SCPI_PORT");
        unsetenv("KIVARO_JSON_PORT");
    }

    TestRoot root;
    HwSim sim;
    std::unique_ptr<MainMenu> menu;
};

}  // namespace

TEST_F(Readability, EveryTextFitsItsWidgetAndStandsOutFromItsBackground)
{
    // The dialogs the screens open, beside those start-up builds.
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(new AboutBox());
    dialogs.emplace_back(new ConfigMenu());
    dialogs.emplace_back(new Units_Form());
    dialogs.emplace_back(new DateTime_Form());
    dialogs.emplace_back(new Timer_Form());
    dialogs.emplace_back(new SoftwareUpdate_Form());
    dialogs.emplace_back(new StatusForm());
    dialogs.emplace_back(new GPSData_Form());
    dialogs.emplace_back(new Hardware_From());
    dialogs.emplace_back(new frm_InRemoteMode());
    dialogs.emplace_back(new msg_SCPI_Direct());
    dialogs.emplace_back(new CalInProgress_Form());
    dialogs.emplace_back(new MessageWithCancelButton_Form());
    dialogs.emplace_back(new RenameReport_Form());
    dialogs.emplace_back(new ManageState_Form());
    dialogs.emplace_back(new SnapshotManeger_Form());
    dialogs.emplace_back(new Meter3RangeConfig());
    dialogs.emplace_back(new DTX_Config_Cal_Form());
    dialogs.emplace_back(new DTX_Config_X_Scale_Form());
    dialogs.emplace_back(new CableSelect_Form());
    dialogs.emplace_back(new EditCable_Form());
    dialogs.emplace_back(new RxBandWidth_Form());
    dialogs.emplace_back(new IMSelect_Form());
    dialogs.emplace_back(new ConfigFreqRange_Form());
    dialogs.emplace_back(new SectorInfo_Form());

    QStringList problems;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
            continue;
        problems << unreadable(window);
    }
    for (const BoxText& b : kBoxTexts) {
        QDialog* box = b.which == MsgBox::Warning    ? static_cast<QDialog*>(Gp_WarningOK)
                       : b.which == MsgBox::Question ? static_cast<QDialog*>(Gp_WarningBox)
                                                     : static_cast<QDialog*>(Gp_MessageOK_Form);
        box->setWindowTitle(b.caption);
        box->findChild<QLabel*>("lbl_Message")->setText(b.text);
        problems << unreadable(box);
    }
    // The about box fills in the instrument's values as it opens: walked
    // open, then closed.
    answerModal("AboutBox", [&problems](QWidget* box) {
        problems << unreadable(box);
        static_cast<QDialog*>(box)->reject();
    });
    About_Form about;
    about.exec();
    EXPECT_NE(about.findChild<QLabel*>("lbl_SWRev")->text(), "-");
    std::printf("Smallest text: %d px, %s\n", smallest.px, qPrintable(smallest.where));
    problems.removeDuplicates();
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " unreadable texts:\n"
                                    << problems.join('\n').toStdString();
}

// Texts are fitted before they are drawn: a window not on the screen keeps
// its form's fonts until its first paint (start-up measures no text of the
// screens it builds hidden), while on a shown window a new text is fitted as
// soon as it is polished.
TEST(ReadableLook, TextsAreFittedBeforeTheirFirstPaint)
{
    FORM_InstallLook();
    const QFont designed = FORM_Font("helvetica", 30, true);
    const QString text = "A text far too long for its place";
    auto place = [&](QWidget* window) {
        auto* label = new QLabel(text, window);
        label->setGeometry(0, 0, 100, 40);
        label->setFont(designed);
        return label;
    };

    QWidget hidden;
    hidden.resize(200, 100);
    QLabel* waiting = place(&hidden);
    QApplication::processEvents();  // every new widget is polished
    EXPECT_TRUE(waiting->testAttribute(Qt::WA_WState_Polished));
    EXPECT_EQ(waiting->font(), designed);
    (void)hidden.grab();
    EXPECT_LT(waiting->font().pixelSize(), designed.pixelSize());

    QWidget shown;
    shown.resize(200, 100);
    shown.show();
    QLabel* added = place(&shown);
    added->ensurePolished();
    EXPECT_LT(added->font().pixelSize(), designed.pixelSize());
    EXPECT_EQ(added->font(), waiting->font());
}

// The families the forms name are drawn in the installed Liberation fonts,
// and so is the default family. Run under a font configuration that prefers
// other fonts (see below), the configuration is first shown to be in force.
TEST(ReadableLook, FormFamiliesAreTheInstalledLiberationFonts)
{
    FORM_InstallLook();
    if (const QByteArray preferred = qgetenv("KIVARO_PREFERRED_FONT"); !preferred.isEmpty()) {
        ASSERT_EQ(QFontInfo(QFont("Kivaro Probe")).family(), QString::fromUtf8(preferred));
    }
    const std::pair<const char*, const char*> families[] = {
        {"Helvetica", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
        {"Arial", "Liberation Sans"},             {"times", "Liberation Serif"},
        {"Times", "Liberation Serif"},            {"new century schoolbook", "Liberation Serif"},
        {"courier", "Liberation Mono"},
    };
    for (const auto& [family, installed] : families)
        for (bool bold : {false, true})
            EXPECT_EQ(QFontInfo(FORM_Font(family, 19, bold)).family(), installed) << family << (bold ? " bold" : "");
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Liberation Sans");
}

// With a font set installed that the machine's font configuration prefers
// for every family the forms name, the screens read as they do here: the
// walk above and the families run again, in a process of their own, under
// such a configuration.
TEST(ReadableLook, ScreensReadTheSameWithMoreFontsInstalled)
{
    const QString preferred = "DejaVu Sans";
    ASSERT_TRUE(QFontDatabase::families().contains(preferred)) << "needs the DejaVu fonts (fonts-dejavu-core)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString config = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                     "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
    for (const char* family : {"Helvetica", "Arial", "Times", "Courier", "New Century Schoolbook", "Kivaro Probe"})
        config += QString("  <alias binding=\"strong\"><family>%1</family><prefer><family>%2</family></prefer></alias>\n")
                      .arg(family, preferred);
    config += "</fontconfig>\n";
    QFile file(dir.filePath("fonts.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(config.toUtf8());
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FONTCONFIG_FILE", file.fileName());
    env.insert("KIVARO_PREFERRED_FONT", preferred);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=Readability.*:ReadableLook.FormFamiliesAreTheInstalledLiberationFonts"});
    ASSERT_TRUE(child.waitForFinished(100000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests.")) << output.toStdString();
}
