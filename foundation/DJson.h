// Small JSON object writers and typed member readers for the documents the
// instrument exchanges with remote clients.
//
// DJsonEncoder builds an object in a fixed buffer of 10,000 characters with a
// sticky error; DJsonEncoderString does the same over a growing string. Both
// write member by member as text: "{", then each member followed by ",", and
// GetJSON puts the closing "}" in place of the last ",".
#pragma once

#include <jansson.h>

#include <cstddef>
#include <string>

class DJsonEncoder {
public:
    enum { Capacity = 10000 };

    DJsonEncoder();
    virtual ~DJsonEncoder() = default;

    int Clear();
    int Add_Int(const char* name, int value);
    int Add_Long(const char* name, long value);
    // format is a printf conversion for one double, e.g. "%.2f".
    int Add_Double(const char* name, double value, const char* format);
    int Add_Bool(const char* name, int value);
    int Add_String(const char* name, const char* value);
    int Add_OpenArray(const char* name);
    int Add_ArrayElement(const char* text);
    int Add_CloseArray();
    // Copies the closed object into destination, cut to size - 1
    // characters; returns the error.
    int GetJSON(char* destination, size_t size) const;
    // The closed object as a string; returns the error through error.
    std::string GetJSON(int* error = nullptr) const;

    int Error() const { return error; }
    size_t Length() const { return length; }

private:
    int Append(const char* s, size_t n);
    int AppendMember(const char* member);

    char text[Capacity + 4];
    size_t length = 0;
    int error = 0;
};

class DJsonEncoderString {
public:
    DJsonEncoderString();
    virtual ~DJsonEncoderString() = default;

    void Clear();
    int Add_Int(const char* name, int value);
    int Add_Long(const char* name, long value);
    int Add_Double(const char* name, double value, const char* format);
    int Add_Bool(const char* name, int value);
    int Add_String(const char* name, const char* value);
    // Adds already written JSON text unchanged.
    int Add_JSON(const char* name, const std::string& json);
    int Add_OpenArray(const char* name);
    int Add_ArrayElement(const std::string& text);
    int Add_CloseArray();
    // A copy of the text, closed with "}" unless the error is set (then the
    // error is stored in *error and the text returned as it is).
    std::string GetJSON(int* error) const;

    int Error() const { return error; }

private:
    void AppendName(const char* name);

    std::string text;
    int error = 0;
};

// Typed readers of one member of a parsed object: 0 read, -1 no such member
// (destination unchanged), -2 another type (see each function).
// A real accepts any JSON number (an integer reads as its value); an integer
// refuses a real (destination 0).
int DJSON_GetInteger(const json_t* object, const char* name, int* value);
int DJSON_GetDouble(const json_t* object, const char* name, double* value);
// Copies the text cut to size - 1 bytes (never splitting a UTF-8 character);
// on -2 the buffer is emptied.
int DJSON_GetString(const json_t* object, const char* name, char* buffer, size_t size);
int DJSON_GetString(const json_t* object, const char* name, std::string& value, size_t maxBytes);
// 1 for true, 0 for false; on -2 the destination is left as it was.
int DJSON_GetBool(const json_t* object, const char* name, int* value);
int DJSON_GetBool(const json_t* object, const char* name, bool* value);

// Puts a text between quotes as a JSON string, escaping quotes, backslashes
// and control characters so that any text gives a valid document.
std::string DJSON_Quote(const char* text);
