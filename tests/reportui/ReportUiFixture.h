// The report screens under a test root: a fresh active report (the report
// database's own fixture), the real report generator installed, the shared
// boxes and keyboard, and helpers to answer the keyboard and the boxes.
#pragma once

#include "ModalAnswer.h"
#include "RepGenInstall.h"
#include "tests/reports/ReportFixture.h"

#include "core/Global.h"
#include "instrument/Hardware.h"
#include "reportui/ReportUi.h"
#include "toolkit/DLabel.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ReportUiTest : public ReportTest {
public:
    void SetUp() override
    {
        ReportTest::SetUp();
        installRepGen(root);
        MSGBOX_CreateSharedBoxes();
        keyboard = std::make_unique<TextKeyBoard>();
        Gp_TextKeyBoard = keyboard.get();
        hardware.Model = "Kivaro 301";
        hardware.FirmwareRev = "2.4.1";
        Gp_Hardware = &hardware;
        G_SN = "00:1A:2B:3C:4D:5E";
        G_LastSector.clear();
        G_LastFeeder.clear();
        SQL_SiteInfo.Blank = 1;
        SQL_SiteInfo.Changed = 0;
        SQL_SiteInfo.ReportName[0] = '\0';
        ASSERT_EQ(SQLREP_Update_SiteInfo(), 0);
        RPT_RunSaveAsDialog = nullptr;
    }
    void TearDown() override
    {
        RPT_RunSaveAsDialog = nullptr;
        Gp_TextKeyBoard = nullptr;
        Gp_Hardware = nullptr;
        ReportTest::TearDown();
    }

    // The next keyboard: checks its prompt and preset, then types text and
    // presses Enter (or Cancel when text is null).
    void answerKeyboard(const QString& prompt, const QString& preset, const char* text)
    {
        answerModal("frm_TextKeyBoard", [=](QWidget* d) {
            auto* kb = static_cast<TextKeyBoard*>(d);
            EXPECT_EQ(kb->lbl_Prompt->text(), prompt);
            EXPECT_EQ(kb->EnteredText, preset);
            kb->SetText(QString::fromUtf8(text ? text : "cancelled"));
            clickButton(kb, text ? "btn_Enter" : "btn_Cancle");
        });
    }

    // The next shared box: records "caption|text" and presses OK (or
    // Cancel for a question when ok is false).
    void answerBox(bool question, bool ok = true, int timeoutMs = 15000)
    {
        answerModal(question ? "Warning Box" : "Warining OK", [this, ok](QWidget* d) {
            boxes << d->windowTitle() + "|" + d->findChild<QLabel*>("lbl_Message")->text();
            clickButton(d, ok ? "btn_OK" : "btn_Cancel");
        }, timeoutMs);
    }

    std::string header(const char* columns) const
    {
        return Look(host()).one(std::string("SELECT ") + columns + " FROM SiteRepInfo WHERE ID = 1");
    }

    Hardware hardware;
    std::unique_ptr<TextKeyBoard> keyboard;
    QStringList boxes;
};
