// The [O]UTPUT menu's vector exports: each writer draws the map through the same passes as the
// loop top, which sit above the plot device layer and so are handed in from here.
#include "app/export_commands.h"

#include "output/ascii.h"
#include "output/dxf.h"
#include "output/eps.h"
#include "output/hpgl.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "ui/dialogs.h"

namespace app {
namespace {

void empty_segment_caches(state::Program& p) {
    for (std::size_t k = 1; k < p.objects.caches.size(); ++k) {
        p.objects.caches[k].clear();
        p.objects.cache_counts[k] = 0;
    }
}

const output::MapDrawing k_drawing{render::draw_background_map, render::draw_frame, ui::message_box,
                                   empty_segment_caches};

}  // namespace

void dxf_export(state::Program& p) { output::write_dxf(p, k_drawing); }
void eps_export(state::Program& p) { output::write_eps(p, k_drawing); }
void hpgl_export(state::Program& p) { output::write_hpgl(p, k_drawing); }
void ascii_export(state::Program& p) { output::write_ascii(p, k_drawing); }

}  // namespace app
