// What is wrong with each scenery: damaged sections, what keeps the program from listing it,
// and beacons that stand where no real one of their kind and frequency does.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "nav_dat.h"
#include "stored.h"

namespace library {

constexpr double k_reference_reach_km = 5;

struct Finding {
    const StoredScenery* scenery = nullptr;
    std::string what;
    // A beacon against the reference: the beacon, and the nearest real station of its kind and
    // frequency when there is one.
    const StoredObject* object = nullptr;
    std::optional<world::NavRecord> nearest;
    double nearest_km = -1;
};

std::vector<Finding> check(const std::vector<StoredScenery>& all, const world::NavData* reference);
// Findings point into the sceneries: a temporary list would leave them dangling.
std::vector<Finding> check(std::vector<StoredScenery>&& all,
                           const world::NavData* reference) = delete;
std::string finding_line(const Finding& f, bool json);

}  // namespace library
