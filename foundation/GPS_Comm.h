// The GPS receiver's serial port: 4800 baud, 8 data bits, no parity, one
// stop bit, raw, non-blocking. One port is open at a time (the reader thread's).
#pragma once

// Opens and configures the port at a device path. 1 if it cannot be opened, else 0.
int GPSCOMM_InitRS232(const char* devicePath);
int GPSCOMM_CloseRS232();
// Reads one line of at most maxChars + 1 ordinary characters into buffer
// (room for maxChars + 2 bytes): the line keeps its line feed or carriage
// return, followed by a zero. 0 a line was read, -1 the port failed,
// -2 no line end within timeLimit seconds, GPSCOMM_STOPPED the stop signal
// was raised. It waits on the port and on the stop signal together.
int GPS_COMM_RxLine(char* buffer, int maxChars, int timeLimit);
constexpr int GPSCOMM_STOPPED = -3;

// The stop signal of the reader: raised, every wait of GPS_COMM_RxLine and
// GPSCOMM_Pause ends at once until it is cleared again.
void GPSCOMM_RaiseStop();
void GPSCOMM_ClearStop();
// Waits up to ms milliseconds or until the stop signal is raised; true when
// it was.
bool GPSCOMM_Pause(int ms);
// Does nothing; returns 0.
int GPSCOMM_Initialize();
