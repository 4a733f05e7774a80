// The object tables of the loaded scenery: nav table, runway table and the five segment caches,
// each numbered from 1 to its count.
#pragma once
#include "app/program_state.h"

namespace scenery {

constexpr int k_runway_capacity = 100;

// Nav, runway and cache counts to 0, entries released.
void empty_all(app::ObjectTables& t);
// The five segment caches alone (an export reads every class again).
void empty_caches(app::ObjectTables& t);
void empty_cache(app::ObjectTables& t, int line_class);
void append_nav(app::ObjectTables& t, const app::NavEntry& e);
// A full runway table keeps its 100 entries; false when the entry was not taken.
bool append_runway(app::ObjectTables& t, const app::RunwayEntry& e);
void append_segment(app::ObjectTables& t, int line_class, const app::Segment& s);

}  // namespace scenery
