// Screen capture: the screen is copied into memory (open, copy, close) and the
// copy is written as an RGB PNG later, so a dialog opened between the two
// halves is never part of the picture. Each thread has its own capture state
// (descriptor, mapping, geometry, copy), so the GUI thread and a server thread
// can capture at the same time without a lock.
//
// The device path is a device path. What it names decides the source:
//  - a character device: a Linux framebuffer, mapped;
//  - a regular file: raw pixels, geometry from the sidecar <device>.geometry
//    ("800 600 32": width, height, bits per pixel);
//  - nothing: the program's visible top-level windows rendered into an
//    800 x 600 32-bit image on the GUI thread, dialogs over screens (another
//    thread asks the GUI thread and waits at most 5 s; it must not hold
//    GLOBAL_AppLock meanwhile, or the GUI thread may be the one waiting);
//  - anything else (a folder): -1.
// Pixels are stored rows top to bottom without gaps, byte 0 blue, 1 green,
// 2 red, and a fourth byte of a 32-bit pixel unused. Only 24 and 32 bits per
// pixel are taken.
#pragma once

// 0; -1 the device cannot be opened; -2 the fixed information cannot be read;
// -3 the variable information (or the sidecar: three positive numbers, no side
// over 4096) cannot be read; -4 the memory cannot be mapped (a raw file
// shorter than its geometry, the GUI thread not answering); -5 a depth other
// than 24 or 32 bits. After any failure nothing is open.
int FB_OpenFramBuffer(const char* device);
// Copies the open screen into memory, replacing a copy still held. 0; -1 no
// memory or nothing open (no copy is then held).
int FB_LoadFB_To_Mem_RGB();
// Releases what the open acquired; the copy stays. 0.
int FB_CloseFrameBuffer();
// The pixel at column x, row y of the copy. 0; -1 outside the copy.
int FB_GetPixelByteFromFB(int x, int y, unsigned char* red, unsigned char* green, unsigned char* blue);
// Writes the copy as a PNG file (device path): 8 bits per channel, colour type
// RGB, no other chunks. The file is written beside the target and renamed into
// place when complete. 0; -1 no copy held or the file cannot be created;
// -2 / -3 the PNG write / information structure cannot be created; -4 the PNG
// library failed while writing (nothing left behind).
int FB_SaveFB_As_PNG(const char* path);
// Releases the copy. 0.
int FB_FreeMem();
// Open, copy, close, write, release in one call. 0; opening failure - 1000;
// copy failure -2000; writing failure - 3000. Nothing is left open or held.
int FB_CaptureScreenToPNG(const char* device, const char* path);
