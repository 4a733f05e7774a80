// Label files (".lbl"): the file name rule, the lines the program writes, and the lenient
// reader of hand-written files. Nothing here draws; the label commands sit on top of it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace labels {

// The label file of a scenery file name (base + ".SC1") or of a map (map + ".LBL" or ".   "):
// the name without its last four characters, then ".lbl". Only the file's own name is kept,
// so no name can lead out of the directory the caller puts in front of it.
std::string label_file_name(const std::string& current_scenery);

// The five header lines of a new file, each ending in CR LF.
std::string header_lines();
// One label line without its line end: 83 characters while both numbers fit 11 places.
std::string label_line(double north, double east, const std::string& text);

// The items of a label file, read the way a list of strings is read from a text file: blanks
// before an item are skipped, an item ends at a comma or the line end, a quoted item runs to the
// next double quote. The file is read in blocks, never whole; an item keeps at most
// k_item_limit characters (the rest of it is read and dropped).
class ItemReader {
public:
    static constexpr std::size_t k_item_limit = 32767;
    explicit ItemReader(platform::File& file) : file_(file) {}
    // The next item, or false at the end of the file.
    bool next(std::string& item);

private:
    int peek();
    int get();
    platform::File& file_;
    std::vector<char> block_;
    std::size_t at_ = 0;
    std::int64_t position_ = 0;
    bool ended_ = false;
};

// An item as it is examined: blanks cut at both ends, the letters A to Z made lower case.
std::string examined(const std::string& item);

// A label line (an examined item that begins with "@"): its point and its text (in upper
// case). False when the item is no well-formed label line or its point is 0, 0.
struct Label {
    double north = 0, east = 0;
    std::string text;
};
bool parse_label(const std::string& item, Label& label);

// An examined item that is one of the header lines (version, created, author, address).
bool is_header_line(const std::string& item);

// The value of a number text as the system reads one: blanks anywhere are skipped, then an
// optional sign, digits, a decimal point and an exponent (E or D); 0 when there is none.
double number_value(std::string_view text);

}  // namespace labels
