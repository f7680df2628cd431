// Generated form of the sector dialog: the two captions, the title, OK and
// Cancel. SectorInfo_Form (and the report editor's sector editor) hold the
// behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_SectorInfo : public QDialog {
    Q_OBJECT
public:
    explicit frm_SectorInfo(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    QLabel* lbl_1;
    QLabel* lbl_2;
    QLabel* TextLabel3_2;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
