// The scenery list document and the catalogue sorts it offers.
#include "export/scenery_list.h"

#include <utility>

#include "export/document.h"
#include "output/format.h"

namespace exports {

namespace {

enum class Key { name, east, north_descending };

// The comparisons are strict, so records with equal keys are never exchanged directly. North is
// reversed to put the largest value first.
bool before(const state::CatalogueRecord& a, const state::CatalogueRecord& b, Key key) {
    if (key == Key::name) return a.name < b.name;  // byte order: char_traits compares as unsigned
    if (key == Key::east) return a.east < b.east;
    return a.north > b.north;
}

// A record moves with all its fields; the later pass of the position sort keeps no order of
// the first among equal norths.
void exchange_sort(state::Program& p, Key key) {
    // Records are numbered from 1 to count, and a count of 0 or 1 makes no pass. Each i ends up
    // with the first record of those from i on: 3, 1, 2 becomes 1, 3, 2 after i = 1 and 1, 2, 3
    // after i = 2.
    const int n = p.catalogue.count;
    for (int i = 1; i <= n - 1; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (before(p.catalogue.records[static_cast<std::size_t>(j)],
                       p.catalogue.records[static_cast<std::size_t>(i)], key))
                std::swap(p.catalogue.records[static_cast<std::size_t>(i)],
                          p.catalogue.records[static_cast<std::size_t>(j)]);
}

}  // namespace

void sort_catalogue(state::Program& p, CatalogueSort order) {
    if (order == CatalogueSort::by_name) exchange_sort(p, Key::name);
    if (order == CatalogueSort::by_position) {
        // North decides the final order, and the second pass can undo this one among equals: easts
        // 1, 2, 3 with norths 5, 5, 9 come out as easts 3, 2, 1.
        exchange_sort(p, Key::east);
        exchange_sort(p, Key::north_descending);
    }
}

// Lists the catalogue in its present order, so a wanted sort has to be done first. An empty
// catalogue still gives the headings and the closing line.
std::string scenery_list_document(state::Program& p, bool to_printer) {
    const std::string crlf = state::Program::k_crlf;
    std::string out = to_printer ? printer_preamble(p) : "";
    out += crlf;
    out += "    SCENERY FILES IN: " + p.settings.scenery_dir + crlf;
    out += crlf;
    out += "    (RADIUS IN FSUNITS)" + crlf;
    out += crlf;
    out += cp437("      # │ FILE/DESCRIPTION                     │ NORTH │ EAST  │ RAD. │ BYTES") +
           crlf;
    out += cp437("    ────┼──────────────────────────────────────┼───────┼───────┼──────┼──────") +
           crlf;
    // Converted once for all rows. The values passed in the loop must follow the order of the
    // fields here, which matches the heading's columns.
    const std::string row =
        cp437("    ### │ \\                                  \\ │ ##### │ ##### │ #### │ #####");
    for (int i = 1; i <= p.catalogue.count; ++i) {
        const state::CatalogueRecord& r = p.catalogue.records[static_cast<std::size_t>(i)];
        out += output::apply_template(
                   row, {i, r.name, r.north, r.east, static_cast<int>(r.radius), r.size}) +
               crlf;
    }
    out += crlf + crlf;
    out += "    LIST CREATED BY " + created_by(p) + crlf;
    // The form feed follows the closing line and, unlike the preamble, does not depend on the PCL
    // switch.
    if (to_printer) out += printer_end();
    return out;
}

}  // namespace exports
