// The SC1 object reader: the scans that fill the nav and runway tables, and the section readers
// that hand the line classes, mountains, towers and fuel to whoever draws them. The file is read
// once per load; every reader works on those bytes and draws nothing itself.
#pragma once
#include <array>
#include <string>

#include "state/program.h"

namespace scenery {

enum class PointKind { tower, fuel };

// The drawing side of a section reader.
class SectionSink {
public:
    virtual ~SectionSink() = default;
    virtual void segment(const state::Segment& s) = 0;
    virtual void point(float east, float north, PointKind kind) = 0;
    // One object of a section is one group of the drawing.
    virtual void group_begin() = 0;
    virtual void group_end() = 0;
    // Polls when no key is waiting; true when one is.
    virtual bool key_pending() = 0;
};

// Empties the tables and reads the current scenery's file (the RAM drive's copy when one is set)
// into them; without a current scenery the tables stay empty. File errors are raised.
void load_objects(state::Program& p);

// The navigation and runway scans over the bytes in t.file, after the tables were emptied. COM
// names keep the characters that have a glyph in the table.
void scan_objects(state::ObjectTables& t, const std::array<std::string, 256>& glyphs);

// Line class 1 to 4 (polygon, river, road, line) and the mountains (cache 5) from t.file: every
// segment goes to the sink and into its cache. A key empties that cache; false then.
bool parse_line_section(state::ObjectTables& t, int line_class, SectionSink& sink);
bool parse_mountains(state::ObjectTables& t, SectionSink& sink);
// Tower and fuel points in file order, until the end or a key.
void scan_towers_and_fuel(const state::ObjectTables& t, SectionSink& sink);

}  // namespace scenery
