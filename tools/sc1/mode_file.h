// Mode files (.MOD): where and how the simulated aircraft starts.
#pragma once

#include <string>

#include "sc1.h"

namespace sc1 {

struct ModeFile {
    MapPoint position;
    int altitude_ft = 0;
    double heading_deg = 0;  // as stored in the file
    int throttle_pct = 0;
    bool pause = false, slew = false, ground = true;
    std::string aircraft = "SIM1";  // at most 8 characters
    std::string description;        // at most 30 characters
};

inline constexpr std::size_t k_mode_file_size = 526;

// The simulator's default image with the fields of `mode` written into it.
Bytes write_mode_file(const ModeFile& mode);
ModeFile parse_mode_file(const std::string& text);

}  // namespace sc1
