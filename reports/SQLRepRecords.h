// In-memory records of the report database's rows. Each record holds one
// field per column, named after the column; the row's ID and its Graph cell
// are not held. Texts are NUL-terminated UTF-8; an array of n bytes holds at
// most n - 1 bytes, and a text read from a file is cut there without
// splitting a character.
#pragma once

// The header row (SiteRepInfo, ID 1).
struct _SiteRepInfo_ {
    int Blank;              // 1 until site information is entered
    int Rev;                // 1
    char ReportName[260];   // name last saved under or reopened from
    int Changed;            // 1 once recorded into or edited since made, saved or reopened
    char Company[260];
    char Site[260];
    char Date[50];          // the report's date text
    char Tech[260];
    char Freq[260];         // the model name, as Model
    char Model[260];
    char SN[260];
    char SW_Rev[50];
    char FW_Rev[50];
    char FPGA_Rev[50];
    char CalDate[50];
    char CalDueDate[260];
    int CalValid;
    char LogoFileName[260];
    int HaveGPS;
    double Latitude_Deg;
    double Latitude_Min;
    char Latitude_NS[2];
    double Longitude_Deg;
    double Longitude_Min;
    char Longitude_EW[2];
    char GPS_Time[50];
    char GPS_Date[50];
};

// A Sectors row.
struct _Sector_ {
    int Deleted;
    char Site[260];
    char Sector[260];
    char Feeder[260];
};

// A TestList row: which table (TestType) and row (TestIndex) holds a test,
// and the sector it is filed under.
struct _SiteTestListInfo_ {
    int Deleted;
    int SectorIndex;
    char TestType[260];
    int TestIndex;
};

// A PIM_RLoss row: the set-up of a series of PIM and return-loss readings
// (PIMvsTime 0) or of a PIM-vs-time series (PIMvsTime 1).
struct _PIM_RLoss_ {
    int Deleted;
    int SectorID;
    double F1;          // MHz
    double F2;          // MHz
    double FIM;         // MHz
    int IM;
    double MaxIMPass;
    double MaxIMMarg;
    char Time[25];
    char Date[25];
    double PowerLevel;
    int HaveVSWR;
    int PIMvsTime;
    double TestLength;
    double SampleIntervel;
    int DisplayGraphs;
};

// A PIM_RLoss_Point row: one reading of a set-up.
struct _PIM_RLOSS_POINT {
    int Deleted;
    int SectorID;
    int PIM_RLossID;
    char Time[25];
    char Date[25];
    char TestPoint[260];
    char Comment[260];
    int PassFail;       // 1 pass, 2 marginal, 3 fail (the column is REAL)
    double RLoss;
    double PIM;
    int TxOn;
    double PeakPIM;
    double SweepTime;
    int PIMvsTime;
    int DisplayGraph;
    char GraphFileName[260];
};

// A PIMvsFreq row: a PIM sweep.
struct _PIMvsFreq_ {
    int Deleted;
    int SectorID;
    char Date[25];
    char Time[25];
    char TestPoint[260];
    char Comment[260];
    char GraphFileName[260];
    double PIMMax;
    double PIMMaxFrx;
    double PIMMaxF1;
    double PIMMaxF2;
    int PassFail;
    double MaxIMPass;
    double MaxIMMarg;
    double FStart;
    double FEnd;
    double FStep;
    double PowerLevel;
    int IM;
};

// A PIMvsTime row (older PIM-vs-time record).
struct _PIMvsTime_ {
    int Deleted;
    int SectorID;
    char Date[25];
    char Time[25];
    char TestPoint[260];
    char Comment[260];
    char GraphFileName[260];
    double MaxIMPass;
    double MaxIMMarg;
    double F1;
    double F2;
    double FIM;
    double PowerLevel;
    int IM;
    double TestLength;
    int HaveVSWR;
    double PIM;
    double RLoss;
    int PIMPassFail;
};

// An RSSIvsFreq row: an interference sweep of the receive band.
struct _RSSIvsFreq_ {
    int Deleted;
    int SectorID;
    char Date[25];
    char Time[25];
    char TestPoint[260];
    char Comment[260];
    char GraphFileName[260];
    double FStart;
    double FEnd;
    double FStep;
    double MaxRSSIPass;
    double MaxRSSIMarg;
    double PowerLevel;
    double MaxRSSI;
    double MaxRSSIFreq;
    int PassFail;
};

// A DTX row: a distance-to-PIM and distance-to-fault result.
struct _DTX_ {
    int Deleted;
    int SectorID;
    char Date[25];
    char Time[25];
    char TestPoint[260];
    char Comment[260];
    char GraphFileName[260];
    int DTP_Active;
    int DTF_Active;
    int ANT_Active;
    double MaxIMPass;
    double MaxIMMarg;
    double MaxRLossPass;
    double MaxRLossMarg;
    double ANT_Location;
    double CablePropVol;
    double CableLoss;
    char CableName[260];
    double PowerLevel;
    int IM;
    double PIM_Max;
    double PIM_MaxLocation;
    double RLoss_Max;
    double RLoss_MaxLocation;
    int PassFail;
};
