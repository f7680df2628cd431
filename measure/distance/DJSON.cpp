/*
 * Converts a file header and an array of number pairs to Jansson values and back. A header is
 * filled, encoded into a new document and later decoded; decoding checks that members exist and
 * have the right type, while DJSON_VarifyCorrectFileInfo compares their values. The building code
 * uses the "_new" calls, which take over the reference to the value they store, so releasing the
 * outermost object frees the whole tree.
 */
#include "measure/distance/DJSON.h"

#include "foundation/JsonText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const MakeModel = "Kivaro-T";
const char* const MakeBand = "2600";

// N is deduced from the field, so the text is cut to N - 1 characters and stays terminated:
// FileType[36] keeps 35. A null text becomes an empty one.
template <size_t N>
void copyText(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text ? text : "");
}

// A member's text, or null when it is missing or not a string.
const char* textMember(json_t* object, const char* name)
{
    // A missing member, or an object that is null or not an object, gives null here, which
    // json_is_string rejects. The text returned belongs to the member and lasts only as long as it
    // does, so callers copy or compare it at once.
    json_t* member = json_object_get(object, name);
    return json_is_string(member) ? json_string_value(member) : nullptr;
}

}  // namespace

int DJSON_FillFileInfo(_DJSON_FILE_INFO_* info, const char* fileType, int rev, const char* model, const char* band)
{
    if (!info)
        return -1;
    copyText(info->FileType, fileType);
    info->Rev = rev;
    copyText(info->Model, model);
    copyText(info->Band, band);
    return 0;
}

int DJSON_ClearFileInfo(_DJSON_FILE_INFO_* info) { return DJSON_FillFileInfo(info, "", 0, "", ""); }

int GLBL_JSON_GetMakeFileInfo(_DJSON_FILE_INFO_* info, const char* fileType)
{
    DJSON_FillFileInfo(info, fileType, 1, MakeModel, MakeBand);
    return 0;
}

int DJSON_EncodeFileInfo(_DJSON_FILE_INFO_ info, json_t** root)
{
    json_t* block = json_object();
    json_object_set_new(block, "FileType", json_string(info.FileType));
    json_object_set_new(block, "Rev", json_integer(info.Rev));
    json_object_set_new(block, "Model", json_string(info.Model));
    json_object_set_new(block, "Band", json_string(info.Band));
    *root = json_object();
    json_object_set_new(*root, "FileInfo", block);
    return 0;
}

int DJSON_DecodeFileInfo(_DJSON_FILE_INFO_* info, json_t* fileInfo)
{
    if (!json_is_object(fileInfo))
        return -1;
    const char* text;
    if (!(text = textMember(fileInfo, "FileType")))
        return -2;
    copyText(info->FileType, text);
    if (!(text = textMember(fileInfo, "Model")))
        return -3;
    copyText(info->Model, text);
    if (!(text = textMember(fileInfo, "Band")))
        return -4;
    copyText(info->Band, text);
    json_t* rev = json_object_get(fileInfo, "Rev");
    // JSON integers are wider than Rev, so the range is tested before the cast; a number outside
    // it gives the same -5 as a missing member.
    if (!json_is_integer(rev) || json_integer_value(rev) < INT32_MIN || json_integer_value(rev) > INT32_MAX)
        return -5;
    info->Rev = int32_t(json_integer_value(rev));
    return 0;
}

int DJSON_VarifyCorrectFileInfo(_DJSON_FILE_INFO_ info, const char* expectedFileType)
{
    // A record that was cleared before a failed decode is refused here as well: without "Model"
    // the field is still empty and gives -1, without "Rev" it is 0 and gives -3.
    if (std::strcmp(info.Model, MakeModel) != 0)
        return -1;
    if (std::strcmp(info.Band, MakeBand) != 0)
        return -2;
    if (info.Rev != 1)
        return -3;
    if (std::strcmp(info.FileType, expectedFileType ? expectedFileType : "") != 0)
        return -4;
    return 0;
}

int DJSON_DEBUG_PrintFileInfo(_DJSON_FILE_INFO_ info)
{
    std::printf("FileType = \"%s\", ", info.FileType);
    std::printf("Rev = %d, ", info.Rev);
    std::printf("Model = \"%s\", ", info.Model);
    std::printf("Band = \"%s\"\n", info.Band);
    return 0;
}

int DJSON_TestFileEncodingDecoding()
{
    _DJSON_FILE_INFO_ info;
    DJSON_FillFileInfo(&info, "DTP_Cal", 1, MakeModel, MakeBand);
    json_t* root = nullptr;
    DJSON_EncodeFileInfo(info, &root);
    std::printf("File Info = %s\n", JSON_Dump(root, 2).c_str());
    // Cleared so that the printout shows only what decoding has restored.
    DJSON_ClearFileInfo(&info);
    DJSON_DecodeFileInfo(&info, json_object_get(root, "FileInfo"));
    DJSON_DEBUG_PrintFileInfo(info);
    json_decref(root);
    return 0;
}

int DJSON_MagAngArrayCreateJSON(const float (*points)[2], int count, json_t** block)
{
    if (count < 0 || (count > 0 && !points))
        return -1;
    json_t* data = json_array();
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i][0]) || !std::isfinite(points[i][1])) {
            // Also frees the pairs already appended; *block has not been written yet.
            json_decref(data);
            return -1;
        }
        json_t* pair = json_array();
        json_array_append_new(pair, json_real(double(points[i][0])));
        json_array_append_new(pair, json_real(double(points[i][1])));
        json_array_append_new(data, pair);
    }
    *block = json_object();
    json_object_set_new(*block, "DataType", json_string("Array"));
    json_object_set_new(*block, "Size", json_integer(count));
    json_object_set_new(*block, "Format", json_string("MAG_ANG"));
    json_object_set_new(*block, "Data", data);
    return 0;
}

int DJSON_MagAngArrayDecodeJSON(float (*points)[2], int* count, json_t* block)
{
    const char* text = textMember(block, "DataType");
    if (!text)
        return -1;
    if (std::strcmp(text, "Array") != 0)
        return -2;
    if (!(text = textMember(block, "Format")))
        return -3;
    if (std::strcmp(text, "MAG_ANG") != 0)
        return -4;
    json_t* size = json_object_get(block, "Size");
    if (!json_is_integer(size))
        return -5;
    // On entry *count is the capacity: with room for 100 points, a Size of 101 ends here. It is
    // overwritten only after everything has been accepted.
    if (!count || json_integer_value(size) > *count)
        return -201;
    if (!points)
        return -202;
    json_t* data = json_object_get(block, "Data");
    if (!json_is_array(data))
        return -6;
    // The negative case is excluded first, because a cast to size_t would turn it into a huge
    // length.
    if (json_integer_value(size) < 0 || json_array_size(data) != size_t(json_integer_value(size)))
        return -7;
    // Every element is checked before the caller's array is written.
    std::vector<float> values;
    for (size_t i = 0; i < json_array_size(data); ++i) {
        json_t* pair = json_array_get(data, i);
        json_t* magnitude = json_array_get(pair, 0);
        json_t* angle = json_array_get(pair, 1);
        // Jansson returns size 0 and null elements for a value that is not an array, so this one
        // test also catches an element of the wrong type.
        if (json_array_size(pair) != 2 || !json_is_number(magnitude) || !json_is_number(angle))
            return -7;
        values.push_back(float(json_number_value(magnitude)));
        values.push_back(float(json_number_value(angle)));
    }
    // The values lie flat, two to a point: point 1 takes values[2] and values[3].
    for (size_t i = 0; i < values.size() / 2; ++i) {
        points[i][0] = values[2 * i];
        points[i][1] = values[2 * i + 1];
    }
    *count = int(json_integer_value(size));
    return 0;
}
