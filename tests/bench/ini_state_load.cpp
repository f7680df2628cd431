// Loading a large set-up state file (model 308 with both distance calibrations,
// about 1,900 lines): opening it and looking up every key, as the screens do on
// a load, next to a plain line-by-line read of the same file.
//
//   ini_state_load [repetitions]
//
// Prints the best and the median time of each in milliseconds and the ratio of
// the medians. Exits with 1 when the load takes more than 3 times the plain read.
#include "StateFileSample.h"
#include "TestRoot.h"
#include "foundation/IniFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* const kFile = "/pim/setups/bench.setup_700C";

int plainRead(const std::string& hostPath)
{
    FILE* in = std::fopen(hostPath.c_str(), "r");
    if (!in)
        return -1;
    char line[200];
    int lines = 0;
    while (std::fgets(line, sizeof line, in))
        ++lines;
    std::fclose(in);
    return lines;
}

// Returns the number of keys found, or -1.
int load(const std::vector<IniSection>& file)
{
    if (INI_OpenReadFile(kFile) != 0)
        return -1;
    int found = 0;
    char value[200];
    for (const auto& section : file)
        for (const auto& entry : section.entries)
            found += INI_GetValue(section.name.c_str(), entry.first.c_str(), value) == 0;
    INI_CloseReadFile();
    return found;
}

struct Times {
    std::vector<double> ms;
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    TestRoot root;
    const auto file = model308StateFile();
    if (writeIniFile(kFile, file) != 0) {
        std::fprintf(stderr, "cannot write the state file\n");
        return 2;
    }
    int keys = 0;
    for (const auto& section : file)
        keys += int(section.entries.size());
    const int lines = plainRead(root.host(kFile));

    Times read, loaded;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        if (plainRead(root.host(kFile)) != lines)
            return 2;
        read.ms.push_back(millisecondsSince(start));

        start = Clock::now();
        if (load(file) != keys) {
            std::fprintf(stderr, "a key was not found\n");
            return 2;
        }
        loaded.ms.push_back(millisecondsSince(start));
    }

    std::printf("state file: %d lines, %d key lookups, %d repetitions\n", lines, keys, repetitions);
    std::printf("%-34s best %8.3f ms   median %8.3f ms\n", "plain read (fgets, every line)", read.best(),
                read.median());
    std::printf("%-34s best %8.3f ms   median %8.3f ms\n", "load (open, every lookup, close)", loaded.best(),
                loaded.median());
    const double ratio = loaded.median() / read.median();
    const bool met = ratio <= 3.0;
    std::printf("load / plain read: %.2f (at most 3): %s\n", ratio, met ? "yes" : "NO");
    return met ? 0 : 1;
}
