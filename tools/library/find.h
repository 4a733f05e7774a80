// Searching the library: by kind, frequency, text pattern and nearness, one hit a line.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "plane.h"
#include "scenery_file.h"
#include "sqlite_db.h"

namespace library {

constexpr double k_default_within_km = 20;

struct FindQuery {
    std::optional<Kind> kind;
    std::optional<double> freq;          // kHz for an NDB, MHz otherwise
    std::optional<std::string> pattern;  // * and ?, blind to case
    std::optional<world::GeoPosition> near;
    double within_km = k_default_within_km;
};

struct Hit {
    std::string path, scenery;  // the file on the host, the catalogue name of its scenery
    Object object;              // for a scenery hit: kind scenery, text its catalogue name
    double lat = 0, lon = 0;
    double radius_km = 0;     // scenery hits
    double distance_km = -1;  // with --near
    // Directory order: the scenery's directory and place, its own hit before its objects'.
    std::string dir;
    std::int64_t position = 0, order = 0;
};

// Hits in directory order (a scenery before its objects), or nearest first with near.
std::vector<Hit> find(Db& db, const FindQuery& q);
// "PARIS*" as an SQL LIKE pattern with "\" as its escape.
std::string like_pattern(const std::string& glob);
// One line: file, kind, text, latitude, longitude (tab-separated, then the distance with
// near), or one JSON object.
std::string hit_line(const Hit& h, bool json);

}  // namespace library
