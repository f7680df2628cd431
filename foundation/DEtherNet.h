// The network settings file "/etc/eth0-setting": a flat key/value file with
// the keys IP, Mask, Gateway, DNS and MAC. The MAC text is also the
// instrument's serial number.
#pragma once

struct _DETHER_NET_IP_Info {
    char IP[30];
    char Mask[30];
    char Gateway[30];
    char DNS[30];
    char MAC[30];
};

// Fills the record from the file; a missing key leaves its field as it was, a
// longer value is cut to the 29 characters a field holds. Returns 0, or the
// open error (-1 cannot open, -2 a flat file is already open) with the record
// untouched.
int DETHER_LoadInfo(const char* path, _DETHER_NET_IP_Info* info);
// Replaces the file by the five lines IP, Mask, Gateway, DNS, MAC ("%s=%s").
// Returns 0, or the open error (-1, -2) with nothing written, or -1 when a
// field was refused (empty, or a value that would not read back) or the new
// file could not be stored; the previous file is then kept.
int DETHER_SaveInfo(const char* path, const _DETHER_NET_IP_Info* info);
