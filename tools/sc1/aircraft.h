// Aircraft files (.sim): a description for the selection list and an outline for its [S]HOW.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sc1.h"

namespace sc1 {

struct Figure {
    int colour = 15;                          // colour code 0 to 15
    std::vector<std::pair<int, int>> points;  // (x, y), signed 16-bit; at least two
};

struct Aircraft {
    std::string description;  // 30 bytes at offset 40
    std::vector<Figure> figures;
};

inline constexpr std::size_t k_sim_description_offset = 40;
inline constexpr std::size_t k_sim_outline_offset = 17664;  // the outline search starts after it

Bytes write_aircraft(const Aircraft& aircraft);
Aircraft parse_aircraft(const std::string& text);

}  // namespace sc1
