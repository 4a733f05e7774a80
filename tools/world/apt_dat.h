// Airports from an apt.dat file of the public 1000 format (plain or gzip-compressed): runways,
// frequencies, pavement, taxi lines and the tower, one airport at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nav_dat.h"

namespace world {

struct AptRunwayEnd {
    std::string designator;  // "07C", "18", "N"
    double lat_deg = 0, lon_deg = 0;
};

struct AptRunway {
    int line = 0;
    double width_m = 0;
    int surface = 0;  // the format's surface code (1 asphalt, 2 concrete, 3 grass, ...)
    AptRunwayEnd ends[2];
};

// A node of a pavement outline, a linear feature or a boundary (rows 111 to 116).
struct AptNode {
    double lat_deg = 0, lon_deg = 0;
    bool bezier = false;  // rows 112, 114, 116: a control point follows the node
    double control_lat_deg = 0, control_lon_deg = 0;
};

// One run of nodes: a ring that closes back to its first node (rows 113, 114) or a line that
// ends (115, 116).
struct AptContour {
    std::vector<AptNode> nodes;
    bool closed = false;
};

struct AptPath {
    enum class Kind { pavement = 110, linear_feature = 120, boundary = 130 };
    Kind kind = Kind::pavement;
    int line = 0;
    std::string name;
    std::vector<AptContour> contours;  // a pavement's first ring is its outline, later ones holes
};

// Rows 50 to 56: recorded weather, unicom, delivery, ground, tower, approach, departure.
struct AptFrequency {
    int line = 0;
    int code = 50;
    int frequency = 0;  // as the file has it: units of 10 kHz (11802 is 118.02 MHz)
    std::string name;
    double mhz() const { return frequency / 100.0; }
};

struct AptTower {
    double lat_deg = 0, lon_deg = 0;
    double height_ft = 0;
    std::string name;
};

struct AptAirport {
    enum class Kind { airport = 1, seaplane_base = 16, heliport = 17 };
    Kind kind = Kind::airport;
    int line = 0;
    int elevation_ft = 0;
    std::string icao, name;
    std::vector<AptRunway> runways;  // land runways (row 100)
    int water_runways = 0, helipads = 0;
    std::vector<AptFrequency> frequencies;
    std::vector<AptPath> paths;
    std::optional<AptTower> tower;  // row 14, the viewpoint
    // The first row of this airport that could not be read ("FILE:LINE: why"); the rows after it
    // up to the next airport are passed over.
    std::string error;
};

using AirportVisitor = std::function<void(const AptAirport&)>;

// Calls `each` for every airport in file order and returns the version line ("1000 Version
// ..."). Rows of codes the reader does not use are passed over; a file that is not an apt.dat
// of the 1000 format throws DataError.
std::string parse_apt_dat(std::string_view text, const std::string& file,
                          const AirportVisitor& each);
// The same from a file, read piece by piece, so that the whole world needs little memory.
std::string read_apt_dat(const std::string& path, const AirportVisitor& each);

}  // namespace world
