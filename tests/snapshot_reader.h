// Reads a snapshot PNG back into colour indices, so tests can look at what a script saw.
#pragma once
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test {

struct Snapshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // colour indices, rows top down; empty when unreadable
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The file is read whole first, so libpng's error jump never crosses an open file.
inline Snapshot read_snapshot(const std::string& path) {
    Snapshot s;
    std::vector<unsigned char> bytes;
    if (std::FILE* fp = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(fp);
    }
    if (bytes.size() < 8) return s;
    struct Reader {
        const std::vector<unsigned char>* data;
        std::size_t pos;
    } reader{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Snapshot{};
    }
    png_set_read_fn(png, &reader, [](png_structp pp, png_bytep out, png_size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(pp));
        if (r->pos + n > r->data->size()) png_error(pp, "short file");
        std::copy_n(r->data->data() + r->pos, n, out);
        r->pos += n;
    });
    png_read_info(png, info);
    s.width = static_cast<int>(png_get_image_width(png, info));
    s.height = static_cast<int>(png_get_image_height(png, info));
    png_set_packing(png);
    png_read_update_info(png, info);
    s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        png_read_row(png, s.pixels.data() + static_cast<std::size_t>(y) * s.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return s;
}

}  // namespace test
