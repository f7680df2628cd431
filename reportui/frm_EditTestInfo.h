// Generated form of the test information editor: title, hide check box, Add
// Label, Edit Label, Cancel, OK and the comment caption. EditTestInfo_Form
// holds the behaviour.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class frm_EditTestInfo : public QDialog {
    Q_OBJECT
public:
    explicit frm_EditTestInfo(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});

    QPushButton* btn_AddLabel;
    QLabel* lbl_Label_2;
    QPushButton* btn_EditLabel;
    QLabel* lbl_Label;
    QPushButton* btn_OK;
    QCheckBox* chk_Deleted;
    QPushButton* btn_Cancel;

public slots:
    virtual void AddLabel();
    virtual void EditLabel();
    virtual void Done();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
