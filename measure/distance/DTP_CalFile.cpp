/*
 * Stores a calibration sweep and its frequency plan as JSON text and reads it back. Saving starts
 * from the header document made by DJSON_EncodeFileInfo, adds a "Data" object with the plan and
 * the points, and writes the result. Loading parses the text and verifies the header before it
 * looks at the data, so a file of another type leaves calInfo unchanged. In both directions a
 * JsonPtr owns the document, and early returns release it.
 */
#include "measure/distance/DTP_CalFile.h"

#include "foundation/JsonText.h"
#include "platform/FileOps.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const char* const CalFileType = "DTP_CAL_DATA";

struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonFree>;

// Takes integers and reals alike, so 2500 and 2500.0 read the same. A null object also ends in
// false, which covers a file without "Data". On false, *value is not written.
bool readNumber(json_t* object, const char* name, double* value)
{
    json_t* member = json_object_get(object, name);
    if (!json_is_number(member))
        return false;
    *value = json_number_value(member);
    return true;
}

}  // namespace

int DTP_JSON_MakeAndSaveCalData(_DTP_JSON_CAL_INFO_ calInfo, const char* path)
{
    _DJSON_FILE_INFO_ info;
    json_t* header = nullptr;
    GLBL_JSON_GetMakeFileInfo(&info, CalFileType);
    if (DJSON_EncodeFileInfo(info, &header) != 0 || !header) {
        std::puts("Error Incoding File Info");
        return -1;
    }
    JsonPtr root(header);
    json_t* array = nullptr;
    // The plan is tested before the array is built, so a return of -2 leaves no array to free.
    if (!std::isfinite(calInfo.start) || !std::isfinite(calInfo.stop) || !std::isfinite(calInfo.step) ||
        DJSON_MagAngArrayCreateJSON(calInfo.points, calInfo.count, &array) != 0)
        return -2;
    json_t* data = json_object();
    json_object_set_new(data, "Start_Freq_MHz", json_real(calInfo.start));
    json_object_set_new(data, "Stop_Freq_MHz", json_real(calInfo.stop));
    json_object_set_new(data, "Freq_Step_MHz", json_real(calInfo.step));
    json_object_set_new(data, "Number_Of_Points", json_integer(calInfo.count));
    json_object_set_new(data, "CalData", array);
    json_object_set_new(root.get(), "Data", data);
    if (!path || platform::writeFile(path, JSON_Dump(root.get(), 2)) != platform::FILEOP_OK)
        return -3;
    return 0;
}

int DTP_JSON_LoadAndDecodeCalData(_DTP_JSON_CAL_INFO_* calInfo, _DJSON_FILE_INFO_* fileInfo, const char* path)
{
    std::string text;
    JsonPtr root;
    // root stays null when there is no path, the read fails or the text does not parse; the object
    // test below catches all three.
    if (path && platform::readRegularFile(path, DTP_CalFileMaxBytes, text) == platform::FILEOP_OK)
        root.reset(json_loadb(text.data(), text.size(), 0, nullptr));
    if (!json_is_object(root.get())) {
        std::printf("[DTP_JSON_LoadAndDecodeCalData] Error loading file '%s'\n", path ? path : "");
        return -1;
    }
    json_t* header = json_object_get(root.get(), "FileInfo");
    if (!header) {
        std::puts("[DTP_JSON_LoadAndDecodeCalData] Error getting 'fileInfo'");
        return -2;
    }
    // The result of the decode is not used, so the record must be cleared first: members that
    // could not be read stay empty or 0, and the check that follows refuses them.
    DJSON_ClearFileInfo(fileInfo);
    DJSON_DecodeFileInfo(fileInfo, header);
    int check = DJSON_VarifyCorrectFileInfo(*fileInfo, CalFileType);
    if (check != 0) {
        std::printf("Wrong File Type, Error: %d\n", check);
        return -1;
    }
    DJSON_DEBUG_PrintFileInfo(*fileInfo);
    std::puts("Got Correct File Type");

    json_t* data = json_object_get(root.get(), "Data");
    if (!readNumber(data, "Start_Freq_MHz", &calInfo->start))
        return -101;
    if (!readNumber(data, "Stop_Freq_MHz", &calInfo->stop))
        return -102;
    if (!readNumber(data, "Freq_Step_MHz", &calInfo->step))
        return -103;
    // Only the type of this member is tested; the number of points comes from "Size" in the array
    // block.
    if (!json_is_integer(json_object_get(data, "Number_Of_Points")))
        return -104;
    json_t* block = json_object_get(data, "CalData");
    if (!json_is_object(block))
        return -105;
    int count = calInfo->count;
    int result = DJSON_MagAngArrayDecodeJSON(calInfo->points, &count, block);
    // With a capacity of 500, a block of 201 points sets count to 201; with a capacity of 100 the
    // decoder returns -201 and count becomes 0.
    calInfo->count = result == 0 ? count : 0;
    return result;
}

// Builds the block alone, without header or file, and leaves it to the caller to release. *block
// is written only on success.
int DTP_JSON_MakeDTPCalData(const float (*points)[2], int count, double start, double stop, double step,
                            json_t** block)
{
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(step))
        return -1;
    json_t* array = nullptr;
    int result = DJSON_MagAngArrayCreateJSON(points, count, &array);
    if (result != 0)
        return result;
    *block = json_object();
    json_object_set_new(*block, "Start_Freq_MHz", json_real(start));
    json_object_set_new(*block, "Stop_Freq_MHz", json_real(stop));
    json_object_set_new(*block, "Step_Freq_MHz", json_real(step));
    json_object_set_new(*block, "CalData", array);
    return 0;
}
