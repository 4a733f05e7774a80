// Random SC1 bytes through the object reader: the navigation and runway scans, the line-section
// parser of every class, the mountain parser and the tower and fuel scan, and the drawing of
// what they yield on a headless screen at a close zoom.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>

#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "render/object_drawing.h"
#include "scenery/object_tables.h"
#include "scenery/objects.h"
#include "state/menu_tree.h"

namespace {

struct World {
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
    World() {
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=/nonexistent-fuzz-drive";
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
    }
};

// Every display switch on, so that every reader runs.
void switches_on(state::Program& p) {
    for (int e = 1; e <= 24; ++e)
        if (p.menus.state(state::menu::display, e) == state::entry::off)
            p.menus.state(state::menu::display, e) = state::entry::on;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World w;
    state::Program& p = *w.p;
    switches_on(p);
    p.catalogue.count = 1;
    p.view.centre_east = 16384;
    p.view.centre_north = 16384;
    p.view.zoom = size % 2 == 0 ? 0.005 : 0.05;
    output::world_window(p);
    scenery::empty_all(p.objects);
    p.objects.file.assign(data, data + size);
    scenery::scan_objects(p.objects, p.glyphs);
    p.input.key.clear();
    try {
        render::draw_objects(p);  // reads every section into the caches
        render::draw_objects(p);  // and replays them
    } catch (const platform::RuntimeError& e) {
        // An object beyond the pixel plane is the overflow the main loop recovers from.
        if (e.code != platform::err::overflow) throw;
    }
    return 0;
}
