/*
 * Keeps the latest position from a serial GPS receiver in one shared record, refreshed by a
 * background thread. Each pass of the thread opens the port, reads lines until a position
 * sentence, a failure or a time limit, closes the port and leaves a status in the record. A line
 * goes through the comma splitter to the sentence handler, which writes straight into the record.
 * The mutex is held while the record is touched but not during port waits, so a slow receiver does
 * not hold up a caller copying the reading. Starting and stopping share a plain flag, so both
 * belong to one controlling thread.
 */
#include "foundation/GPS.h"

#include "foundation/DToolBox.h"
#include "foundation/GPS_Comm.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

_GPS_Location_ GPS_LastReading;
pthread_mutex_t GPS_ThreadMutex = PTHREAD_MUTEX_INITIALIZER;
char GPS_DevicePort[100];
pthread_t GPS_Thread;
// Holds the result of pthread_create, not an identifier: 0 after a successful start, else the
// error number.
int GPS_Thread_ID = 0;

namespace {

constexpr int MaxFields = 100;
// GPS_COMM_RxLine can fill LineChars + 2 = 902 bytes, so the line buffer in GPS_GetLocation (1000)
// must stay at least that large.
constexpr int LineChars = 900;
constexpr int LineTimeLimit = 5;   // seconds for one line
constexpr int CycleTimeLimit = 5;  // seconds without a position sentence
constexpr int FailurePauseMs = 1000;

bool readerRunning = false;
std::atomic<bool> stopRequested{false};

// Holds GPS_ThreadMutex for a scope. The mutex is not recursive: code running under this lock,
// such as GPS_ProccesMessage when called from GPS_GetLocation, must not take it again.
class ReadingLock {
public:
    ReadingLock() { pthread_mutex_lock(&GPS_ThreadMutex); }
    ~ReadingLock() { pthread_mutex_unlock(&GPS_ThreadMutex); }
    ReadingLock(const ReadingLock&) = delete;
    ReadingLock& operator=(const ReadingLock&) = delete;
};

// Ends a cycle that failed: the port is closed and the record says so.
int failCycle(_GPS_Location_* location, int status)
{
    GPSCOMM_CloseRS232();
    ReadingLock lock;
    // Position, FixTime and HasFixed are kept, so the last known place stays available while its
    // age grows.
    location->Status = status;
    location->FixQuality = 0;
    location->GotGGA = 0;
    return status;
}

}  // namespace

int GPS_Clear_GPS_Location(_GPS_Location_* location)
{
    if (!location)
        return -1;
    location->FixQuality = 0;
    location->FixTime = 0;
    location->Latitude = _GPS_DegMinDir_{0.0, 0.0, 0};
    location->Longitude = _GPS_DegMinDir_{0.0, 0.0, 0};
    location->Altitude = 0.0;
    location->GotGGA = 0;
    location->HasFixed = 0;
    return 0;
}

int GPS_Start(const char* devicePath)
{
    if (readerRunning)
        return 0;
    {
        ReadingLock lock;
        GPS_Clear_GPS_Location(&GPS_LastReading);
    }
    // Cut to 99 characters if longer; a null path becomes an empty one. The thread reads this
    // buffer without the lock, so it must be complete before pthread_create.
    snprintf(GPS_DevicePort, sizeof GPS_DevicePort, "%s", devicePath ? devicePath : "");
    stopRequested = false;
    GPSCOMM_ClearStop();
    GPS_Thread_ID = pthread_create(&GPS_Thread, nullptr, GPS_ThreadFunction, nullptr);
    if (GPS_Thread_ID != 0) {
        printf("GPS_Start(): can't create the GPS reader thread [Error %d]\n", GPS_Thread_ID);
        return -1;
    }
    readerRunning = true;
    return 0;
}

void GPS_Stop()
{
    if (!readerRunning)
        return;
    // The reader waits on its port and on the stop signal together, so it
    // ends at once whatever it is waiting for.
    stopRequested = true;
    // Raised after the flag is set, so that the woken reader finds stopRequested true at its next
    // loop test.
    GPSCOMM_RaiseStop();
    pthread_join(GPS_Thread, nullptr);
    // Only after the join: clearing earlier could take the signal away before the reader's wait
    // has seen it.
    GPSCOMM_ClearStop();
    readerRunning = false;
}

int GPS_GetLocationInfo(_GPS_Location_* location)
{
    ReadingLock lock;
    const _GPS_Location_& last = GPS_LastReading;
    location->Status = last.Status;
    location->FixQuality = last.FixQuality;
    location->FixTime = last.FixTime;
    location->Latitude = last.Latitude;
    location->Longitude = last.Longitude;
    location->Altitude = last.Altitude;
    location->GotGGA = last.GotGGA;
    location->HasFixed = last.HasFixed;
    // Both times come from the system clock, so setting that clock shifts the age. Before the
    // first fix FixTime is 0 and the age spans the whole time since the epoch; HasFixed is 0 then.
    location->Age = difftime(time(nullptr), last.FixTime);
    return location->Status;
}

void* GPS_ThreadFunction(void*)
{
    while (!stopRequested) {
        // A stopped cycle returns the previous status. If that was a failure the pause below is
        // entered, but it ends at once because the stop signal is still raised.
        int status = GPS_GetLocation(GPS_DevicePort, &GPS_LastReading);
        // A cycle that got no position sentence pauses before the port is
        // opened again, so a missing or silent receiver costs no processor time.
        if (status == GPS_STATUS_NO_DEVICE || status == GPS_STATUS_READ_FAILED || status == GPS_STATUS_NO_POSITION)
            GPSCOMM_Pause(FailurePauseMs);
    }
    return nullptr;
}

int GPS_GetLocation(const char* devicePath, _GPS_Location_* location)
{
    if (GPSCOMM_InitRS232(devicePath) != 0)
        return failCycle(location, GPS_STATUS_NO_DEVICE);
    // The limit is tested only after a complete line, so a line begun at 4.9 s may take its own 5
    // s and the cycle nearly 10 s. A silent port ends as GPS_STATUS_READ_FAILED through the line
    // limit; GPS_STATUS_NO_POSITION means that lines came, but no usable position sentence.
    const double start = DTOOL_MonotonicSeconds();
    for (;;) {
        char line[1000];
        line[0] = '\0';
        int rc = GPS_COMM_RxLine(line, LineChars, LineTimeLimit);
        if (rc == GPSCOMM_STOPPED) {
            // The reader is being stopped: the reading stays as it was.
            GPSCOMM_CloseRS232();
            ReadingLock lock;
            return location->Status;
        }
        // The result can be ignored: a stop raised here stays raised, and the next GPS_COMM_RxLine
        // reports it.
        GPSCOMM_Pause(10);
        if (rc != 0)
            return failCycle(location, GPS_STATUS_READ_FAILED);
        bool position;
        {
            ReadingLock lock;
            // The flag tells whether this line was a position sentence.
            location->GotGGA = 0;
            GPS_ProccesMessage(line, location);
            position = location->GotGGA == 1;
        }
        if (position) {
            GPSCOMM_CloseRS232();
            ReadingLock lock;
            // The same range as in GPS_ProccessGGA_Message, which stores a position only for
            // qualities 1 to 4; the two must change together.
            if (location->FixQuality >= 1 && location->FixQuality <= 4) {
                location->HasFixed = 1;
                location->Status = GPS_STATUS_FIX;
            } else {
                location->Status = GPS_STATUS_NO_FIX;
            }
            return location->Status;
        }
        if (DTOOL_MonotonicSeconds() - start > CycleTimeLimit) {
            GPSCOMM_CloseRS232();
            ReadingLock lock;
            location->Status = GPS_STATUS_NO_POSITION;
            return GPS_STATUS_NO_POSITION;
        }
    }
}

int GPS_ProccesMessage(char* line, _GPS_Location_* location)
{
    char* fields[MaxFields];
    int count = 0;
    GPS_ParsLine(line, &count, fields);
    // The whole first field must match, so sentences with another prefix are skipped without
    // touching the record.
    if (count > 0 && strcmp(fields[0], "$GPGGA") == 0)
        GPS_ProccessGGA_Message(count, fields, location);
    return 0;
}

int GPS_ProccessGGA_Message(int count, char** fields, _GPS_Location_* location)
{
    // The field after the last comma holds at least the checksum, which makes a full sentence 15
    // fields even when others are empty. With any other count GotGGA stays 0 and the cycle reads
    // on.
    if (count != 15)
        return -1;
    // Set before the quality is looked at, so a sentence without a fix also ends the cycle.
    location->GotGGA = 1;
    long quality = strtol(fields[6], nullptr, 10);
    // An empty field reads as 0, no fix; a number too large for int also becomes 0 instead of
    // wrapping into a false quality.
    location->FixQuality = quality < INT_MIN || quality > INT_MAX ? 0 : int(quality);
    if (quality < 1 || quality > 4)
        return 0;  // no fix: the position stays as it was
    GPS_NMEA_DegMintoDegMin(fields[2], &location->Latitude);
    location->Latitude.Dir = fields[3][0];
    GPS_NMEA_DegMintoDegMin(fields[4], &location->Longitude);
    location->Longitude.Dir = fields[5][0];
    location->Altitude = strtod(fields[9], nullptr);
    // Taken from the system clock, not from the sentence's time field, so that GPS_GetLocationInfo
    // can subtract it from the same clock.
    location->FixTime = time(nullptr);
    return 0;
}

int GPS_ParsLine(char* line, int* count, char** fields)
{
    *count = 0;
    if (!line || !*line)
        return 0;
    // GPS_COMM_RxLine ends a line at either character, so a CR LF pair yields a second line with
    // only the line feed. It is stripped to nothing here and gives a count of 0.
    size_t length = strlen(line);
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n'))
        line[--length] = '\0';
    char* p = line;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return 0;
    while (*count < MaxFields) {
        // Fields point into line, so they live only as long as it does. Empty fields in the middle
        // count: "a,,b" gives 3 fields, "a,b," gives 2. Text after the 100th field is dropped.
        fields[(*count)++] = p;
        char* comma = strchr(p, ',');
        if (!comma)
            break;
        *comma = '\0';
        p = comma + 1;
        if (!*p)
            break;  // a comma at the very end starts no further field
    }
    return *count;
}

int GPS_NMEA_DegMintoDegMin(const char* text, _GPS_DegMinDir_* out)
{
    // "4807.038" becomes 48.07038: the whole part gives 48 degrees, and the remainder times 100
    // gives 7.038 minutes. Empty text gives 0 and 0.
    double value = strtod(text, nullptr) / 100.0;
    double degrees = std::trunc(value);
    out->Deg = degrees;
    out->Min = (value - degrees) * 100.0;
    return 0;
}

// Meant for a copy made by GPS_GetLocationInfo: no lock is taken here, and Age is set only in such
// a copy.
int GPS_PrintReading(const _GPS_Location_* location)
{
    printf("Status: GPS %s [Fix Indicator = %d], Time Sins Last GGA = %.2f\n",
           location->FixQuality != 0 ? "Locked" : "Not Locked", location->FixQuality, location->Age);
    printf("Latitude = %.0f deg %.4f' %c\n", location->Latitude.Deg, location->Latitude.Min, location->Latitude.Dir);
    printf("Longitude = %.0f deg %.4f' %c\n", location->Longitude.Deg, location->Longitude.Min,
           location->Longitude.Dir);
    printf("MSL Altitude = %.0f Meters\n", location->Altitude);
    return 0;
}

int GPS_NMEA_UTCtoHMS()
{
    return 0;
}
