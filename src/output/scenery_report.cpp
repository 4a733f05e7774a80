// The scenery report document.
#include "output/scenery_report.h"

#include "output/document.h"
#include "output/format.h"
#include "platform/drives.h"
#include "render/background_map.h"
#include "scenery/catalogue.h"
#include "scenery/objects.h"
#include "settings/settings_file.h"
#include "ui/dialogs.h"
#include "state/menu_tree.h"

namespace output {

namespace {

// Applied when the km/nm switch is off, so stored runway lengths, widths and altitudes count as
// metres: 2000 becomes about 6561.43 before formatting.
constexpr double k_feet_per_metre = 3.280715198;

// One table of the report. kind is compared with NavEntry::kind for exact equality, so it must be
// a plain whole number. The strings go through cp437() before use, and row must keep its fields in
// the order index, text, north, east, as the values are passed that way.
struct NavSection {
    float kind;
    const char* header;
    const char* separator;
    const char* row;
};

// NDB, VOR and ILS: index, text, north, east, in table order.
constexpr NavSection k_beacons[] = {
    {1, "      # │ NDB  │ NORTH      │ EAST       ", "    ────┼──────┼────────────┼────────────",
     "    ### │ \\  \\ │ #####.#### │ #####.#### "},
    {2, "      # │ VOR     │ NORTH      │ EAST       ", "    ────┼─────────┼────────────┼────────────",
     "    ### │ \\     \\ │ #####.#### │ #####.#### "},
    {3, "      # │ ILS         │ NORTH      │ EAST       ",
     "    ────┼─────────────┼────────────┼────────────",
     "    ### │ \\         \\ │ #####.#### │ #####.#### "},
};

// Makes record i the loaded scenery, as the map driver does when it becomes active.
void load_scenery(state::Program& p, int i) {
    state::Catalogue& cat = p.catalogue;
    p.driver.current_scenery = scenery::record_file_name(cat.records.at(static_cast<std::size_t>(i)));
    // The file name is appended directly, so ram_drive has to end with its own separator. An empty
    // setting skips the copy.
    if (!p.settings.ram_drive.empty())
        settings::copy_file(p, p.driver.current_scenery, p.settings.ram_drive + "topovu.sc1");
    scenery::load_objects(p);
    // Set last, so a load that throws never marks the record as loaded.
    cat.loaded = static_cast<std::int16_t>(i);
}

}  // namespace

// Only builds the text; the caller prints or saves it. The record supplies just the heading lines,
// while the tables come from p.objects, so that record's scenery must be loaded first, as
// write_report does.
std::string scenery_report_document(state::Program& p, int record, float variation, bool to_printer) {
    const std::string crlf = state::Program::k_crlf;
    const state::CatalogueRecord& r = p.catalogue.records.at(static_cast<std::size_t>(record));
    const state::ObjectTables& t = p.objects;
    const bool metres = p.switch_on(state::menu::display, state::display::km_nm);
    const double unit = metres ? 1.0 : k_feet_per_metre;

    std::string out = to_printer ? printer_preamble(p) : "";
    out += crlf;
    out += "    REPORT FOR " + r.name + crlf;
    out += crlf;
    // The cast drops the fraction of the radius: 12.9 is passed as 12.
    out += apply_template("    NORTH #####   EAST #####   RADIUS ####   SIZE ##### KB",
                          {r.north, r.east, static_cast<int>(r.radius), r.size}) +
           crlf;
    out += crlf + crlf;

    out += cp437("      # │ RUNWAY   │ NORTH      │ EAST       │ LEN   │ WID   │ HDG  │ ALT   ") + crlf;
    out += cp437("    ────┼──────────┼────────────┼────────────┼───────┼───────┼──────┼───────") + crlf;
    const std::string runway_row =
        cp437("    ### │ \\      \\ │ #####.#### │ #####.#### │ ##### │ ##### │ ###° │ ##### ");
    // The object tables count from 1 up to and including the count; slot 0 is not read.
    for (int i = 1; i <= t.runway_count; ++i) {
        const state::RunwayEntry& w = t.runways.at(static_cast<std::size_t>(i));
        // Only length, width and altitude are scaled by unit. The variation is subtracted from the
        // heading: 90 with a variation of 3 gives 87.
        out += apply_template(runway_row, {i, w.designator, w.north, w.east, w.length * unit,
                                           w.width * unit, w.heading - variation, w.altitude * unit}) +
               crlf;
    }
    if (t.runway_count > 0) {
        out += crlf;
        out += std::string("    Length, width and altitude in ") + (metres ? "meters" : "feet") + crlf;
    }
    out += crlf + crlf;

    for (const NavSection& s : k_beacons) {
        out += cp437(s.header) + crlf;
        out += cp437(s.separator) + crlf;
        const std::string row = cp437(s.row);
        // Each section scans the whole nav table again and prints the slot number, not a running
        // count. With NDBs in slots 1 and 4, the rows are numbered 1 and 4.
        for (int i = 1; i <= t.nav_count; ++i) {
            const state::NavEntry& e = t.nav.at(static_cast<std::size_t>(i));
            if (e.kind == s.kind) out += apply_template(row, {i, e.text, e.north, e.east}) + crlf;
        }
        out += crlf + crlf;
    }

    out += cp437("      # │ COM     │ NORTH      │ EAST       │ TEXT") + crlf;
    out += cp437("    ────┼─────────┼────────────┼────────────┼─────────────────────────────────") + crlf;
    const std::string com_row = cp437("    ### │ \\     \\ │ #####.#### │ #####.#### │ ");
    // The station name's own line breaks go on under the TEXT column.
    const std::string continuation = cp437("        │         │            │            │ ");
    for (int i = 1; i <= t.nav_count; ++i) {
        const state::NavEntry& e = t.nav.at(static_cast<std::size_t>(i));
        if (e.kind != 4) continue;
        // The text is split by position: the first six characters fill the COM field and those
        // from offset 8 on go under TEXT. "ABCDEFGHIJ" gives ABCDEF and IJ; a text of eight
        // characters or fewer leaves TEXT blank.
        out += apply_template(com_row, {i, e.text.substr(0, 6), e.north, e.east});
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

void write_report(state::Program& p) {
    const state::Catalogue& cat = p.catalogue;
    const int active = cat.active;
    // Records are numbered from 1, so an active index of 0 or one beyond the count ends here
    // without a message.
    if (cat.count < 1 || active < 1 || active > cat.count) return;
    const state::CatalogueRecord& r = cat.records.at(static_cast<std::size_t>(active));
    // The name comes from the scenery's own file name, which the catalogue took from the
    // directory: an 8.3 name, so the report stays in the report directory.
    const std::string base = trim_right(r.name.substr(0, 8));
    const std::string file = p.settings.report_dir + base + ".rep";
    // Checked before anything is loaded, so a refused name leaves the current scenery as it was. A
    // blank record name gives ".rep", which fails because its base is empty.
    if (!platform::is_short_name(base + ".rep")) {
        p.host.text().bell();
        ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + file);
        return;
    }
    const std::string kept_key = p.input.key;
    load_scenery(p, active);
    if (p.switch_on(state::menu::output, state::output::to_printer)) printer_check(p);
    // Read again after printer_check, so that if the check changes the switch, the new setting
    // decides both the document's form and where it goes.
    const bool to_printer = p.switch_on(state::menu::output, state::output::to_printer);
    const float variation = static_cast<float>(render::variation_lookup(p, r.east));
    const std::string document = scenery_report_document(p, active, variation, to_printer);
    if (to_printer) {
        print_document(p, document);
    } else if (write_document_file(p, file, document)) {
        ui::message_box(p, "REPORT WRITTEN TO " + file);
    }
    // Gives the caller back the key it had, whatever the calls above did with it.
    p.input.key = kept_key;
    p.view.redraw = true;
}

}  // namespace output
