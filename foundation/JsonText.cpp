/*
 * Turns a Jansson document into indented text by walking it recursively and appending to one
 * string. Layout, integers and reals are written here, reals in the one shared format, while the
 * quoting and escaping of strings and keys is left to Jansson.
 */
#include "foundation/JsonText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

std::string JSON_FormatReal(double value)
{
    if (!std::isfinite(value))
        return "null";
    // Ample for eight digits with sign, point and exponent: "-1.2345678e-308" takes 15 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.8g", value);
    std::string text(buffer);
    // The locale's decimal separator becomes ".".
    const char* point = std::localeconv()->decimal_point;
    // Must come before the test for a missing ".": in a locale with a decimal comma, "0,5" would
    // otherwise be taken for a whole number and become "0,5.0".
    if (point && *point && std::strcmp(point, ".") != 0) {
        size_t at = text.find(point);
        if (at != std::string::npos)
            text.replace(at, std::strlen(point), ".");
    }
    if (text.find('.') == std::string::npos && text.find('e') == std::string::npos)
        text += ".0";
    size_t e = text.find('e');
    if (e != std::string::npos) {
        size_t digits = e + 1;
        std::string sign;
        if (text[digits] == '+' || text[digits] == '-') {
            if (text[digits] == '-')
                sign = "-";
            ++digits;
        }
        // For "1e-05" the sign is kept, the search skips the "0" and the result is "1e-5". An
        // exponent of zeros alone would leave nothing, hence the "0".
        size_t first = text.find_first_not_of('0', digits);
        std::string exponent = first == std::string::npos ? "0" : text.substr(first);
        text = text.substr(0, e + 1) + sign + exponent;
    }
    return text;
}

namespace {

void newLine(std::string& out, int indent, int depth)
{
    out += '\n';
    // indent must not be negative, as the cast would turn it into a huge count. Indent 2 at depth
    // 3 gives 6 blanks.
    out.append(size_t(indent) * size_t(depth), ' ');
}

void dumpString(std::string& out, const char* text, size_t length)
{
    json_t* s = json_stringn(text, length);
    // JSON_ENCODE_ANY is needed because Jansson otherwise dumps only an object or array at the
    // top. Text it rejects, such as invalid UTF-8, comes out as an empty string, which keeps the
    // document well formed.
    char* quoted = s ? json_dumps(s, JSON_ENCODE_ANY) : nullptr;
    out += quoted ? quoted : "\"\"";
    // The caller owns the text from json_dumps; both releases accept null, so the failure path
    // needs no branch.
    std::free(quoted);
    json_decref(s);
}

void dump(std::string& out, const json_t* value, int indent, int depth)
{
    switch (json_typeof(value)) {
    case JSON_OBJECT: {
        if (json_object_size(value) == 0) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        const char* key;
        json_t* member;
        // The cast serves only the iteration macro, which wants a non-const object; nothing is
        // modified.
        json_object_foreach(const_cast<json_t*>(value), key, member)
        {
            if (!first)
                out += ',';
            first = false;
            newLine(out, indent, depth + 1);
            dumpString(out, key, std::strlen(key));
            out += ": ";
            dump(out, member, indent, depth + 1);
        }
        // The closing bracket goes back to the depth of the value itself, one level less than its
        // members.
        newLine(out, indent, depth);
        out += '}';
        return;
    }
    case JSON_ARRAY: {
        if (json_array_size(value) == 0) {
            out += "[]";
            return;
        }
        out += '[';
        for (size_t i = 0; i < json_array_size(value); ++i) {
            if (i > 0)
                out += ',';
            newLine(out, indent, depth + 1);
            dump(out, json_array_get(value, i), indent, depth + 1);
        }
        newLine(out, indent, depth);
        out += ']';
        return;
    }
    case JSON_STRING:
        // The stored length is passed on, so a string holding a NUL character is not cut there.
        dumpString(out, json_string_value(value), json_string_length(value));
        return;
    case JSON_INTEGER:
        out += std::to_string(json_integer_value(value));
        return;
    case JSON_REAL:
        out += JSON_FormatReal(json_real_value(value));
        return;
    case JSON_TRUE:
        out += "true";
        return;
    case JSON_FALSE:
        out += "false";
        return;
    case JSON_NULL:
        out += "null";
        return;
    }
}

}  // namespace

std::string JSON_Dump(const json_t* document, int indent)
{
    std::string out;
    // A null document gives an empty text, not "null".
    if (document)
        dump(out, document, indent, 0);
    return out;
}
