// The scenery list document and the catalogue sorts it offers.
#include "output/scenery_list.h"

#include "output/document.h"
#include "output/format.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"

namespace output {

namespace {

// Offers the catalogue as a printed or filed list, in a sort order chosen by key.
// write_scenery_list() sorts the shared records in place, builds the whole document from them as
// one string, then rescans the catalogue before anything is output. The pass number picks the sort
// key here: 0 name, 1 east ascending, anything else north descending.
bool before(const state::CatalogueRecord& a, const state::CatalogueRecord& b, int pass) {
    if (pass == 0) return a.name < b.name;  // byte order: char_traits compares as unsigned
    if (pass == 1) return a.east < b.east;
    return a.north > b.north;
}

void exchange_sort(state::Program& p, int pass) {
    // Records count from 1, and with fewer than two the loops do nothing. Round i leaves in slot i
    // the record that comes first among those from i on: C, A, B becomes A, C, B in round 1 and A,
    // B, C in round 2.
    const int n = p.catalogue.count;
    for (int i = 1; i <= n - 1; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (before(p.catalogue.records[static_cast<std::size_t>(j)],
                       p.catalogue.records[static_cast<std::size_t>(i)], pass))
                scenery::exchange_records(p, i, j);
}

}  // namespace

void sort_catalogue(state::Program& p, CatalogueSort order) {
    if (order == CatalogueSort::by_name) exchange_sort(p, 0);
    if (order == CatalogueSort::by_position) {
        exchange_sort(p, 1);
        // Run last, so north decides the final order, from north to south.
        exchange_sort(p, 2);
    }
}

std::string scenery_list_document(state::Program& p, bool to_printer) {
    const std::string crlf = state::Program::k_crlf;
    std::string out = to_printer ? printer_preamble(p) : "";
    out += crlf;
    out += "    SCENERY FILES IN: " + p.settings.scenery_dir + crlf;
    out += crlf;
    out += "    (RADIUS IN FSUNITS)" + crlf;
    out += crlf;
    out += cp437("      # │ FILE/DESCRIPTION                     │ NORTH │ EAST  │ RAD. │ BYTES") + crlf;
    out += cp437("    ────┼──────────────────────────────────────┼───────┼───────┼──────┼──────") + crlf;
    // Six fields for the six values below; a value too many would start the template again within
    // the row. The widths have to match the heading and rule above.
    const std::string row =
        cp437("    ### │ \\                                  \\ │ ##### │ ##### │ #### │ #####");
    for (int i = 1; i <= p.catalogue.count; ++i) {
        const state::CatalogueRecord& r = p.catalogue.records[static_cast<std::size_t>(i)];
        // The cast cuts the radius to a whole number before formatting, so 12.7 is listed as 12,
        // not 13.
        out += apply_template(row, {i, r.name, r.north, r.east, static_cast<int>(r.radius), r.size}) + crlf;
    }
    out += crlf + crlf;
    out += "    LIST CREATED BY " + created_by(p) + crlf;
    if (to_printer) out += printer_end();
    return out;
}

void write_scenery_list(state::Program& p) {
    // The message box's answer arrives in p.input.key too, so the earlier key is saved here and
    // put back at the end.
    const std::string kept_key = p.input.key;
    ui::message_box(p, "SORT ON [F]ILEAME, [P]OSITION ... ANY OTHER KEY UNSORTED");
    sort_catalogue(p, p.input.key == "F"   ? CatalogueSort::by_name
                      : p.input.key == "P" ? CatalogueSort::by_position
                                           : CatalogueSort::none);
    if (p.switch_on(state::menu::output, state::output::to_printer)) printer_check(p);
    // Read after printer_check(), so that the document's form and the output branch below both
    // follow the switch as it stands then.
    const bool to_printer = p.switch_on(state::menu::output, state::output::to_printer);
    // Has to be complete before the rescan, which gives up the sorted order.
    const std::string document = scenery_list_document(p, to_printer);
    // The sorts were for the list only: the screen and the scenery commands go on in
    // directory order, whatever became of the output.
    scenery::catalogue_scan(p);
    if (to_printer) {
        print_document(p, document);
    } else {
        const std::string file = p.settings.report_dir + "TOPOVU.LST";
        if (write_document_file(p, file, document)) ui::message_box(p, "SCENERY LIST WRITTEN TO " + file);
    }
    p.input.key = kept_key;
    p.view.redraw = true;
}

}  // namespace output
