// prn2png: a hardcopy's printer stream as a PNG, as the page would come out of the printer or,
// with --screen, turned back into the screen it was printed from.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "prn.h"

namespace {

int usage() {
    std::cerr << "usage: topovu-prn2png [--screen] STREAM.PRN OUT.png\n"
                 "  the page as printed (dots black on white), or with --screen the screen\n"
                 "  it came from (640 x 480, 400 or 350; printed pixels white on black)\n";
    return 2;
}

// The rows as an 8-bit grey PNG; false when libpng gives up.
bool encode_png(std::FILE* fp, int width, int height, const std::vector<std::uint8_t>& grey) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png,
                      grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Written whole under a temporary name created afresh, and renamed when complete.
bool write_grey_png(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& grey) {
    const std::string temp = path + ".part";
    std::FILE* fp = std::fopen(temp.c_str(), "wbx");
    if (!fp) return false;
    bool ok = encode_png(fp, width, height, grey);
    ok = std::fclose(fp) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool screen = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screen") == 0)
            screen = true;
        else
            files.emplace_back(argv[i]);
    }
    if (files.size() != 2) return usage();
    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::cerr << "topovu-prn2png: cannot read " << files[0] << "\n";
        return 1;
    }
    const std::string stream{std::istreambuf_iterator<char>(in), {}};
    try {
        const prn::Page page = prn::decode(stream);
        int width = 0, height = 0;
        std::vector<std::uint8_t> grey;
        if (screen) {
            const prn::Screen s = prn::to_screen(page);
            width = s.width;
            height = s.height;
            for (std::uint8_t d : s.dots) grey.push_back(d ? 255 : 0);
        } else {
            // An Epson pin row is 1/72 inch against 1/240 inch a column: three image rows each
            // keep the picture close to its shape on paper.
            const int repeat = page.form == prn::Form::epson ? 3 : 1;
            width = page.width;
            height = page.height * repeat;
            grey.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) grey.push_back(page.at(x, y / repeat) ? 0 : 255);
        }
        if (width == 0 || height == 0) {
            std::cerr << "topovu-prn2png: " << files[0] << " prints nothing\n";
            return 1;
        }
        if (!write_grey_png(files[1], width, height, grey)) {
            std::cerr << "topovu-prn2png: cannot write " << files[1] << "\n";
            return 1;
        }
    } catch (const prn::Error& e) {
        std::cerr << "topovu-prn2png: " << files[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
