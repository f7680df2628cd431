// The distance calibration data file: the reference sweep of a distance
// calibration with its frequency plan, as a JSON document
//   {"FileInfo": {...}, "Data": {"Start_Freq_MHz", "Stop_Freq_MHz",
//    "Freq_Step_MHz", "Number_Of_Points", "CalData": {array block}}}
// (see DJSON.h), indented by two blanks, reals with eight significant digits.
// Paths are device paths.
#pragma once

#include "measure/distance/DJSON.h"

#include <cstdint>

struct _DTP_JSON_CAL_INFO_ {
    float (*points)[2];  // the caller's array: (linear magnitude, angle in radians)
    int32_t count;       // points; when reading: the capacity on entry, the number read on return
    double start;        // MHz
    double stop;         // MHz
    double step;         // MHz
};

// The largest calibration file read.
constexpr long DTP_CalFileMaxBytes = 4L * 1024 * 1024;

// Writes the record's count points and plan to path. Returns 0, -1 when the
// header cannot be made, -2 when the points cannot be written (a negative
// count, no array, a value that is not finite; nothing is written), -3 when
// the file cannot be stored.
int DTP_JSON_MakeAndSaveCalData(_DTP_JSON_CAL_INFO_ calInfo, const char* path);
// Reads a file written above into calInfo and fileInfo. Returns 0; -1 when
// the file is not a readable JSON document of bounded size or its header is
// not that of a calibration file; -2 without "FileInfo"; -101 .. -105 for a
// missing or mistyped "Start_Freq_MHz", "Stop_Freq_MHz", "Freq_Step_MHz",
// "Number_Of_Points", "CalData"; or the code of the array read (DJSON.h),
// with count 0 and the array as it was.
int DTP_JSON_LoadAndDecodeCalData(_DTP_JSON_CAL_INFO_* calInfo, _DJSON_FILE_INFO_* fileInfo, const char* path);
// A calibration block with "Start_Freq_MHz", "Stop_Freq_MHz",
// "Step_Freq_MHz" and "CalData"; 0, or the code of the array block.
int DTP_JSON_MakeDTPCalData(const float (*points)[2], int count, double start, double stop, double step,
                            json_t** block);
