#include "measure/pim/RxBandWidth_Form.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/Receiver.h"
#include "toolkit/FormTools.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <memory>
#include <mutex>

namespace {

struct Choice {
    QRadioButton* button;
    long count;
};

std::array<Choice, 7> choicesOf(const RxBandWidth_Form& f)
{
    return {{{f.rb_NOS_1K, 1},
             {f.rb_NOS_2K, 2},
             {f.rb_NOS_4K, 4},
             {f.rb_NOS_8K, 8},
             {f.rb_NOS_16K, 16},
             {f.rb_NOS_32K, 32},
             {f.rb_NOS_64K, 64}}};
}

}  // namespace

RxBandWidth_Form::RxBandWidth_Form(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : frm_RxBandWidth(parent, name, true, fl)
{
    FORM_BlankCursor(this, false);
    for (QPushButton* b : {btn_Cancel, btn_Default, btn_OK})
        FORM_BlankCursor(b, false);
}

RxBandWidth_Form::~RxBandWidth_Form()
{
    // The jobs handed to the hardware queue use the receiver, which may go
    // after the dialog.
    HardwareQueue::Instance().WaitFor(lastTicket_);
}

int RxBandWidth_Form::exec()
{
    // Nothing is chosen until the receiver's count comes back from the
    // hardware queue; a choice made before then stands.
    readCount_ = 0;
    const unsigned showing = ++showings_;
    btngrp_NOS_Buttons->setExclusive(false);
    for (const Choice& c : choicesOf(*this))
        c.button->setChecked(false);
    btngrp_NOS_Buttons->setExclusive(true);
    if (Receiver* rx = Gp_Receiver) {
        auto read = std::make_shared<long>(0);
        lastTicket_ = HardwareQueue::Instance().Post(
            [rx, read] {
                std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
                rx->GetNumberOfSamples(read.get());
            },
            this, [this, showing, read] { countRead(showing, *read); });
    }

    frm_RxBandWidth::exec();

    long count = readCount_;
    for (const Choice& c : choicesOf(*this))
        if (c.button->isChecked())
            count = c.count;
    // A count of 0 (nothing read back and nothing chosen) is refused by the
    // hardware: nothing is sent then; nor while a measurement holds the slot.
    if (Receiver* rx = Gp_Receiver; rx && count > 0) {
        lastTicket_ = MEAS_PostIdle([rx, count] {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            rx->SetSettingsSamples(count);
        });
    }
    return 0;
}

void RxBandWidth_Form::countRead(unsigned showing, long count)
{
    // Only the showing that asked, and only while nothing was chosen.
    if (showing != showings_ || !isVisible() || btngrp_NOS_Buttons->checkedButton())
        return;
    readCount_ = count;
    for (const Choice& c : choicesOf(*this))
        if (c.count == count)
            c.button->setChecked(true);
}

void RxBandWidth_Form::SetToDefault() {}
