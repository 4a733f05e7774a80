// The scenery report document.
#include "export/scenery_report.h"

#include "export/document.h"
#include "output/format.h"
#include "state/menu_tree.h"

namespace exports {

namespace {

// Builds the report of one scenery as a single string and returns it to the caller. The head comes
// from the catalogue record, but the runway and navigation rows come from p.objects, so the object
// tables must already hold the scenery of that same record. Box-drawing texts go through cp437
// first, and output::apply_template then fills the converted row once per entry. The navigation
// table is walked once for each beacon kind and once more for the COM rows.
constexpr double k_feet_per_metre = 3.280715198;

struct NavSection {
    state::NavKind kind;
    const char* header;
    const char* separator;
    const char* row;
};

// NDB, VOR and ILS: index, text, north, east, in table order.
constexpr NavSection k_beacons[] = {
    {state::NavKind::ndb, "      # │ NDB  │ NORTH      │ EAST       ",
     "    ────┼──────┼────────────┼────────────", "    ### │ \\  \\ │ #####.#### │ #####.#### "},
    {state::NavKind::vor, "      # │ VOR     │ NORTH      │ EAST       ",
     "    ────┼─────────┼────────────┼────────────",
     "    ### │ \\     \\ │ #####.#### │ #####.#### "},
    {state::NavKind::ils, "      # │ ILS         │ NORTH      │ EAST       ",
     "    ────┼─────────────┼────────────┼────────────",
     "    ### │ \\         \\ │ #####.#### │ #####.#### "},
};

}  // namespace

std::string scenery_report_document(state::Program& p, int record, float variation,
                                    bool to_printer) {
    const std::string crlf = state::Program::k_crlf;
    // A record number outside the table throws std::out_of_range; a negative one does too, because
    // the cast turns it into a huge index.
    const state::CatalogueRecord& r = p.catalogue.records.at(static_cast<std::size_t>(record));
    const state::ObjectTables& t = p.objects;
    const bool metres = p.switch_on(state::menu::display, state::display::km_nm);
    // The tables hold metres, so the factor is 1 for metres; otherwise a runway length of 1000 is
    // written as about 3280.7 feet.
    const double unit = metres ? 1.0 : k_feet_per_metre;

    std::string out = to_printer ? printer_preamble(p) : "";
    out += crlf;
    out += "    REPORT FOR " + r.name + crlf;
    out += crlf;
    // The cast drops the fraction of the radius: 12.9 is reported as 12.
    out += output::apply_template("    NORTH #####   EAST #####   RADIUS ####   SIZE ##### KB",
                                  {r.north, r.east, static_cast<int>(r.radius), r.size}) +
           crlf;
    out += crlf + crlf;

    out += cp437("      # │ RUNWAY   │ NORTH      │ EAST       │ LEN   │ WID   │ HDG  │ ALT   ") +
           crlf;
    out += cp437("    ────┼──────────┼────────────┼────────────┼───────┼───────┼──────┼───────") +
           crlf;
    const std::string runway_row =
        cp437("    ### │ \\      \\ │ #####.#### │ #####.#### │ ##### │ ##### │ ###° │ ##### ");
    // Entries count from 1, so the table needs runway_count + 1 places; a count of 0 leaves the
    // headings without rows.
    for (int i = 1; i <= t.runway_count; ++i) {
        const state::RunwayEntry& w = t.runways.at(static_cast<std::size_t>(i));
        out += output::apply_template(
                   runway_row, {i, w.designator, w.north, w.east, w.length * unit, w.width * unit,
                                w.heading - variation, w.altitude * unit}) +
               crlf;
    }
    if (t.runway_count > 0) {
        out += crlf;
        out +=
            std::string("    Length, width and altitude in ") + (metres ? "meters" : "feet") + crlf;
    }
    out += crlf + crlf;

    for (const NavSection& s : k_beacons) {
        out += cp437(s.header) + crlf;
        out += cp437(s.separator) + crlf;
        const std::string row = cp437(s.row);
        // The number shown is the entry's place in the shared table, not in its section: with NDB,
        // VOR, NDB at 1 to 3, the NDB section lists 1 and 3.
        for (int i = 1; i <= t.nav_count; ++i) {
            const state::NavEntry& e = t.nav.at(static_cast<std::size_t>(i));
            if (e.kind == s.kind)
                out += output::apply_template(row, {i, e.text, e.north, e.east}) + crlf;
        }
        out += crlf + crlf;
    }

    out += cp437("      # │ COM     │ NORTH      │ EAST       │ TEXT") + crlf;
    out += cp437("    ────┼─────────┼────────────┼────────────┼─────────────────────────────────") +
           crlf;
    const std::string com_row = cp437("    ### │ \\     \\ │ #####.#### │ #####.#### │ ");
    // The station name's own line breaks go on under the TEXT column.
    const std::string continuation = cp437("        │         │            │            │ ");
    for (int i = 1; i <= t.nav_count; ++i) {
        const state::NavEntry& e = t.nav.at(static_cast<std::size_t>(i));
        if (e.kind != state::NavKind::com) continue;
        // The first six characters go into the COM column, the next two are skipped and the rest
        // is the name: "118.30  TOWER" gives 118.30 and TOWER.
        out += output::apply_template(com_row, {i, e.text.substr(0, 6), e.north, e.east});
        // A text of eight characters or fewer never enters the loop, which leaves the TEXT column
        // empty.
        for (std::size_t k = 8; k < e.text.size(); ++k) {
            out += e.text[k];
            if (e.text[k] == '\n') out += continuation;
        }
        out += crlf;
    }
    out += crlf + crlf + crlf;
    out += "    REPORT CREATED BY " + created_by(p) + crlf;
    if (to_printer) out += printer_end();
    return out;
}

}  // namespace exports
