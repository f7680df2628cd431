// The distance screen itself: construction, showing and leaving, the buttons,
// the graph refresh, recording into the report and the state-file sections.
// The flows of the two measurement halves are in DTX_Measure.cpp, the remote
// side in DTX_Remote.cpp; the measurement itself is the engine's
// (DTX_Engine.h).
#include "measure/distance/DTX_Form.h"

#include "core/ActiveWindow.h"
#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/LoadSaveSetting.h"
#include "foundation/Buzzer.h"
#include "foundation/DToolBox.h"
#include "foundation/IniFile.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "instrument/IconBar.h"
#include "measure/distance/DTX_Graph.h"
#include "measure/distance/DistanceFormTools.h"
#include "measure/distance/ReflectionSweep.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "reportui/RecordFlow.h"
#include "reportui/ReportManeger_Form.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

const char* const kSection = "DTXTest";
const char* const kDTPCal = "DTP_CalData";
const char* const kDTFCal = "DTF_CalData";

// A real number of the open state file: 0, -1 missing, -2 not a finite number.
int readDouble(const char* section, const char* key, double* out)
{
    char text[256] = "";
    if (INI_GetValue(section, key, text, sizeof text) != 0)
        return -1;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
        ++end;
    if (end == text || (end && *end != '\0') || !std::isfinite(v))
        return -2;
    *out = v;
    return 0;
}

int readInt(const char* section, const char* key, int* out)
{
    double v = 0.0;
    const int rc = readDouble(section, key, &v);
    if (rc != 0)
        return rc;
    if (v != std::trunc(v) || v < -2147483648.0 || v > 2147483647.0)
        return -2;
    *out = int(v);
    return 0;
}

void printRefused(const char* key)
{
    std::printf("DTX_Form::LoadSetUpData(): %s refused\n", key);
}

// Reads a checked real into field: a missing key or a refused value leaves it.
void loadChecked(const char* key, double* field, bool (*allowed)(double))
{
    double v = 0.0;
    const int rc = readDouble(kSection, key, &v);
    if (rc == 0 && allowed(v))
        *field = v;
    else if (rc != -1)
        printRefused(key);
}

// Reads a whole number into field when it is one of the values its setters
// give; otherwise as loadChecked.
void loadChoice(const char* key, int* field, std::initializer_list<int> choices)
{
    int v = 0;
    const int rc = readInt(kSection, key, &v);
    if (rc == 0 && std::find(choices.begin(), choices.end(), v) != choices.end())
        *field = v;
    else if (rc != -1)
        printRefused(key);
}

// The graph's distance window as the remote setters take it: both ends
// distances and the end beyond the start. The two keys are taken together or
// not at all; a missing one stands for its end as it is.
void loadWindow(double* start, double* end)
{
    const char* const startKey = "Graph_StartDistance";
    const char* const endKey = "Graph_EndDistance";
    double s = *start, e = *end;
    const int rcStart = readDouble(kSection, startKey, &s);
    const int rcEnd = readDouble(kSection, endKey, &e);
    if (rcStart == -1 && rcEnd == -1)
        return;
    if (rcStart != -2 && rcEnd != -2 && DTX_Form::DistanceAllowed(s) && DTX_Form::DistanceAllowed(e) && e > s) {
        *start = s;
        *end = e;
        return;
    }
    if (rcStart != -1)
        printRefused(startKey);
    if (rcEnd != -1)
        printRefused(endKey);
}

// A loss per 100 m that the loss setters store: 0 to 100 dB per 100 m or per
// 100 ft, in whichever unit it is entered. The file keeps six decimals, so
// the top of the range in feet may read back up to half a unit in the last
// of them above it.
bool lossAllowed(double perHundredMetres)
{
    return perHundredMetres >= 0.0 && perHundredMetres <= 100.0 * DTOOL_FeetPerMetre + 0.5e-6;
}

}  // namespace

std::function<void(QWidget*)> DTX_Form::OpenReportMenuHook;

DTX_Form::DTX_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_DTX(parent, name, Qt::Window | Qt::FramelessWindowHint)
    , Engine(*this)
    , Remote(Engine, *this,
             DTX_Remote::View{this, [this] { UpdateScreen(); }, [this] { UpdateGraph(); }, [this] { ClearGraph(); },
                              [this] { btn_Exit_Clicked(); },
                              [this](const std::string& label, const std::string& comment) {
                                  return record(label, comment);
                              },
                              [this](const REFL_Box& box, std::function<void()> goOn) {
                                  ask(box);
                                  whenAnswered(std::move(goOn));
                              }})
{
    FORM_BlankCursor(this, true);
    DistanceGraph = new DTX_Graph(this, "Graph1");
    DistanceGraph->setGeometry(5, 45, 625, 500);
    connect(DistanceGraph, &DTX_Graph::ConfigXAxis, this, &DTX_Form::ConfigX_Axis);
    connect(DistanceGraph, &DTX_Graph::ConfigPIMAxis, this, &DTX_Form::ConfigPIM_Y_Axis);
    FORM_BlankCursor(DistanceGraph, true);
    btn_StartPlot->hide();
    btn_StopPlot->hide();
    btn_ReportPlot->hide();
    PIC_RF_On->hide();
    Engine.TransmitCheck = DTX_Remote::TransmitCheck;
    connectView();
    Engine.RemoteChanged = [this] { UpdateScreen(); };
    Engine.OnOffUnconfirmed = [this] { showMayBeOn(); };
    cancelPoll_.setInterval(5);
    connect(&cancelPoll_, &QTimer::timeout, this, [this] {
        if (box_ && box_->Cancelled)
            Engine.Cancel();
    });
}

DTX_Form::~DTX_Form()
{
    // A run under way ends at its next point; the jobs handed to the
    // hardware queue use the devices, which may go after the screen.
    Engine.End();
    HardwareQueue::Instance().WaitFor(lastTicket_);
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    if (GLOBAL_RemoteHooks.dtxScreen == this) {
        RemoteHooks& h = GLOBAL_RemoteHooks;
        h.dtxScreen = nullptr;
        h.dtxBusy = nullptr;
        h.dtxShow = nullptr;
        h.dtxSet = nullptr;
        h.dtxGet = nullptr;
        h.dtxGetData = nullptr;
    }
}

void DTX_Form::warn(const char* caption, const char* text)
{
    MSGBOX_Show(MsgBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text));
}

// ---- Showing and leaving -------------------------------------------------------

void DTX_Form::show()
{
    if (Receiver* rx = Gp_Receiver)
        lastTicket_ = savedSamples_.Read(rx, this, [this](long n) { SavedNumberOfSamples = n; });
    AttachIconBar();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Distance_Units = SavedSettings.DistanceUnits == 2 ? 1 : 2;
    }
    chk_DTP_Active->setChecked(DTP_Active);
    chk_DTF_Active->setChecked(DTF_Active);
    if (const PimTestPoint* tp = Gp_LastPIMTestPoint) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DistanceGraph->PIMTrace->Limit2 = tp->PassIMLevel;
        DistanceGraph->PIMTrace->Limit1 = tp->MargIMLevel;
    }
    UpdateScreen();
    QWidget::show();
    GLOBAL_SetActiveWindow(ActiveWindow::DTX);
    if (CalLoadedFromFile) {
        CalLoadedFromFile = false;
        warn("Saved Cal",
             "You are using previously saved Calibration DATA.\nAccuracy of measurement may be affected.\n"
             "For better accuracy recalibrate!!!");
    }
}

int DTX_Form::AttachIconBar()
{
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "Tavexo", "Tavexo");
    return 0;
}

int DTX_Form::DetachIconBar()
{
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    return 0;
}

void DTX_Form::stopRun()
{
    if (Engine.Running())
        lastTicket_ = Engine.StopThen(this, [this] { UpdateScreen(); });
}

void DTX_Form::btn_Exit_Clicked()
{
    stopRun();
    // After the run's switch-off.
    if (Receiver* rx = Gp_Receiver)
        lastTicket_ = savedSamples_.WriteBack(rx);
    DetachIconBar();
    hide();
    GLOBAL_LeaveActiveWindow(ActiveWindow::DTX);
}

// ---- Refreshing ------------------------------------------------------------------

void DTX_Form::UpdateButtons()
{
    bool calibrated, valid, rfOn;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        calibrated = DTP_Calibrated || DTF_Calibrated;
        valid = DTP_HaveValidData || DTF_HaveValidData;
        rfOn = RF_On;
    }
    btn_StartPlot->setVisible(calibrated);
    btn_StopPlot->setVisible(calibrated);
    if (valid) {
        btn_ReportPlot->show();
    } else {
        btn_ReportPlot->hide();
        PIC_RF_On->hide();
    }
    PIC_RF_On->setVisible(rfOn);
}

void DTX_Form::UpdateScreen()
{
    UpdateButtons();
    UpdateGraph();
    double power;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        power = DTP_TxPowerLevel;
    }
    btn_P->setText(QString::asprintf("P: %.1f dBm", power));
}

void DTX_Form::chk_DTP_Changed()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_Active = chk_DTP_Active->isChecked();
    }
    UpdateScreen();
}

void DTX_Form::chk_DTF_Changed()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Active = chk_DTF_Active->isChecked();
    }
    UpdateScreen();
}

int DTX_Form::UpdateGraph()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const PimTestPoint* tp = Gp_LastPIMTestPoint;
        // Data is shown against the power it was measured at.
        const double P = Engine.ShownPower();
        const double Pr = DTOOL_RoundToFloat(P);
        const bool dBc = tp && tp->Units == 0;
        DTX_Graph* g = DistanceGraph;
        g->PIMTrace->clear();
        g->RLossTrace->clear();
        g->ShowPIM = DTP_Active;
        g->ShowRLoss = DTF_Active;
        g->ShowAntenna = DisplayAntenna;
        g->PIMUnits = dBc ? 0 : 1;
        const double pass = tp ? tp->PassIMLevel : -97.0;
        const double fail = tp ? tp->MargIMLevel : -77.0;
        const double shift = dBc ? Pr : 0.0;
        if (DTP_Active) {
            g->PIMTrace->Limit2 = pass - shift;
            g->PIMTrace->Limit1 = fail - shift;
            g->PIMTrace->YUnits = dBc ? "dBc" : "dBm";
            g->SetYScale(1, -140.0 - shift, -60.0 - shift);
        }
        if (DTP_HaveValidData) {
            for (int i = 0; i < DTP_DistanceData.NumberOfPoints; ++i) {
                const Point_Distance& p = DTP_DistanceData.Points[i];
                double y = std::isfinite(p.Value) ? p.Value : -140.0;
                y = dBc ? std::clamp(y - P, -140.0 - Pr, -60.0 - Pr) : std::clamp(y, -140.0, -60.0);
                g->PIMTrace->append(new DPoint(p.GetDistance(Distance_Units), y));
            }
        }
        if (DTF_HaveValidData) {
            DTF_DistanceData.LimitValueRange(-(g->Y2Min + 0.25), -g->Y2Max);
            for (int i = 0; i < DTF_DistanceData.NumberOfPoints; ++i) {
                const Point_Distance& p = DTF_DistanceData.Points[i];
                g->RLossTrace->append(new DPoint(p.GetDistance(Distance_Units), -p.Value));
            }
        }
        const double scale = Distance_Units == DIST_Meters ? 1.0 : DTOOL_FeetPerMetre;
        g->SetXScale(Graph_StartDistance * scale, Graph_EndDistance * scale);
        g->SetDistanceUnits(Distance_Units == DIST_Meters ? 1 : 0);
        if (DisplayAntenna)
            g->AntennaPosition = AntennaDistance * scale;
    }
    DistanceGraph->Paint(QString());
    return 0;
}

void DTX_Form::ClearGraph()
{
    DistanceGraph->Clear();
}

// ---- Buttons ----------------------------------------------------------------------

void DTX_Form::btn_SetP_Clicked()
{
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    pad->setCap("Tx power Level");
    pad->SetPrompt("Tx Power");
    pad->setUnits("dBm");
    pad->SetLimits(20.0, 46.0);
    pad->setValue(DTP_TxPowerLevel);
    if (pad->exec() != 1)
        return;
    const double v = pad->getValue();
    if (!PowerAllowed(v))
        return;
    if (!Engine.Change([this, v] { DTP_TxPowerLevel = v; })) {
        std::printf("DTX_Form::btn_SetP_Clicked(): refused, a distance sweep is running\n");
        return;
    }
    btn_P->setText(QString::asprintf("P: %.1f dBm", v));
}

void DTX_Form::btn_LoadSaveSetting_Clicked()
{
    stopRun();
    STATE_LoadSaveSetting({}, true, [this] { show(); });
}

void DTX_Form::btn_OpenReportMenu_Clicked()
{
    stopRun();
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    if (OpenReportMenuHook) {
        OpenReportMenuHook(this);
        return;
    }
    ReportManeger_Form manager(this, "Report Maneger", 1);
    manager.exec();
}

void DTX_Form::ConfigPIM_Y_Axis()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    ConfigScale3Range_Form dialog(this, "ConfigPimSCale", true);
    dialog.PassLimit = tp->PassIMLevel;
    dialog.FailLimit = tp->MargIMLevel;
    dialog.DefaultPassLimit = -97.0;
    dialog.DefaultFailLimit = -77.0;
    dialog.DefaultUnits = 0;
    dialog.DisplayUnits = tp->Units;
    dialog.TxPower = DTOOL_RoundToFloat(tp->TargetTxPower);
    dialog.BuzzerEnabled = tp->BuzzerOn;
    dialog.Update();
    if (dialog.exec() == 0)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        tp->SetLimits(dialog.PassLimit, dialog.FailLimit);
        DistanceGraph->PIMTrace->Limit2 = dialog.PassLimit;
        DistanceGraph->PIMTrace->Limit1 = dialog.FailLimit;
        tp->Units = dialog.DisplayUnits;
        tp->SetBuzzer(dialog.BuzzerEnabled != 0);
        if (Gp_Buzzer)
            Gp_Buzzer->Mute = dialog.BuzzerEnabled == 0;
    }
    UpdateScreen();
}

// ---- Recording ----------------------------------------------------------------------

int DTX_Form::fillRecord(const std::string& label, const std::string& comment, const std::string& graphFile)
{
    // The peaks as the graph shows them; the engine fills the rest.
    DTX_Engine::RecordPeaks peaks;
    double minY = 0.0, minX = 0.0, maxY = 0.0, maxX = 0.0;
    if (DistanceGraph->PIMTrace->GetMinMaxYPoint(&minY, &minX, &peaks.PimMax, &peaks.PimAt) != 0)
        peaks.PimMax = peaks.PimAt = 0.0;
    if (DistanceGraph->RLossTrace->GetMinMaxYPoint(&peaks.RLossMin, &peaks.RLossAt, &maxY, &maxX) != 0)
        peaks.RLossMin = peaks.RLossAt = 0.0;
    return Engine.AddRecord(label, comment, graphFile, peaks);
}

int DTX_Form::record(const std::string& label, const std::string& comment)
{
    return RPTUI_StoreRecord(DistanceGraph, [&](const std::string& file) { return fillRecord(label, comment, file); });
}

void DTX_Form::btn_RecoredReading_Clicked()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
    RPTUI_RecordReading(DistanceGraph, [this](const std::string& label, const std::string& comment, const std::string& file) {
        return fillRecord(label.substr(0, 259), comment.substr(0, 259), file);
    });
}

// ---- State file ----------------------------------------------------------------------

int DTX_Form::SaveSetUpData()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    INI_WriteSection(kSection);
    INI_WriteKeyValueDouble("Graph_StartDistance", Graph_StartDistance);
    INI_WriteKeyValueDouble("Graph_EndDistance", Graph_EndDistance);
    INI_WriteKeyValueInt("DisplayAntenna", DisplayAntenna ? 1 : 0);
    INI_WriteKeyValueDouble("AntennaDistance", AntennaDistance);
    INI_WriteKeyValue("CablePartNumber", CablePartNumber.c_str());
    INI_WriteKeyValueDouble("CableRelVolocity", CableRelVolocity);
    INI_WriteKeyValueDouble("CableLossPer100Meters", CableLossPer100Meters);
    INI_WriteKeyValueInt("PIM_Units", PIM_Units);
    INI_WriteKeyValueInt("VSWR_Units", VSWR_Units);
    INI_WriteKeyValueInt("Distance_Units", Distance_Units);
    INI_WriteKeyValueInt("DTP_Active", DTP_Active ? 1 : 0);
    INI_WriteKeyValueInt("DTP_PIM", DTP_PIM);
    INI_WriteKeyValueDouble("DTP_TxPowerLevel", DTP_TxPowerLevel);
    INI_WriteKeyValueInt("DTP_Calibrated", DTP_Calibrated ? 1 : 0);
    INI_WriteKeyValueInt("DTF_Active", DTF_Active ? 1 : 0);
    INI_WriteKeyValueInt("DTF_Calibrated", DTF_Calibrated ? 1 : 0);
    if (DTP_Calibrated)
        DTP_SaveCalData();
    if (DTF_Calibrated)
        DTF_SaveCalData();
    return 0;
}

int DTX_Form::DTP_SaveCalData()
{
    INI_WriteSection(kDTPCal);
    INI_WriteKeyValueInt("NumberOfPoints", DTP_CalData.NumberOfPoints);
    for (int i = 0; i < DTP_CalData.NumberOfPoints && i < DIST_VectorCapacity; ++i) {
        const std::string n = std::to_string(i);
        INI_WriteKeyValueDouble((n + "_Freq").c_str(), 0.0);
        INI_WriteKeyValueDouble((n + "_RE").c_str(), DTP_CalData.Points[i].Value.real());
        INI_WriteKeyValueDouble((n + "_IM").c_str(), DTP_CalData.Points[i].Value.imag());
    }
    return 0;
}

int DTX_Form::DTF_SaveCalData()
{
    INI_WriteSection(kDTFCal);
    INI_WriteKeyValueInt("NumberOfPoints", DTF_NumberOfPoints);
    for (int i = 0; i < DTF_NumberOfPoints && i < VNA_CalTracePoints; ++i) {
        const std::string n = std::to_string(i);
        const S11_3TermCalPoint& p = DTF_CalTrace.Points[i];
        INI_WriteKeyValueDouble((n + "_Freq").c_str(), 0.0);
        INI_WriteKeyValueDouble((n + "_C11_Re").c_str(), p.C11.real());
        INI_WriteKeyValueDouble((n + "_C11_Im").c_str(), p.C11.imag());
        INI_WriteKeyValueDouble((n + "_C12_Re").c_str(), p.C12.real());
        INI_WriteKeyValueDouble((n + "_C12_Im").c_str(), p.C12.imag());
        INI_WriteKeyValueDouble((n + "_C22_Re").c_str(), p.C22.real());
        INI_WriteKeyValueDouble((n + "_C22_Im").c_str(), p.C22.imag());
    }
    return 0;
}

int DTX_Form::LoadSetUpData()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    loadWindow(&Graph_StartDistance, &Graph_EndDistance);
    int flag = 0;
    if (readInt(kSection, "DisplayAntenna", &flag) == 0)
        DisplayAntenna = flag == 1;
    loadChecked("AntennaDistance", &AntennaDistance, DistanceAllowed);
    char text[260] = "";
    if (INI_GetValue(kSection, "CablePartNumber", text, sizeof text) == 0)
        CablePartNumber = text;
    loadChecked("CableRelVolocity", &CableRelVolocity, VelocityAllowed);
    loadChecked("CableLossPer100Meters", &CableLossPer100Meters, lossAllowed);
    loadChoice("PIM_Units", &PIM_Units, {0, 1});
    loadChoice("VSWR_Units", &VSWR_Units, {0, 1});
    loadChoice("Distance_Units", &Distance_Units, {DIST_Meters, DIST_Feet});
    if (readInt(kSection, "DTP_Active", &flag) == 0)
        DTP_Active = flag == 1;
    readInt(kSection, "DTP_PIM", &DTP_PIM);
    loadChecked("DTP_TxPowerLevel", &DTP_TxPowerLevel, PowerAllowed);
    if (readInt(kSection, "DTF_Active", &flag) == 0)
        DTF_Active = flag == 1;

    int rev = 0;
    if (readInt("GLOBAL", "Rev", &rev) != 0)
        return 0;
    if (rev == 301) {
        DTP_Calibrated = false;
        DTF_Calibrated = false;
    } else if (rev == 302) {
        int cal = 0;
        DTP_Calibrated = false;
        if (readInt(kSection, "DTP_Calibrated", &cal) == 0 && cal == 1 && DTP_LoadCalData() == 0)
            DTP_Calibrated = true;
        cal = 0;
        DTF_Calibrated = false;
        if (readInt(kSection, "DTF_Calibrated", &cal) == 0 && cal == 1 && DTF_LoadCalData() == 0)
            DTF_Calibrated = true;
    }
    return 0;
}

int DTX_Form::DTP_LoadCalData()
{
    // Read whole before anything is taken: a section that does not fit the
    // model's plan or holds a value that is not a number leaves the half
    // uncalibrated.
    int count = DTP_CalData.NumberOfPoints;
    readInt(kDTPCal, "NumberOfPoints", &count);
    if (count != DTP_NumberOfSteps || count <= 0 || count > DIST_VectorCapacity) {
        std::printf("DTX_Form::DTP_LoadCalData(): %d points do not fit the sweep plan (%d), not loaded\n", count,
                    DTP_NumberOfSteps);
        return -1;
    }
    std::vector<std::complex<double>> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        double re = 0.0, im = 0.0;
        if (readDouble(kDTPCal, (n + "_RE").c_str(), &re) != 0 || readDouble(kDTPCal, (n + "_IM").c_str(), &im) != 0) {
            std::printf("DTX_Form::DTP_LoadCalData(): point %d missing or not a number, not loaded\n", i);
            return -1;
        }
        std::printf("Got Point %d, Re = %.2f, Im = %.2f\n", i, re, im);
        values[size_t(i)] = {re, im};
    }
    DTP_CalData.NumberOfPoints = count;
    for (int i = 0; i < count; ++i)
        DTP_CalData.Points[i].Value = values[size_t(i)];
    CalLoadedFromFile = true;
    return 0;
}

int DTX_Form::DTF_LoadCalData()
{
    int count = -1;
    readInt(kDTFCal, "NumberOfPoints", &count);
    if (count != DTF_NumberOfPoints || count <= 0 || count > VNA_CalTracePoints) {
        std::printf("DTX_Form::DTF_LoadCalData(): %d points do not fit the sweep plan (%d), not loaded\n", count,
                    DTF_NumberOfPoints);
        return -1;
    }
    static const char* const kTerms[6] = {"_C11_Re", "_C11_Im", "_C12_Re", "_C12_Im", "_C22_Re", "_C22_Im"};
    std::vector<double> v(static_cast<size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        for (int k = 0; k < 6; ++k) {
            if (readDouble(kDTFCal, (n + kTerms[k]).c_str(), &v[size_t(i) * 6 + size_t(k)]) != 0) {
                std::printf("DTX_Form::DTF_LoadCalData(): point %d missing or not a number, not loaded\n", i);
                return -1;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        S11_3TermCalPoint& p = DTF_CalTrace.Points[i];
        const double* t = &v[size_t(i) * 6];
        p.C11 = {t[0], t[1]};
        p.C12 = {t[2], t[3]};
        p.C22 = {t[4], t[5]};
    }
    CalLoadedFromFile = true;
    return 0;
}
