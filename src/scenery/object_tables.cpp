// The object tables. Entry 0 of the nav and runway tables is never used, so that index i is
// entry i as every reader counts them; the caches' counts follow their vectors.
#include "scenery/object_tables.h"

#include <algorithm>

namespace scenery {

void empty_all(state::ObjectTables& t) {
    t.nav.assign(1, {});
    t.nav_count = 0;
    t.runways.assign(1, {});
    t.runway_count = 0;
    empty_caches(t);
}

void empty_caches(state::ObjectTables& t) {
    for (int k = 1; k <= 5; ++k) empty_cache(t, k);
}

void empty_cache(state::ObjectTables& t, int line_class) {
    const auto k = static_cast<std::size_t>(line_class);
    t.caches[k].clear();
    t.cache_counts[k] = 0;
}

void append_nav(state::ObjectTables& t, const state::NavEntry& e) {
    t.nav.resize(static_cast<std::size_t>(t.nav_count) + 1);
    t.nav.push_back(e);
    ++t.nav_count;
}

bool append_runway(state::ObjectTables& t, const state::RunwayEntry& e) {
    if (t.runway_count >= k_runway_capacity) return false;
    t.runways.resize(static_cast<std::size_t>(t.runway_count) + 1);
    t.runways.push_back(e);
    ++t.runway_count;
    return true;
}

void append_segment(state::ObjectTables& t, int line_class, const state::Segment& s) {
    const auto k = static_cast<std::size_t>(line_class);
    t.caches[k].push_back(s);
    // The count is 16-bit; a cache beyond it (only a crafted file gets there) still replays whole.
    t.cache_counts[k] = static_cast<std::int16_t>(std::min<std::size_t>(t.caches[k].size(), 32767));
}

}  // namespace scenery
