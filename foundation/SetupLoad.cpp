#include "foundation/SetupLoad.h"

#include "foundation/IniFile.h"
#include "foundation/SettingsFileCore.h"

#include <cstdio>

namespace {

void printRefused(const char* who, const char* key)
{
    std::printf("%s::LoadSetUpData(): %s refused\n", who, key);
}

}  // namespace

int SETUP_ReadNumber(const char* section, const char* key, double* value)
{
    char text[256] = "";
    if (INI_GetValue(section, key, text, sizeof text) != 0)
        return SETUP_MISSING;
    // A number the state file could not hold again would make every later
    // save of the set-up fail.
    double v = 0.0;
    if (!settingsfile::parseFiniteReal(text, &v) || !INI_DoubleWritable(key, v))
        return SETUP_REFUSED;
    *value = v;
    return SETUP_TAKEN;
}

int SETUP_LoadReal(const char* who, const char* section, const char* key,
                   const std::function<bool(double)>& allowed, double* field)
{
    double v = 0.0;
    int rc = SETUP_ReadNumber(section, key, &v);
    if (rc == SETUP_TAKEN && !allowed(v))
        rc = SETUP_REFUSED;
    if (rc == SETUP_TAKEN)
        *field = v;
    else if (rc == SETUP_REFUSED)
        printRefused(who, key);
    return rc;
}

int SETUP_LoadWhole(const char* who, const char* section, const char* key,
                    const std::function<bool(double)>& allowed, int* field)
{
    double v = 0.0;
    int rc = SETUP_ReadNumber(section, key, &v);
    // The range of an int first: allowed() may take the number for one.
    if (rc == SETUP_TAKEN && !(v > -2147483649.0 && v < 2147483648.0 && allowed(v)))
        rc = SETUP_REFUSED;
    if (rc == SETUP_TAKEN)
        *field = int(v);
    else if (rc == SETUP_REFUSED)
        printRefused(who, key);
    return rc;
}

int SETUP_LoadRange(const char* who, const char* section, const char* lowKey, const char* highKey,
                    const std::function<bool(double, double)>& allowed, double* low, double* high)
{
    double lo = *low, hi = *high;
    const int rcLow = SETUP_ReadNumber(section, lowKey, &lo);
    const int rcHigh = SETUP_ReadNumber(section, highKey, &hi);
    if (rcLow == SETUP_MISSING && rcHigh == SETUP_MISSING)
        return SETUP_MISSING;
    if (rcLow != SETUP_REFUSED && rcHigh != SETUP_REFUSED && allowed(lo, hi)) {
        *low = lo;
        *high = hi;
        return SETUP_TAKEN;
    }
    if (rcLow != SETUP_MISSING)
        printRefused(who, lowKey);
    if (rcHigh != SETUP_MISSING)
        printRefused(who, highKey);
    return SETUP_REFUSED;
}

int SETUP_LoadText(const char* who, const char* section, const char* key, std::string* field)
{
    char text[256] = "";
    // A key with nothing after the "=" is how the empty text is saved.
    if (INI_GetText(section, key, text, sizeof text) != 0)
        return SETUP_MISSING;
    // A text the state file could not hold again would make every later save
    // of the set-up fail.
    if (!INI_TextWritable(key, text)) {
        printRefused(who, key);
        return SETUP_REFUSED;
    }
    *field = text;
    return SETUP_TAKEN;
}
