// The library as one web page that works offline, from file://: the sceneries' circles over the
// program's own coastlines in its map plane, zoomable, a click showing a scenery's objects and a
// search box finding them. Plain SVG and a little script; nothing is fetched.
#pragma once
#include <string>
#include <vector>

#include "state/program.h"
#include "stored.h"

namespace library {

// The segments of a background map file NAME.MAP, read by the program's own reader (the
// extent record first); UsageError when the file cannot be read.
std::vector<state::MapSegment> read_coastlines(const std::string& map_path);

std::string html_page(const std::vector<StoredScenery>& all,
                      const std::vector<state::MapSegment>& coast);

}  // namespace library
