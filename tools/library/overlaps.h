// Pairs of sceneries whose circles overlap on the map plane, with how deep.
#pragma once
#include <string>
#include <vector>

#include "stored.h"

namespace library {

struct Overlap {
    const StoredScenery* a;
    const StoredScenery* b;
    double depth_km;     // radius a + radius b - distance between the centres
    double distance_km;  // between the centres
};

// Deepest first. A scenery of radius 0 or less has no circle and overlaps nothing.
std::vector<Overlap> overlaps(const std::vector<StoredScenery>& all);
std::string overlap_line(const Overlap& o, bool json);

}  // namespace library
