// Label files (.lbl): a header of four lines and one line per label.
#pragma once

#include <string>
#include <vector>

#include "sc1.h"

namespace sc1 {

struct Label {
    MapPoint position;
    std::string text;  // at most 51 characters, no comma or double quote
};

struct LabelFile {
    std::string version, created, author, address;
    std::vector<Label> labels;
};

// One label line: "@ N ", north, " E ", east, " = ", text, as 83 characters (no line end).
std::string label_line(const Label& label);
Bytes write_label_file(const LabelFile& file);
LabelFile parse_label_file(const std::string& text);

}  // namespace sc1
