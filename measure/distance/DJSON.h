// Blocks of the distance calibration data file (a JSON document read and
// written with Jansson): the file-information header and an array of complex
// points in magnitude-and-angle form. Documents handed out are owned by the
// caller (json_decref).
#pragma once

#include <cstdint>
#include <jansson.h>

struct _DJSON_FILE_INFO_ {
    char FileType[36];  // at most 35 characters
    int32_t Rev;
    char Model[33];     // at most 32 characters
    char Band[33];
};

// Copies the four values (texts cut to fit). -1 when no record is given.
int DJSON_FillFileInfo(_DJSON_FILE_INFO_* info, const char* fileType, int rev, const char* model, const char* band);
// Empty texts and Rev 0.
int DJSON_ClearFileInfo(_DJSON_FILE_INFO_* info);
// FileType as given, Rev 1, Model "Kivaro-T", Band "2600".
int GLBL_JSON_GetMakeFileInfo(_DJSON_FILE_INFO_* info, const char* fileType);
// A new top-level object whose only member is "FileInfo".
int DJSON_EncodeFileInfo(_DJSON_FILE_INFO_ info, json_t** root);
// Reads "FileType", "Model", "Band", "Rev" in this order: -1 without an
// object, -2 .. -5 for the first member missing or of the wrong type (the
// members read before it keep their new values).
int DJSON_DecodeFileInfo(_DJSON_FILE_INFO_* info, json_t* fileInfo);
// 0, or -1 Model not "Kivaro-T", -2 Band not "2600", -3 Rev not 1, -4
// another FileType, checked in this order.
int DJSON_VarifyCorrectFileInfo(_DJSON_FILE_INFO_ info, const char* expectedFileType);
int DJSON_DEBUG_PrintFileInfo(_DJSON_FILE_INFO_ info);
// Encodes, prints, clears and decodes a sample record.
int DJSON_TestFileEncodingDecoding();

// A block {"DataType": "Array", "Size": count, "Format": "MAG_ANG", "Data":
// [[magnitude, angle], ...]}. Returns 0, or -1 (nothing made) for a negative
// count, missing points or a value that is not finite.
int DJSON_MagAngArrayCreateJSON(const float (*points)[2], int count, json_t** block);
// Reads a block into points, count holding the capacity on entry and the
// number read on return. Codes: "DataType" missing -1 or not "Array" -2,
// "Format" missing -3 or not "MAG_ANG" -4, "Size" missing -5, Size above the
// capacity -201, no point array -202, "Data" missing -6, "Data" of another
// length or an element that is not two numbers -7. On failure the array and
// count keep what they held.
int DJSON_MagAngArrayDecodeJSON(float (*points)[2], int* count, json_t* block);
