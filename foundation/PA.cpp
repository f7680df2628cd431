/*
 * Prints switching requests and keeps no state, so nothing can be read back.
 */
#include "foundation/PA.h"

#include <cstdio>

PA::PA() = default;
PA::~PA() = default;

int PA::SetOnOff(int pa, int on)
{
    printf("==> PA::Turning PA %d On/Off to %d\n", pa, on);
    return 0;
}

int PA::GetOnOff(int, int*) { return 0; }
