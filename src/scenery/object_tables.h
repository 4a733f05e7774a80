// The object tables of the loaded scenery: nav table, runway table and the five segment caches,
// each numbered from 1 to its count.
#pragma once
#include "state/program.h"

namespace scenery {

constexpr int k_runway_capacity = 100;

// Nav, runway and cache counts to 0, entries released.
void empty_all(state::ObjectTables& t);
// The five segment caches alone (an export reads every class again).
void empty_caches(state::ObjectTables& t);
void empty_cache(state::ObjectTables& t, int line_class);
void append_nav(state::ObjectTables& t, const state::NavEntry& e);
// A full runway table keeps its 100 entries; false when the entry was not taken.
bool append_runway(state::ObjectTables& t, const state::RunwayEntry& e);
void append_segment(state::ObjectTables& t, int line_class, const state::Segment& s);

}  // namespace scenery
