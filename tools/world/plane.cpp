// The plane's formula in one place; cos(52°) is taken once, as every user of the plane has it.
#include "plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace world {
namespace {

constexpr double k_rad_per_deg = std::numbers::pi / 180.0;
const double k_cos_reference = std::cos(k_reference_lat_deg * k_rad_per_deg);

}  // namespace

MapPosition to_map(GeoPosition geo) {
    return {k_centre_units +
                (geo.lon_deg - k_reference_lon_deg) * k_km_per_degree * k_cos_reference / k_km_per_unit,
            k_centre_units + (geo.lat_deg - k_reference_lat_deg) * k_km_per_degree / k_km_per_unit};
}

GeoPosition to_geo(MapPosition map) {
    return {k_reference_lat_deg + (map.north - k_centre_units) * k_km_per_unit / k_km_per_degree,
            k_reference_lon_deg +
                (map.east - k_centre_units) * k_km_per_unit / (k_km_per_degree * k_cos_reference)};
}

double distance_km(GeoPosition a, GeoPosition b) {
    // Haversine on a sphere whose degree is the plane's 111.32 km.
    const double earth_radius_km = k_km_per_degree * 180.0 / std::numbers::pi;
    const double p1 = a.lat_deg * k_rad_per_deg, p2 = b.lat_deg * k_rad_per_deg;
    const double dp = p2 - p1, dl = (b.lon_deg - a.lon_deg) * k_rad_per_deg;
    const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * earth_radius_km * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace world
