/*
 * Sends the multiplexer's control byte within one open and close of the bus.
 */
#include "foundation/PAC9540B.h"

#include "foundation/D-SMBus.h"

int PAC9540B_SetMultiplexer(const char* busDevice, unsigned char control)
{
    int fd = D_SMBUS_OpenBus(busDevice);
    if (fd < 0)
        return fd;
    int rc = D_SMBUS_SelectSlave(fd, PAC9540B_Address);
    if (rc == 0)
        rc = D_SMBUS_SendByte(fd, control);
    // Reached after a failed selection too, so the descriptor is released.
    D_SMBUS_CloseBus(fd);
    return rc;
}

int PAC9540B_GetMultiplexer(const char* busDevice, unsigned char* control)
{
    return 0;
}
