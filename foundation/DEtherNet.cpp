/*
 * Moves the five network settings between a record of fixed-size text fields and a flat key/value
 * file. Loading and saving both walk one table that pairs a key with its field, so the two
 * directions cannot disagree on names. The DKV functions do the file work on their shared read and
 * write files, so an opened session has to be closed before returning.
 */
#include "foundation/DEtherNet.h"

#include "foundation/DKeyValueFile.h"

#include <cstring>
#include <string>

namespace {

using IpField = char (_DETHER_NET_IP_Info::*)[sizeof(_DETHER_NET_IP_Info::IP)];

// The keys in the order they are written.
const struct {
    const char* key;
    IpField field;
} kFields[] = {
    {"IP", &_DETHER_NET_IP_Info::IP},           {"Mask", &_DETHER_NET_IP_Info::Mask},
    {"Gateway", &_DETHER_NET_IP_Info::Gateway}, {"DNS", &_DETHER_NET_IP_Info::DNS},
    {"MAC", &_DETHER_NET_IP_Info::MAC},
};

}  // namespace

int DETHER_LoadInfo(const char* path, _DETHER_NET_IP_Info* info)
{
    int rc = DKV_OpenReadFile(path);
    // Nothing is closed on failure: after -2 the open file belongs to an earlier caller.
    if (rc != 0)
        return rc;
    for (const auto& f : kFields) {
        char value[200];
        if (DKV_GetValue(f.key, value) != 0)
            continue;
        char* field = info->*f.field;
        const size_t n = strnlen(value, sizeof(info->*f.field) - 1);
        std::memcpy(field, value, n);
        field[n] = '\0';
    }
    DKV_CloseReadFile();
    return 0;
}

int DETHER_SaveInfo(const char* path, const _DETHER_NET_IP_Info* info)
{
    int rc = DKV_OpenWriteFile(path);
    if (rc != 0)
        return rc;
    // A refused field fails the session: the close then keeps the previous file.
    bool refused = false;
    for (const auto& f : kFields) {
        const char* field = info->*f.field;
        // A field filled to its last byte has no terminator, so strnlen bounds the read to the 30
        // bytes.
        refused |= DKV_WriteKeyValue(f.key, std::string(field, strnlen(field, sizeof(info->*f.field))).c_str()) != 0;
    }
    const int closed = DKV_CloseWriteFile();
    return refused ? -1 : closed;
}
