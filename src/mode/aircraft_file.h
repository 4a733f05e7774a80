// The simulator's aircraft files as the selection screen reads them: the description of each
// file for the list, the order of the list, how a key or click moves the highlight, and the
// outline segments that [S]HOW draws.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mode {

// The list entry of an aircraft file: its name in 8 blank-padded characters, " - ", and the
// built-in description of the simulator's own aircraft or the file's 30 bytes at offset 40.
std::string aircraft_entry(const std::string& name, std::string_view file_bytes);
// The built-in description for a name, or empty when the file gives its own.
std::string builtin_description(const std::string& name);
// Ascending character order of the whole entry, bytes compared without sign.
void sort_entries(std::vector<std::string>& entries);

// Where the highlight goes after an input, entries numbered from 1, 0 for none. key is the
// input key (an extended key is character 0 and the scan code); a click is given by click
// with the pointer in the 640 x 480 frame.
int moved_highlight(int highlight, int count, const std::string& key, bool click, double x,
                    double y);

struct OutlineSegment {
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int colour_code = 0;
};
// The figures of an aircraft file: move, draw and close records after the first 17664 bytes,
// each figure introduced by "/"; the last segment found is left out.
std::vector<OutlineSegment> read_outline(std::string_view file_bytes);

// The world window of an outline drawn from its smallest x and y: x from left to right, y from
// bottom to top (upwards).
struct OutlineFrame {
    int min_x = 0, min_y = 0;
    double left = 0, right = 1, bottom = 0, top = 1;
};
// False for an outline without segments; a figure of no width still gets a window.
bool outline_frame(const std::vector<OutlineSegment>& segments, OutlineFrame& frame);

}  // namespace mode
