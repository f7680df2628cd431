// The report editor's model of a report file: one item per line of the
// editor's list (the report, its sectors, their tests and set-ups, and the
// readings of each set-up), loaded from the file and written back item by item.
#pragma once

#include <QString>
#include <string>
#include <vector>

// One line of the editor. Level: 0 report, 1 sector, 2 test or set-up,
// 3 reading of a set-up.
struct SQLEDIT_TestData {
    int Edited = 0;        // 1 once the editor changed the item
    QString ItemType;      // "SiteRepInfo", "Sectors", "PIMvsFreq", "DTX", ...
    int ID = 0;            // row ID in its table (1 for the report)
    int Deleted = 0;       // 1 hidden on the report
    QString TimeText;      // Time of the row; Tech for the report
    QString Label;         // TestPoint; Company for the report; Sector for a sector
    QString Comment;       // Comment; Site for the report; Feeder for a sector
    int SectorID = 0;      // SectorID of a test or set-up row, else 0
    int DisplayGraph = 0;  // graph flag of a PIM-vs-time set-up or reading, else 0
    QString DisplayText;   // the line the editor shows
    int Level = 0;
};

// The line shown for an item: its kind's text, in parentheses when hidden,
// four blanks per level in front.
QString SQLEDIT_DisplayText(const SQLEDIT_TestData& item);

class SQLEDIT_TestDataList {
public:
    std::vector<SQLEDIT_TestData> Items;  // in display order
    std::string FileName;                 // device path of the report file

    // Rebuilds Items from FileName. 0, the code of a file or header row that
    // cannot be read (Items then empty), or the last code of an entry that
    // could not be read in full (the load went on without it).
    int SQLEDTL_LoadList();
    // Items of one TestList entry, read from the open report connection.
    int LoadTestDataToList(const char* testType, int testIndex);
    // A PIM & return-loss (vs-time) set-up and its readings; nothing for a
    // set-up without readings.
    int LoadPRL_Data(const char* testType, int setupID);
    int LoadPRLT_Data(const char* testType, int setupID);
    // Makes FileName the current report and writes the item's editable
    // fields with the Changed mark in one transaction. 0 or the failing code.
    int UpdateEntry(SQLEDIT_TestData* item);
    // A provisional DisplayText for an item being loaded.
    int GenerateDisplayInfo(SQLEDIT_TestData* item);
    // UpdateEntry for every edited item, in list order; the last failing code.
    int SQLEDIT_UpdateDataBase();

private:
    int loadSetup(const char* testType, int setupID, bool vsTime);
};
