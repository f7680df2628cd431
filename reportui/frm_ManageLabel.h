// Generated form of the label manager: Add, Edit and Delete Label, the title,
// the preset list and Back. LabelManage_Form holds the behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frm_ManageLabel : public QDialog {
    Q_OBJECT
public:
    explicit frm_ManageLabel(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    QPushButton* btn_AddLabel;
    QPushButton* btn_EditLabel;
    QLabel* lbl_Label;
    QPushButton* btn_DeleteLabel;
    QListWidget* lbox_Labels;
    QPushButton* btn_Exit;

public slots:
    virtual void btn_AddLabel_Clicked();
    virtual void btn_DeleteLabel_Clicked();
    virtual void btn_EditLabel_Clicked();
    virtual void btn_Exit_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
