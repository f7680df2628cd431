/*
 * Maps each FormFont value to a family, pixel size and weight in a constant table, and builds the
 * QFont from that row through the general FORM_Font.
 */
#include "toolkit/FormFonts.h"

#include "toolkit/FormTools.h"

namespace {

struct FontEntry {
    FormFont font;
    const char* family;
    int size;
    bool bold;
};

// In the order of the enumeration.
constexpr FontEntry kFormFonts[] = {
    {FormFont::Courier19Bold, "courier", 19, true},
    {FormFont::Helvetica14Bold, "helvetica", 14, true},
    {FormFont::Helvetica19Bold, "helvetica", 19, true},
    {FormFont::Helvetica20, "helvetica", 20, false},
    {FormFont::Helvetica20Bold, "helvetica", 20, true},
    {FormFont::Helvetica24, "helvetica", 24, false},
    {FormFont::Helvetica24Bold, "helvetica", 24, true},
    {FormFont::Helvetica25, "helvetica", 25, false},
    {FormFont::Helvetica25Bold, "helvetica", 25, true},
    {FormFont::Schoolbook19Bold, "new century schoolbook", 19, true},
    {FormFont::Schoolbook24, "new century schoolbook", 24, false},
    {FormFont::Schoolbook24Bold, "new century schoolbook", 24, true},
    {FormFont::Schoolbook25, "new century schoolbook", 25, false},
    {FormFont::Schoolbook25Bold, "new century schoolbook", 25, true},
    {FormFont::Schoolbook26Bold, "new century schoolbook", 26, true},
    {FormFont::Times19, "times", 19, false},
    {FormFont::Times19Bold, "times", 19, true},
};

}  // namespace

QFont FORM_Font(FormFont font)
{
    // The enumerator's number is the row index, with no search or range check: Helvetica20 is 3,
    // and row 3 holds helvetica, 20, not bold. A new font must therefore go in at the same place
    // in both lists.
    const FontEntry& e = kFormFonts[int(font)];
    return FORM_Font(QString::fromLatin1(e.family), e.size, e.bold);
}
