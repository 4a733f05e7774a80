// Random bytes as the background map: the load with its preview, the variation lookup along the
// map's extent and beyond, and one frame of its lines at two zooms.
#include "fuzz_world.h"
#include "platform/errors.h"
#include "render/background_map.h"
#include "output/coords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    state::Program& p = *w.p;
    w.put("TOPOVU/EUR.MAP", data, size);
    p.settings.map_name = "EUR";
    p.view.redraw = false;
    try {
        render::load_background_map(p);
        for (double east : {-1e9, 0.0, 8000.0, 16384.0, 16384.5, 30000.0, 1e9})
            output::variation_lookup(p, east);
        for (double zoom : {1.0, 0.01}) {
            p.view.zoom = zoom;
            output::world_window(p);
            output::set_map_view(p);
            p.input.key.clear();
            render::draw_background_map(p);
        }
    } catch (const platform::RuntimeError&) {
        // Overflows and refused operations go to the error handler in a run, as intended.
    }
    return 0;
}
