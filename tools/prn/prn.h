// Printer streams back into pictures: the dots an Epson/IBM 8-pin printer or an HP PCL raster
// printer would put on paper for the hardcopy's commands, and the screen those dots came from.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace prn {

// A stream the decoder cannot follow: a command it does not know, or one cut short.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Form { epson, pcl };

// Dots on paper, rows top down as the paper comes out. Epson: 240 columns an inch (quadruple
// density) by 72 pin rows an inch; PCL: 300 by 300 dots an inch.
struct Page {
    Form form = Form::epson;
    int width = 0, height = 0;
    std::vector<std::uint8_t> dots;  // 1 for a dot
    int bytes_per_row = 0;           // PCL: the longest raster transfer
    int first_band = 0;              // Epson: the pin row where the first graphics band prints
    bool at(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x] != 0; }
};

// A screen picture: 1 where a pixel printed as a dot.
struct Screen {
    int width = 0, height = 0;
    std::vector<std::uint8_t> dots;
    bool at(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x] != 0; }
};

// PCL when the stream starts with a reset (ESC E), Epson otherwise.
Form detect(std::string_view stream);
Page decode(std::string_view stream);
Page decode_epson(std::string_view stream);
Page decode_pcl(std::string_view stream);

// Undo the quarter turn and the stretch (Epson: each screen row repeated 4, 5 or 6 columns;
// PCL: 5 x 5 dots a pixel). The screen height follows from the page; a PCL page without any
// dot cannot tell it and gives 480 rows. Throws Error when the copies of one pixel disagree
// or the page has no hardcopy's shape.
Screen to_screen(const Page& page);

}  // namespace prn
