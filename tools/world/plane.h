// The sceneries' one plane: SC1 positions, background maps, the SC1 writer's latitude and
// longitude, the NMEA bridge and the scenery library all use these two functions and no others.
#pragma once

namespace world {

// Map units of 0.256 km, centred on 16384 at 52° N 10° E, equirectangular, north up.
inline constexpr double k_reference_lat_deg = 52.0;
inline constexpr double k_reference_lon_deg = 10.0;
inline constexpr double k_centre_units = 16384.0;
inline constexpr double k_km_per_unit = 0.256;
inline constexpr double k_km_per_degree = 111.32;

struct MapPosition {
    double east = k_centre_units;
    double north = k_centre_units;
};

struct GeoPosition {
    double lat_deg = k_reference_lat_deg;
    double lon_deg = k_reference_lon_deg;
};

MapPosition to_map(GeoPosition geo);
GeoPosition to_geo(MapPosition map);

// Great-circle distance on a sphere of the plane's degree length, for "within N km" questions.
double distance_km(GeoPosition a, GeoPosition b);

}  // namespace world
