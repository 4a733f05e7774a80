// The simulator's mode file as bytes: the fields the program reads, the fields a save writes
// (every other byte is the simulator's and stays as it is), the image a new file starts from,
// and the texts a save puts into the description and into "cf.fs4".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mode {

constexpr std::size_t k_mode_file_size = 526;

// The 526 bytes of a mode file created from scratch: an aircraft at 16384, 16384 on the ground.
const std::array<std::uint8_t, k_mode_file_size>& default_image();

// What a load takes from a file; bytes beyond the end of a short file read as zero.
struct ModeFields {
    double east = 16384, north = 16384;  // map units
    std::int32_t altitude_ft = 0;
    float heading = 0;          // degrees, as the file holds it (no variation)
    std::int16_t throttle = 0;  // percent
    bool pause = false, slew = false, ground = true;
    std::string aircraft;     // 8 bytes
    std::string description;  // 30 bytes
};
ModeFields read_mode_fields(std::string_view bytes);

// What a save writes. The heading is already corrected by the variation and brought into
// 0 to 360; an empty aircraft name leaves the file's name as it was.
struct ModeWrite {
    float east = 16384, north = 16384;
    std::int32_t altitude_ft = 0;
    float heading = 0;
    std::int16_t throttle = 0;
    bool pause = false, slew = false, ground = true;
    std::string aircraft;
    std::string description;
};
// Writes the fields into bytes (grown with zeros where a short file ends before them).
void write_mode_fields(std::vector<std::uint8_t>& bytes, const ModeWrite& w);

// The field codings, each way.
std::int32_t altitude_value(std::int32_t feet);
std::int32_t altitude_feet(std::int32_t value);
std::int16_t throttle_value(std::int32_t percent);
std::int16_t throttle_percent(std::int16_t value);
std::uint16_t heading_value(float degrees);
// The heading a save writes for the one shown: the variation added back, brought into 0 to 360
// by one correction each way.
float file_heading(float shown, int variation);
// The 24 bits a save writes at offsets 6 to 8 (or 14 to 16) for a position.
std::array<std::uint8_t, 3> position_bytes(float map_units);

// The 30-byte description a save writes for a mode file name ("TOPOVU.MOD", "LOWE.mod").
std::string save_description(const std::string& mode_file_name);
// The first 9 bytes of "cf.fs4" for a mode file name: the name without its extension, in 8
// blank-padded characters, and a line feed.
std::string cf_fs4_head(const std::string& mode_file_name);

}  // namespace mode
