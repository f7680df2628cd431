// File-system capacity and the space taken by a folder, in kilobytes.
// Paths are device paths.
#pragma once

// Total and available size of the file system holding path. Returns 0, or the
// nonzero result of the statistics call with the outputs untouched.
int DISKI_GetFreeDiskSize(const char* path, double* totalKB, double* availableKB);
// Space allocated to the entries of a folder (path ends in "/"), not visiting
// sub-folders. 0, -1 folder cannot be opened, -2 an entry cannot be examined
// (size then holds the partial sum in KB).
int DISKI_GetDirOccupiedSize(const char* folder, double* sizeKB);
// The same with file lengths instead of allocated blocks.
int DISKI_GetDirSize(const char* folder, double* sizeKB);
