// The GPS receiver reader: a thread reads the receiver's NMEA sentences from
// its serial port, takes the position from each "$GPGGA" sentence and keeps
// the last reading in GPS_LastReading under GPS_ThreadMutex. Other threads
// only copy it with GPS_GetLocationInfo.
#pragma once

#include <ctime>
#include <pthread.h>

// A coordinate: whole degrees, minutes with fraction, and the hemisphere
// letter as sent ('N', 'S', 'E', 'W'; zero when the field was empty).
struct _GPS_DegMinDir_ {
    double Deg;
    double Min;
    char Dir;
};

// Status of a reading: the result of the reader's last cycle.
enum {
    GPS_STATUS_FIX = 0,
    GPS_STATUS_NO_DEVICE = -1,     // the serial device could not be opened
    GPS_STATUS_NO_FIX = -2,        // the last position sentence had no fix
    GPS_STATUS_READ_FAILED = -3,   // reading a line from the port failed
    GPS_STATUS_NO_POSITION = -4,   // 5 s passed without a position sentence
};

struct _GPS_Location_ {
    int Status;
    int FixQuality;           // 0 no fix, 1 to 4 a fix
    time_t FixTime;           // the instrument's clock when the last fix was processed
    double Age;               // seconds since FixTime; set by GPS_GetLocationInfo only
    time_t DisplayedFixTime;  // kept by the status bar's copy, never by the reader
    _GPS_DegMinDir_ Latitude;
    _GPS_DegMinDir_ Longitude;
    double Altitude;          // metres above mean sea level
    unsigned char GotGGA;     // the last cycle ended on a position sentence
    unsigned char HasFixed;   // some cycle has ended with a fix since the reader started
};

extern _GPS_Location_ GPS_LastReading;
extern pthread_mutex_t GPS_ThreadMutex;
extern char GPS_DevicePort[100];
extern pthread_t GPS_Thread;
extern int GPS_Thread_ID;

// Clears the last reading, stores the device path and starts the reader
// thread. 0, or -1 when the thread cannot be created. A second start while
// the reader runs does nothing.
int GPS_Start(const char* devicePath);
// Ends the reader thread and waits for it (used when a test or the program
// shuts the reader down; the instrument itself keeps it for the whole run).
// Returns at once: the reader waits on its port and on a stop signal
// together, whether it is reading a line or pausing after a failed cycle.
void GPS_Stop();
// Copies the last reading under the mutex into location (its DisplayedFixTime
// is left alone), sets the copy's Age, and returns the copied status.
int GPS_GetLocationInfo(_GPS_Location_* location);
// Zeroes fix quality, fix time, position, altitude and both flags; leaves
// status, age and shown time. -1 for a null record, else 0.
int GPS_Clear_GPS_Location(_GPS_Location_* location);

void* GPS_ThreadFunction(void* unused);
// One reader cycle on the port at a device path: reads lines until a
// position sentence, a failure or 5 s without one. Returns the new status.
int GPS_GetLocation(const char* devicePath, _GPS_Location_* location);
// Splits a sentence and applies it when it is a "$GPGGA" sentence. Returns 0.
int GPS_ProccesMessage(char* line, _GPS_Location_* location);
// Applies the fields of a position sentence. -1 unless there are 15, else 0.
int GPS_ProccessGGA_Message(int count, char** fields, _GPS_Location_* location);
// Splits a line in place at commas into at most 100 fields; returns the count.
int GPS_ParsLine(char* line, int* count, char** fields);
// Converts degrees * 100 + minutes ("4807.038") into degrees and minutes.
int GPS_NMEA_DegMintoDegMin(const char* text, _GPS_DegMinDir_* out);
int GPS_PrintReading(const _GPS_Location_* location);
int GPS_NMEA_UTCtoHMS();
