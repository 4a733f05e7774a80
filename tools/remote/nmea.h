// NMEA 0183 into position messages: the sentences a simulator or a GPS receiver sends, their
// checks; latitude and longitude go onto the sceneries' one plane (worldlib), as every map has it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "route.h"

namespace remote {

// The background maps delivered with the program; all of them lie on the one plane.
bool is_map_name(std::string_view name);

// What can be wrong with a line from the source; each kind is told once.
enum class Fault { garbled, checksum, invalid_fix, latitude, longitude, count };
const char* fault_text(Fault f);

// Cuts the source's bytes into sentences and keeps the latest altitude ($..GGA); every valid
// $..RMC gives one position to send.
class NmeaReader {
public:
    struct Taken {
        std::vector<Position> positions;
        std::vector<Fault> new_faults;  // kinds seen for the first time in these bytes
    };
    Taken take(std::string_view bytes);

private:
    void sentence(std::string_view line, Taken& out);
    void fault(Fault f, Taken& out);

    std::string pending_;
    bool in_sentence_ = false;
    double altitude_ft_ = 0;
    int heading_ = 0;
    bool told_[static_cast<int>(Fault::count)] = {};
};

}  // namespace remote
