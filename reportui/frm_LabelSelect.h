// Generated form of the test label chooser: title, OK, Cancel Reading, Edit
// Label, Add Label, New Sector/Feeder and the comment caption.
// LabelSelect_Form holds the behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_LabelSelect : public QDialog {
    Q_OBJECT
public:
    explicit frm_LabelSelect(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    QLabel* lbl_Label;
    QPushButton* btn_Exit;
    QPushButton* btn_DeleteLabel;
    QPushButton* btn_EditLabel;
    QPushButton* btn_AddLabel;
    QPushButton* btn_NewSectorFeeder;
    QLabel* lbl_Label_2;

public slots:
    virtual void AddLabel();
    virtual void DeletLabel();
    virtual void Done();
    virtual void EditLabel();
    virtual void NewSector();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
