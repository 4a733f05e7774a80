// One entry point for every kind of demo file, chosen by the output file's extension.
#pragma once

#include <string>

#include "sc1.h"

namespace sc1 {

// Extensions (any letter case): .SC1 scenery, .SIM aircraft, .LBL labels, .MOD mode file.
Bytes build_file(const std::string& description, const std::string& output_name);

// Every SRC_DIR/NAME.txt gives OUT_DIR/NAME; names in directory-name order.
struct BuildItem {
    std::string source, output;
};
std::vector<BuildItem> build_items(const std::string& source_dir, const std::string& output_dir);

std::string read_text(const std::string& path);

}  // namespace sc1
