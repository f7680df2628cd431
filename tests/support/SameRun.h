// What the program tests compare of two runs of one measurement in the running
// program: one undisturbed, one with other clients' commands or taps during
// it. The same result, and between the first and the last reading only the
// run's own requests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kproc {

// The numbers of an SCPI data array ("v,v,...,v\n\r").
inline std::vector<double> arrayValues(const std::string& array)
{
    std::vector<double> out;
    std::stringstream text(array);
    std::string item;
    while (std::getline(text, item, ','))
        if (!item.empty() && item != "\n\r")
            out.push_back(std::stod(item));
    return out;
}

// Where the largest value stands.
inline size_t peakIndex(const std::vector<double>& v)
{
    return size_t(std::max_element(v.begin(), v.end()) - v.begin());
}

// The requests from the first request with readingKey to the last, without
// the status bar's poll: that is the instrument's own watch over a run (its
// alarms stop the run), not another client's request.
inline std::vector<std::string> requestsDuringRun(const std::vector<std::string>& log,
                                                  const std::string& readingKey)
{
    const std::string reading = "get:" + readingKey + "\n";
    const auto first = std::find(log.begin(), log.end(), reading);
    const auto last = std::find(log.rbegin(), log.rend(), reading);
    std::vector<std::string> out;
    if (first == log.end())
        return out;
    for (auto it = first; it != last.base(); ++it)
        if (*it != "get:pastemp\n" && *it != "get:alarms\n")
            out.push_back(*it);
    return out;
}

// The disturbed run peaks where and as high as the undisturbed one, and
// its requests between the first and the last reading (window) are the
// undisturbed run's (alone), as many as those.
inline void expectSameRun(const std::vector<double>& undisturbed, const std::vector<double>& disturbed,
                          const std::vector<std::string>& alone, const std::vector<std::string>& window)
{
    ASSERT_EQ(disturbed.size(), undisturbed.size());
    ASSERT_FALSE(disturbed.empty());
    EXPECT_NEAR(disturbed[peakIndex(disturbed)], undisturbed[peakIndex(undisturbed)], 0.5);
    EXPECT_NEAR(double(peakIndex(disturbed)), double(peakIndex(undisturbed)), 2.0);
    const std::set<std::string> own(alone.begin(), alone.end());
    for (const std::string& r : window)
        EXPECT_TRUE(own.count(r)) << "foreign request during the run: " << r;
    EXPECT_EQ(window.size(), alone.size());
}

}  // namespace kproc
