// The library read back: every scenery with its objects and problems, in directory order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenery_file.h"
#include "sqlite_db.h"

namespace library {

struct StoredObject {
    Object object;
    double lat = 0, lon = 0;
};

struct StoredScenery {
    std::string dir, file, host_name, name, description;
    int position = 0;
    double east = 0, north = 0, lat = 0, lon = 0;
    int radius = 0;
    double radius_km = 0;
    std::int64_t size = 0;
    std::vector<StoredObject> objects;
    std::vector<std::string> problems;
    // The path of the file on the host: the directory and the host's name.
    std::string path() const { return dir + "/" + host_name; }
    // The record the program's catalogue would show: not empty, radius not 0, and among the
    // first 1000 such of its directory.
    bool listed = false;
};

std::vector<StoredScenery> load_all(Db& db);

// The columns of an object row as every query selects them (the table's alias is "o"), and the
// object read from them, starting at column first.
constexpr const char* k_object_columns =
    "o.kind, o.text, o.name, o.freq, o.east, o.north, o.lat, o.lon, o.course, o.heading, "
    "o.length_m, o.width_m, o.altitude_m";
StoredObject object_row(const Statement& s, int first);

}  // namespace library
