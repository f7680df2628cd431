/*
 * Builds a small dialog with a heading, From and To captions and two picture buttons. It has no
 * slots of its own for the buttons: they end exec() with Accepted or Rejected, and the renaming is
 * left to whoever reads that result. The form makes no entry field for the new name.
 */
#include "reportui/frm_RenameReport.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frm_RenameReport::frm_RenameReport(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_RenameReport", QSize(565, 325), "Rename");
    setModal(modal);
    auto label = [this](const char* n, const char* text, QRect r, Qt::Alignment a) {
        auto* l = FORM_Place<QLabel>(this, n, r);
        l->setText(text);
        l->setAlignment(a);
        return l;
    };
    lbl_Prompt = label("lbl_Prompt", "Rename Report", QRect(5, 10, 555, 41), Qt::AlignCenter);
    lbl_From = label("lbl_From", "From:", QRect(10, 70, 550, 41), Qt::AlignLeft | Qt::AlignVCenter);
    // Only 60 wide, so it ends at x 70 and leaves the rest of the row free for a field, whereas
    // lbl_From above spans 550 and has room for a name after its caption.
    lbl_From_2 = label("lbl_From_2", "To:", QRect(10, 140, 60, 41), Qt::AlignLeft | Qt::AlignVCenter);
    const QFont times = FORM_Font("times", 25, false);
    PushButton1 = FORM_PictureButton(this, "PushButton1", QRect(45, 220, 100, 100), MSGBOX_OKPicture(), times);
    PushButton1_2 = FORM_PictureButton(this, "PushButton1_2", QRect(425, 220, 100, 100), MSGBOX_CancelPicture(), times);
    applyFonts();
    connect(PushButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(PushButton1_2, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_RenameReport::applyFonts()
{
    for (QLabel* l : {lbl_Prompt, lbl_From, lbl_From_2})
        l->setFont(FORM_Font(font(), 24, true));
    for (QPushButton* b : {PushButton1, PushButton1_2})
        b->setFont(FORM_Font("times", 25, false));
}

void frm_RenameReport::changeEvent(QEvent* event)
{
    // Waits for the application-wide event, which also keeps applyFonts() from running before the
    // labels and buttons exist.
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}
