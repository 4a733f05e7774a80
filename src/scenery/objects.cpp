// The SC1 object reader. Loading empties the tables and shows its notice in the header bar.
// The navigation and runway scans that fill the tables from the SC1 file come with the rest of
// the reader; until then a loaded scenery has no objects.
#include "scenery/objects.h"

#include "output/coords.h"
#include "output/stroke_font.h"
#include "state/menu_tree.h"

namespace scenery {
namespace {

// The notice sits on line 2 of the header bar at x = 540; colour 7 erases it.
void notice(state::Program& p, float colour) {
    p.host.surface.set_viewport_full();
    output::set_text_frame(p);
    p.host.surface.set_cursor(540, 2);
    output::write_text(p, "\r\n");
    p.screen.text_colour = colour;
    output::write_text(p, "LOADING OBJECTS");
}

}  // namespace

void load_objects(state::Program& p) {
    const bool header = p.switch_on(state::menu::display, state::display::header);
    if (header) notice(p, 15);
    state::ObjectTables& t = p.objects;
    t.nav_count = 0;
    t.runway_count = 0;
    for (std::size_t k = 0; k < t.caches.size(); ++k) {
        t.caches[k].clear();
        t.cache_counts[k] = 0;
    }
    if (header) notice(p, 7);
}

}  // namespace scenery
