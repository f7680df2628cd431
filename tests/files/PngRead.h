// Decodes a PNG file for the tests: header fields and the raw rows.
#pragma once

#include <string>
#include <vector>

struct DecodedPng {
    bool ok = false;
    unsigned width = 0, height = 0;
    int depth = 0, colourType = -1, interlace = -1;
    std::vector<unsigned char> pixels;  // rows as stored, no gaps
    // Red, green and blue of a pixel of an RGB image.
    std::vector<int> rgb(unsigned x, unsigned y) const
    {
        const unsigned char* p = &pixels[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The PNG at hostPath decoded; ok is false when it cannot be read.
DecodedPng readPng(const std::string& hostPath);
