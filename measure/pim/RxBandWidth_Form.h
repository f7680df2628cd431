// The receiver bandwidth dialog: the sample count chosen as a capture time of
// 1 to 64 ms. exec() shows the receiver's count once the hardware queue has
// read it, runs the dialog and hands the queue the chosen count, whichever
// button closed it. Nothing opens it.
#pragma once

#include "foundation/HardwareQueue.h"
#include "measure/pim/frm_RxBandWidth.h"

class RxBandWidth_Form : public frm_RxBandWidth {
    Q_OBJECT
public:
    explicit RxBandWidth_Form(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    ~RxBandWidth_Form() override;

    int exec() override;

public slots:
    void SetToDefault() override;

private:
    // The count read for the given showing, on this thread.
    void countRead(unsigned showing, long count);

    long readCount_ = 0;      // the count read back for this showing (0: none yet)
    unsigned showings_ = 0;   // one more on every exec()
    HardwareQueue::Ticket lastTicket_ = 0;
};
