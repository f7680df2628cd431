// JSON text as the instrument writes it: one real-number format shared by
// every JSON document the program produces, and an indented dump of a
// Jansson document that uses it.
#pragma once

#include <jansson.h>
#include <string>

// A real number with eight significant digits ("%.8g"), "." as the decimal
// separator whatever the locale, ".0" appended when the text has neither "."
// nor "e" (733 -> "733.0"), and an exponent without "+" and leading zeros
// (1e-05 -> "1e-5", 1e+08 -> "1e8"). A value that is not finite has no JSON
// form: "null".
std::string JSON_FormatReal(double value);

// The document with members in their stored order, one member or element per
// line, indented by indent blanks per level (the layout of Jansson's dump
// with JSON_INDENT(indent) | JSON_PRESERVE_ORDER), every real written by
// JSON_FormatReal. No line end after the last bracket.
std::string JSON_Dump(const json_t* document, int indent);
