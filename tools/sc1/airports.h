// Real airports as sceneries: an apt.dat airport, with the navaids of a nav.dat around it,
// turned into the Scenery the SC1 writer writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apt_dat.h"
#include "nav_dat.h"
#include "plane.h"
#include "sc1.h"

namespace sc1 {

struct AirportOptions {
    // The scenery's radius is at least this; it always covers every runway end with a margin.
    double radius_km = 0;
};

// The navaids a scenery may take (NDB, VOR and the localisers), found by position.
class NavIndex {
public:
    explicit NavIndex(const std::vector<world::NavRecord>& records);
    // Those within `radius_km` of `centre`, in file order.
    std::vector<const world::NavRecord*> within(world::GeoPosition centre, double radius_km) const;

private:
    std::vector<world::NavRecord> by_latitude_;
};

struct AirportScenery {
    Scenery scenery;
    Bytes bytes;                     // the SC1 file
    std::vector<std::string> notes;  // what was left out or made simpler, and why
};

// The middle of the airport's runway ends on the plane; nothing without a land runway.
std::optional<MapPoint> airport_centre(const world::AptAirport& airport);

// An airport too far from the plane's centre for an SC1 position (some 8388 km east or north).
struct OffPlane : Error {
    using Error::Error;
};

// Throws Error when the airport gives no scenery (a row it could not read, no land runway, a
// value the file cannot hold).
AirportScenery airport_scenery(const world::AptAirport& airport, const NavIndex& nav,
                               const AirportOptions& options);

// The scenery's file name for an ICAO code, "EDDF.SC1"; Error for a code that cannot name a
// file of the viewer's 8.3 names.
std::string airport_file_name(const std::string& icao);

}  // namespace sc1
