// A set-up state file as large as the instrument writes: model 308 with both
// distance calibrations stored (about 1,900 lines).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

// The sections and keys of the state file, in the order they are written.
std::vector<IniSection> model308StateFile();

// Writes the sections through the INI_ writers. Returns 0 or the first failing code.
int writeIniFile(const char* devicePath, const std::vector<IniSection>& sections);
