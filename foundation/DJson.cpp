/*
 * Writes JSON objects as text and reads typed members out of parsed Jansson objects. Both encoders
 * keep the text ending in a comma or an open bracket, so the next member can be appended directly
 * and closing an array or the object overwrites that last comma. Once the error of an encoder is
 * set, further additions return it without touching the text until Clear. The readers share one
 * pattern: look the member up, check its type, then convert.
 */
#include "foundation/DJson.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// printf into a string of whatever length the text needs.
std::string formatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf consumes args, so a second pass over the same arguments needs its own
    // copy, taken beforehand.
    va_copy(copy, args);
    char small[128];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(copy);
        return out;
    }
    // vsnprintf returns the length without the terminator: 127 characters still fit in the 128
    // bytes, 128 take the second pass.
    if (size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else {
        // One byte more than the text gives vsnprintf room for its terminator; the resize
        // afterwards drops it again.
        out.resize(size_t(n) + 1);
        std::vsnprintf(&out[0], out.size(), format, copy);
        out.resize(size_t(n));
    }
    va_end(copy);
    return out;
}

// A real in the caller's format; JSON has no NaN or infinity, so a value that
// is not finite is written as null (it then reads back as a wrong type).
std::string formatReal(double value, const char* format)
{
    if (!std::isfinite(value))
        return "null";
    return formatText(format, value);
}

// Cuts a UTF-8 text to at most maxBytes without splitting a character.
size_t utf8Cut(const char* s, size_t length, size_t maxBytes)
{
    if (length <= maxBytes)
        return length;
    size_t n = maxBytes;
    // s[n] is the first byte cut off. While it is a continuation byte (10xxxxxx) the cut lies
    // inside a character and moves back to its start. With the bytes 61 C3 A9 and maxBytes 2, s[2]
    // is A9, so n becomes 1 and only "a" stays.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

}  // namespace

std::string DJSON_Quote(const char* text)
{
    std::string out = "\"";
    // A null text is quoted as an empty string.
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char u[8];
                std::snprintf(u, sizeof u, "\\u%04x", c);
                out += u;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

// ---------------------------------------------------------------- DJsonEncoder

DJsonEncoder::DJsonEncoder()
{
    Clear();
}

// Length starts at 1 because it counts the opening brace. This is also the way to make the encoder
// usable again after an error.
int DJsonEncoder::Clear()
{
    text[0] = '{';
    text[1] = '\0';
    length = 1;
    error = 0;
    return 0;
}

// Adds the piece whole or not at all. At length 9990 a piece of 10 characters still fits and one
// of 11 sets the error. The terminator lands beyond Capacity at most, in the spare bytes of the
// buffer.
int DJsonEncoder::Append(const char* s, size_t n)
{
    if (error)
        return error;
    if (length + n > Capacity) {
        error = -1;
        return error;
    }
    std::memcpy(text + length, s, n);
    length += n;
    text[length] = '\0';
    return 0;
}

int DJsonEncoder::AppendMember(const char* member)
{
    return Append(member, std::strlen(member));
}

int DJsonEncoder::Add_Int(const char* name, int value)
{
    if (error)
        return error;
    // The member goes in as a single append, so an overflow leaves no half-written number behind.
    return AppendMember((DJSON_Quote(name) + ":" + std::to_string(value) + ",").c_str());
}

int DJsonEncoder::Add_Long(const char* name, long value)
{
    if (error)
        return error;
    return AppendMember((DJSON_Quote(name) + ":" + std::to_string(value) + ",").c_str());
}

int DJsonEncoder::Add_Double(const char* name, double value, const char* format)
{
    if (error)
        return error;
    return AppendMember((DJSON_Quote(name) + ":" + formatReal(value, format) + ",").c_str());
}

int DJsonEncoder::Add_Bool(const char* name, int value)
{
    if (error)
        return error;
    // Only the value 1 counts as true; 2 or -1 is written as false.
    return AppendMember((DJSON_Quote(name) + (value == 1 ? ":true," : ":false,")).c_str());
}

int DJsonEncoder::Add_String(const char* name, const char* value)
{
    if (error)
        return error;
    // Name, value and the closing comma go in as separate appends: an
    // overflow can leave the member half written, and the error then marks
    // the whole document as invalid.
    if (AppendMember((DJSON_Quote(name) + ":").c_str()))
        return error;
    if (AppendMember(DJSON_Quote(value).c_str()))
        return error;
    return Append(",", 1);
}

int DJsonEncoder::Add_OpenArray(const char* name)
{
    if (error)
        return error;
    return AppendMember((DJSON_Quote(name) + ":[").c_str());
}

// The text is inserted as given, without quoting or escaping, so the caller passes finished JSON:
// a number, a quoted string or a whole object.
int DJsonEncoder::Add_ArrayElement(const char* text_)
{
    if (error)
        return error;
    if (AppendMember(text_ ? text_ : ""))
        return error;
    return Append(",", 1);
}

int DJsonEncoder::Add_CloseArray()
{
    if (error)
        return error;
    // Closing may go past Capacity, so the limit here is the buffer itself: up to two characters
    // are added and one byte stays for the terminator.
    if (length + 2 > sizeof text - 1) {
        error = -1;
        return error;
    }
    // An array with no element ends in "[": keep it and close it, so an
    // empty array reads "[]".
    if (length > 0 && text[length - 1] == '[') {
        text[length++] = ']';
    } else if (length > 0) {
        // The comma after the last element becomes the bracket: "[1,2," turns into "[1,2]" before
        // the new comma follows.
        text[length - 1] = ']';
    }
    text[length++] = ',';  // the buffer keeps a little room beyond Capacity for this
    text[length] = '\0';
    return 0;
}

// Works on a copy, so the encoder's own text keeps its trailing comma and can take more members
// after this call.
std::string DJsonEncoder::GetJSON(int* err) const
{
    std::string out(text, length);
    if (!out.empty())
        out.back() = '}';
    if (err)
        *err = error;
    return out;
}

int DJsonEncoder::GetJSON(char* destination, size_t size) const
{
    if (!destination || size == 0)
        return error;
    std::string out = GetJSON();
    // One byte of size is kept for the terminator. The cut counts bytes and is not reported: the
    // return value is only the encoder's error.
    size_t n = out.size() < size - 1 ? out.size() : size - 1;
    std::memcpy(destination, out.data(), n);
    destination[n] = '\0';
    return error;
}

// ---------------------------------------------------------- DJsonEncoderString

DJsonEncoderString::DJsonEncoderString()
{
    Clear();
}

void DJsonEncoderString::Clear()
{
    text = "{";
    error = 0;
}

void DJsonEncoderString::AppendName(const char* name)
{
    text += DJSON_Quote(name);
    text += ':';
}

int DJsonEncoderString::Add_Int(const char* name, int value)
{
    if (error)
        return error;
    AppendName(name);
    text += std::to_string(value) + ",";
    return 0;
}

int DJsonEncoderString::Add_Long(const char* name, long value)
{
    if (error)
        return error;
    AppendName(name);
    text += std::to_string(value) + ",";
    return 0;
}

int DJsonEncoderString::Add_Double(const char* name, double value, const char* format)
{
    if (error)
        return error;
    AppendName(name);
    text += formatReal(value, format) + ",";
    return 0;
}

int DJsonEncoderString::Add_Bool(const char* name, int value)
{
    if (error)
        return error;
    AppendName(name);
    // As in the fixed-buffer encoder, only 1 gives true.
    text += value == 1 ? "true," : "false,";
    return 0;
}

int DJsonEncoderString::Add_String(const char* name, const char* value)
{
    if (error)
        return error;
    AppendName(name);
    text += DJSON_Quote(value) + ",";
    return 0;
}

int DJsonEncoderString::Add_JSON(const char* name, const std::string& json)
{
    if (error)
        return error;
    AppendName(name);
    text += json + ",";
    return 0;
}

int DJsonEncoderString::Add_OpenArray(const char* name)
{
    if (error)
        return error;
    AppendName(name);
    text += '[';
    return 0;
}

// The element must already be valid JSON text; only the separating comma is added.
int DJsonEncoderString::Add_ArrayElement(const std::string& element)
{
    if (error)
        return error;
    text += element + ",";
    return 0;
}

int DJsonEncoderString::Add_CloseArray()
{
    if (error)
        return error;
    if (text.empty()) {
        error = -1;
        return error;
    }
    // An empty array ends in its opening bracket, which must stay; otherwise the last element's
    // comma is replaced.
    if (text.back() == '[')
        text += ']';
    else
        text.back() = ']';
    text += ',';
    return 0;
}

std::string DJsonEncoderString::GetJSON(int* err) const
{
    std::string out = text;
    if (out.empty()) {
        if (err)
            *err = -1;
        return out;
    }
    if (error) {
        if (err)
            *err = error;
        return out;
    }
    out.back() = '}';
    return out;
}

// --------------------------------------------------------------------- readers

int DJSON_GetInteger(const json_t* object, const char* name, int* value)
{
    // The reference is borrowed from the object, so it is not released here. A null or non-object
    // argument also yields no member and ends as -1.
    json_t* member = json_object_get(object, name);
    if (!member)
        return -1;
    if (!json_is_integer(member)) {
        *value = 0;
        return -2;
    }
    // json_int_t can be wider than int, so the range is checked before the cast: 3000000000 is
    // refused rather than wrapped.
    const json_int_t v = json_integer_value(member);
    if (v < INT32_MIN || v > INT32_MAX) {
        // A number beyond an int is not one the instrument can hold.
        *value = 0;
        return -2;
    }
    *value = int(v);
    return 0;
}

int DJSON_GetDouble(const json_t* object, const char* name, double* value)
{
    json_t* member = json_object_get(object, name);
    if (!member)
        return -1;
    if (!json_is_number(member)) {
        *value = 0.0;
        return -2;
    }
    *value = json_number_value(member);
    return 0;
}

int DJSON_GetString(const json_t* object, const char* name, std::string& value, size_t maxBytes)
{
    json_t* member = json_object_get(object, name);
    if (!member)
        return -1;
    if (!json_is_string(member)) {
        value.clear();
        return -2;
    }
    const char* s = json_string_value(member);
    const size_t length = json_string_length(member);
    // A text holding a NUL ends there, as a C string would.
    const size_t textLength = std::strlen(s) < length ? std::strlen(s) : length;
    // The cut looks at s[maxBytes] only when the text is longer than that, so it stays inside the
    // string.
    value.assign(s, utf8Cut(s, textLength, maxBytes));
    return 0;
}

int DJSON_GetString(const json_t* object, const char* name, char* buffer, size_t size)
{
    // Without room for even a terminator nothing is written; the code still tells a missing member
    // (-1) from one that cannot be delivered (-2).
    if (!buffer || size == 0)
        return json_object_get(object, name) ? -2 : -1;
    std::string text;
    int rc = DJSON_GetString(object, name, text, size - 1);
    if (rc == -1)
        return -1;
    // The text was limited to size - 1 bytes, so the terminator fits. After -2 it is empty and the
    // buffer becomes "".
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return rc;
}

int DJSON_GetBool(const json_t* object, const char* name, int* value)
{
    json_t* member = json_object_get(object, name);
    if (!member)
        return -1;
    if (!json_is_boolean(member))
        return -2;
    *value = json_is_true(member) ? 1 : 0;
    return 0;
}

int DJSON_GetBool(const json_t* object, const char* name, bool* value)
{
    // Starting from the caller's value lets the assignment below restore it when the read fails.
    int v = *value ? 1 : 0;
    int rc = DJSON_GetBool(object, name, &v);
    *value = v != 0;
    return rc;
}
