// Reads a snapshot PNG back into colour indices, so tests can look at what a script saw.
#pragma once
#include <png.h>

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

inline Snapshot read_snapshot(const std::string& path) {
    Snapshot s;
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return s;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        return Snapshot{};
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    s.width = static_cast<int>(png_get_image_width(png, info));
    s.height = static_cast<int>(png_get_image_height(png, info));
    png_set_packing(png);
    png_read_update_info(png, info);
    s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y) png_read_row(png, s.pixels.data() + static_cast<std::size_t>(y) * s.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return s;
}

}  // namespace test
