// The library for today's map tools: GeoJSON and KML, sceneries as their circles in WGS 84 and
// objects as points with their properties.
#pragma once
#include <string>
#include <vector>

#include "plane.h"
#include "stored.h"

namespace library {

constexpr int k_circle_vertices = 72;

// The scenery's circle on the map plane taken to latitude and longitude: a closed ring,
// counter-clockwise, first vertex repeated at the end.
std::vector<world::GeoPosition> circle_ring(const StoredScenery& s);

// Sceneries without a circle (radius 0) and anything a damaged header puts off the globe are
// left out.
std::string geojson_document(const std::vector<StoredScenery>& all);
std::string kml_document(const std::vector<StoredScenery>& all);

}  // namespace library
