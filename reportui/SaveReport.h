// The save of a report under a name, as the report menus do it: the name and
// drive chosen in the save-as dialog, checked (the active report's name is
// refused, a missing USB disk ends it, an existing report is overwritten only
// when the user agrees), then the copy with a progress box.
#pragma once

#include <QString>
#include <string>

struct RPT_SaveTarget {
    QString name;
    bool usb = false;
    std::string folder;  // USB: "/udisk/<name>/"; local: "/pim/reports/"
    std::string file;    // the report file to write
};

// Runs the save-as dialog from proposal until a target may be written.
// false when the user cancelled or no USB disk was found (box shown).
bool RPT_ChooseSaveTarget(const QString& proposal, RPT_SaveTarget* target);

// The proposal of a save: cut to 199 characters, invalid characters "_".
QString RPT_SaveProposal(const QString& name);

// Copies report to the target with the progress box up and writes the
// target's name into the copy's header; on the USB disk it makes the folder
// first and exports HTML and PDF from the copy after. Every step is checked:
// false after the box "Report not saved".
bool RPT_WriteSave(const std::string& report, const RPT_SaveTarget& target, bool move);
