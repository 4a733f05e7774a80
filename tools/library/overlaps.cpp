// The circles are the program's own: centre and radius in map units on its plane, so the depth
// is what the map shows.
#include "overlaps.h"

#include <algorithm>
#include <cmath>

#include "plane.h"
#include "text_out.h"

namespace library {

std::vector<Overlap> overlaps(const std::vector<StoredScenery>& all) {
    std::vector<const StoredScenery*> circles;
    for (const StoredScenery& s : all)
        if (s.radius > 0) circles.push_back(&s);
    // Swept along east: a pair is looked at only while the east gap can still be bridged.
    std::sort(circles.begin(), circles.end(),
              [](const StoredScenery* a, const StoredScenery* b) { return a->east < b->east; });
    int largest = 0;
    for (const StoredScenery* s : circles) largest = std::max(largest, s->radius);
    std::vector<Overlap> out;
    for (std::size_t i = 0; i < circles.size(); ++i) {
        const StoredScenery& a = *circles[i];
        for (std::size_t k = i + 1; k < circles.size(); ++k) {
            const StoredScenery& b = *circles[k];
            if (b.east - a.east >= a.radius + largest) break;
            const double d = std::hypot(b.east - a.east, b.north - a.north);
            const double reach = a.radius + b.radius;
            if (d >= reach) continue;
            // Each pair in the order of the files, so the answer does not depend on the sweep.
            const bool a_first = a.dir != b.dir ? a.dir < b.dir : a.position < b.position;
            out.push_back({a_first ? &a : &b, a_first ? &b : &a, (reach - d) * world::k_km_per_unit,
                           d * world::k_km_per_unit});
        }
    }
    std::sort(out.begin(), out.end(), [](const Overlap& x, const Overlap& y) {
        if (x.depth_km != y.depth_km) return x.depth_km > y.depth_km;
        if (x.a->path() != y.a->path()) return x.a->path() < y.a->path();
        return x.b->path() < y.b->path();
    });
    return out;
}

std::string overlap_line(const Overlap& o, bool json) {
    if (!json)
        return tsv_field(o.a->path()) + '\t' + tsv_field(o.b->path()) + '\t' + fixed(o.depth_km, 3);
    return "{\"file\":" + json_string(o.a->path()) + ",\"other\":" + json_string(o.b->path()) +
           ",\"depth_km\":" + fixed(o.depth_km, 3) + ",\"distance_km\":" + fixed(o.distance_km, 3) +
           ",\"scenery\":" + json_string(o.a->name) +
           ",\"other_scenery\":" + json_string(o.b->name) + "}";
}

}  // namespace library
