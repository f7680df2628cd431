// The remote-control boxes: frm_InRemoteMode, shown by the main menu while
// the external remote-mode program runs, and msg_SCPI_Direct, a box that
// announces SCPI direct mode (the main menu shows direct mode itself, so
// nothing opens it). Both are used as they are, without a subclass.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_InRemoteMode : public QDialog {
    Q_OBJECT
public:
    explicit frm_InRemoteMode(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = {});

    QPushButton* btn_OK;   // the Exit picture: rejects the box
    QLabel* lbl_Message;   // "In Remote Mode"

protected:
    bool event(QEvent* e) override;

private:
    void setFonts();
};

class msg_SCPI_Direct : public QDialog {
    Q_OBJECT
public:
    explicit msg_SCPI_Direct(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = {});

    QLabel* TextLabel1;        // "SCPI Direct Active"
    QPushButton* PushButton30; // accepts the box

protected:
    bool event(QEvent* e) override;

private:
    void setFonts();
};
