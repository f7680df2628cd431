// The two-channel I2C multiplexer (a PCA9540B-type switch at address 0x70)
// in front of the smart battery. Control byte: bit 2 enables the switch, bits
// 0 and 1 choose the channel: 4 connects channel 0, 5 channel 1, 0 neither.
#pragma once

constexpr int PAC9540B_Address = 0x70;

// Opens the bus, selects the multiplexer, sends the control byte and closes
// the bus. 0, or the first negative error (open, selection or transfer).
int PAC9540B_SetMultiplexer(const char* busDevice, unsigned char control);
// Does nothing; returns 0.
int PAC9540B_GetMultiplexer(const char* busDevice, unsigned char* control);
