// Service utilities that nothing in the program calls: packing a folder,
// calibrating the touch screen and reading a digital input line.
#pragma once

int DCOMPRESS_TarGZFolder(const char* folder, const char* archive);
void TS_Calibrate();
int DIO_GetState(int line);
