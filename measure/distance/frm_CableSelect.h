// Generated form of the cable list dialog "Select Cable": a title and the
// Delete, Add, Edit, Cancel and OK picture buttons; the list box is made by
// the subclass.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_CableSelect : public QDialog {
    Q_OBJECT
public:
    explicit frm_CableSelect(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    QLabel* lbl_Label;
    QPushButton* btn_DeleteCable;
    QPushButton* btn_AddCable;
    QPushButton* btn_EditCable;
    QPushButton* btn_Cancel;
    QPushButton* btn_OK;

public slots:
    virtual void btn_AddCable_Clicked();
    virtual void btn_DeleteCable_Clicked();
    virtual void btn_EditCable_Clicked();
    virtual void btn_OK_Clicked();
    virtual void btn_Cancle_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
