// Snapshots are indexed PNGs of 640 x H pixels with the 16-colour palette.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/host.h"

namespace {

// Round trip of platform::write_png through libpng: a patterned image of each of three heights
// goes to a temporary file, decode() reads it back into a Decoded, and size, format, palette and
// pixels are compared. A second test gives write_png targets it has to refuse.
struct Decoded {
    png_uint_32 width = 0, height = 0;
    int colour_type = -1, bit_depth = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> pixels;
};

Decoded decode(const std::string& path) {
    Decoded d;
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_read_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.colour_type = png_get_color_type(png, info);
    d.bit_depth = png_get_bit_depth(png, info);
    png_colorp pal = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &pal, &n);
    // Copied because pal points into memory that png_destroy_read_struct frees; with no PLTE chunk
    // it stays null, n stays 0 and the palette comes out empty.
    d.palette.assign(pal, pal + n);
    // Spreads packed 4-bit indices to one byte a pixel, so a row fills width bytes; it has to
    // precede png_read_update_info.
    png_set_packing(png);
    png_read_update_info(png, info);
    d.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
    for (png_uint_32 y = 0; y < d.height; ++y)
        png_read_row(png, d.pixels.data() + y * d.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return d;
}

TEST(Png, WritesIndexedImageWithPaletteAndPixels) {
    for (int height : {480, 400, 350}) {
        std::vector<std::uint8_t> pixels(640 * static_cast<std::size_t>(height));
        // Runs of seven equal pixels, repeating every 112. As 640 is no multiple of 112, row 0
        // starts with index 0 and row 1 with 640 / 7 % 16 = 11, so a shifted or repeated row
        // shows.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((i / 7) % 16);
        auto path = (std::filesystem::temp_directory_path() /
                     ("png_test_" + std::to_string(height) + ".png"))
                        .string();
        ASSERT_TRUE(platform::write_png(path, pixels.data(), 640, height));
        Decoded d = decode(path);
        EXPECT_EQ(d.width, 640u);
        EXPECT_EQ(d.height, static_cast<png_uint_32>(height));
        EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(d.bit_depth, 4);
        ASSERT_EQ(d.palette.size(), 16u);
        EXPECT_EQ(d.palette[14].red, 255);
        EXPECT_EQ(d.palette[14].green, 255);
        EXPECT_EQ(d.palette[14].blue, 85);
        EXPECT_EQ(d.palette[6].green, 85);  // brown, not dark yellow
        EXPECT_EQ(d.pixels, pixels);
        std::filesystem::remove(path);
    }
}

TEST(Png, ReportsFailureForUnwritablePath) {
    std::vector<std::uint8_t> pixels(640 * 480);
    EXPECT_FALSE(platform::write_png("/nonexistent-dir/x.png", pixels.data(), 640, 480));
    // Neither a FIFO nor a device takes a snapshot, and neither holds the run.
    const std::string fifo =
        (std::filesystem::temp_directory_path() / ("topovu_png_fifo_" + std::to_string(::getpid())))
            .string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody reads this FIFO, so an ordinary blocking open for writing would hang here.
    EXPECT_FALSE(platform::write_png(fifo, pixels.data(), 640, 480));
    std::filesystem::remove(fifo);
    // Writes to /dev/null succeed, so the refusal has to come from the kind of file.
    EXPECT_FALSE(platform::write_png("/dev/null", pixels.data(), 640, 480));
}

}  // namespace
