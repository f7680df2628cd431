#include "foundation/DiskInfo.h"
#include "platform/DevicePath.h"

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>

int DISKI_GetFreeDiskSize(const char* path, double* totalKB, double* availableKB)
{
    struct statfs fs;
    int rc = statfs(platform::devicePath(path ? path : "").c_str(), &fs);
    if (rc != 0)
        return rc;
    *totalKB = double(fs.f_bsize) * double(fs.f_blocks) / 1024.0;
    *availableKB = double(fs.f_bsize) * double(fs.f_bavail) / 1024.0;
    return 0;
}

// Sums one figure per entry of the folder; byBlocks selects allocated space
// (512-byte blocks) over file length.
static int sumFolder(const char* folder, double* sizeKB, bool byBlocks)
{
    const std::string dirPath = folder ? folder : "";
    DIR* dir = opendir(platform::devicePath(dirPath).c_str());
    if (!dir)
        return -1;
    double total = 0;
    int rc = 0;
    while (struct dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        // The folder path carries its own final "/": names are joined as given.
        std::string entry = platform::devicePath(dirPath + e->d_name);
        struct stat st;
        if (stat(entry.c_str(), &st) != 0) {
            rc = -2;
            break;
        }
        total += byBlocks ? double(st.st_blocks) * 512.0 : double(st.st_size);
    }
    closedir(dir);
    *sizeKB = total / 1024.0;
    return rc;
}

int DISKI_GetDirOccupiedSize(const char* folder, double* sizeKB) { return sumFolder(folder, sizeKB, true); }
int DISKI_GetDirSize(const char* folder, double* sizeKB) { return sumFolder(folder, sizeKB, false); }
