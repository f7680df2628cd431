/*
 * Lays out a fixed 650 by 470 box: logo, name and web address at the top, then a table of caption
 * and value labels, with the buttons at the right. The values start as "-" and are public members,
 * so a subclass can fill them before the box runs. One function, changeEvent(), sets the label
 * fonts, both at the end of construction and on later font changes.
 */
#include "shell/AboutBox.h"

#include "shell/MenuArt.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

AboutBox::AboutBox(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "AboutBox", modal, QSize(650, 470), false, "About", QColor(230, 230, 230));

    PixmapLabel1 = FORM_Place<QLabel>(this, "PixmapLabel1", QRect(10, -5, 150, 116));
    // The label reaches above the box's top edge: the logo sits at its
    // bottom, whole and inside the box.
    PixmapLabel1->setPixmap(MENU_Logo(QSize(108, 108)));
    // The label ends at y = -5 + 116 = 111, so a picture 108 high starts at y = 3.
    PixmapLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    lbl_1 = FORM_Place<QLabel>(this, "lbl_1", QRect(170, 15, 506, 37));
    lbl_1->setText("Veltrane");
    lbl_1->setAlignment(Qt::AlignCenter);
    lbl_0 = FORM_Place<QLabel>(this, "lbl_0", QRect(240, 50, 371, 32));
    lbl_0->setText("www.example.com");
    lbl_0->setAlignment(Qt::AlignCenter);

    // Caption / value pairs, 50 pixels apart; the values hold placeholders
    // until exec() fills them.
    struct Row {
        // Holds the address of the member, not its value: the member is still null when the table
        // is built, and the loop below stores the new label through this pointer.
        QLabel** caption;
        const char* captionName;
        const char* text;
        QLabel** value;
        const char* valueName;
    };
    const Row rows[] = {
        {&lbl_2, "lbl_2", "Model:", &lbl_Freq, "lbl_Freq"},
        {&lbl_2_2, "lbl_2_2", "Hardware:", &lbl_HardareID, "lbl_HardareID"},
        {&lbl_3, "lbl_3", "Serial #:", &lbl_SN, "lbl_SN"},
        {&lbl_4, "lbl_4", "Software Rev:", &lbl_SWRev, "lbl_SWRev"},
        {&lbl_4_2, "lbl_4_2", "Firmware Rev:", &lbl_FWRev, "lbl_FWRev"},
        {&lbl_4_2_2, "lbl_4_2_2", "Cal Date:", &lbl_CalDate, "lbl_CalDate"},
        {&lbl_4_2_2_2, "lbl_4_2_2_2", "Cal Due Date:", &lbl_CalDueDate, "lbl_CalDueDate"},
    };
    // The seven rows start at 120, 170 and so on to 420, and the last ends at 457, within the box
    // height of 470. Values end at x = 185 + 285 = 470, just left of the status button at 480.
    int y = 120;
    for (const Row& r : rows) {
        *r.caption = FORM_Place<QLabel>(this, r.captionName, QRect(10, y, 175, 37));
        (*r.caption)->setText(r.text);
        *r.value = FORM_Place<QLabel>(this, r.valueName, QRect(185, y, 285, 37));
        (*r.value)->setText("-");
        y += 50;
    }
    lbl_3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_HardareID->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    btn_WS_Status = FORM_Place<QPushButton>(this, "btn_WS_Status", QRect(480, 170, 145, 76));
    btn_WS_Status->setText("HW Status");
    btn_WS_Status->setToolTip("Push to check status of hardware!");
    // Keeps the button out of the tab order, and a click on it does not move the focus.
    btn_WS_Status->setFocusPolicy(Qt::NoFocus);
    PushButton30 = FORM_PictureButton(this, "PushButton30", QRect(540, 315, 100, 100), MSGBOX_OKPicture(),
                                      FORM_Font("times", 25, false));
    connect(PushButton30, &QPushButton::clicked, this, &QDialog::accept);
    FORM_IgnoreEscape(this);
    // A null event means "set the fonts now". It must come last, when all the labels exist.
    changeEvent(nullptr);
}

void AboutBox::changeEvent(QEvent* e)
{
    // PushButton30 starts as null and is created last, so a font change that arrives during
    // construction is skipped until the labels are there.
    if ((!e || e->type() == QEvent::FontChange) && PushButton30) {
        const QFont bold = FORM_Font(font(), 24, true);
        // Covers labels at any depth, including those a subclass adds. The web address gets the
        // bold font here too, so its own underlined font has to be set after this loop.
        for (QLabel* l : findChildren<QLabel*>())
            if (l != PixmapLabel1)
                l->setFont(bold);
        QFont web = FORM_Font(font(), 20, true);
        web.setUnderline(true);
        lbl_0->setFont(web);
    }
    // QDialog::changeEvent() needs a real event, so the constructor's null call stops here.
    if (e)
        QDialog::changeEvent(e);
}
