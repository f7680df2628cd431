/*
 * Decodes a PNG with libpng from memory: readPng loads the file, and readFromMemory serves
 * libpng's requests from a Source that remembers its position. A file that does not open or that
 * libpng rejects gives a default DecodedPng with ok false.
 */
#include "PngRead.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct Source {
    const std::vector<unsigned char>* bytes;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // png_error does not return; it jumps to the setjmp in readPng, so a short file never reaches
    // the copy.
    if (src->at + length > src->bytes->size())
        png_error(png, "truncated PNG");
    std::memcpy(out, src->bytes->data() + src->at, length);
    src->at += length;
}

}  // namespace

DecodedPng readPng(const std::string& hostPath)
{
    // The whole file first: the decoder's error jump then never crosses an
    // open file.
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        return DecodedPng{};
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Source src{&bytes, 0};
    DecodedPng out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng errors in the calls below come back here with a nonzero value. A fresh result is
    // returned because out may be half filled.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return DecodedPng{};
    }
    png_set_read_fn(png, &src, readFromMemory);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.depth = png_get_bit_depth(png, info);
    out.colourType = png_get_color_type(png, info);
    out.interlace = png_get_interlace_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    out.pixels.resize(rowBytes * out.height);
    for (unsigned y = 0; y < out.height; ++y)
        png_read_row(png, &out.pixels[rowBytes * y], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.ok = true;
    return out;
}
