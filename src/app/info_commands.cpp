// The information screens sit below the map driver and the label files, so the active-scenery
// text and the label header display are handed in from here.
#include "app/info_commands.h"

#include "labels/labels.h"
#include "render/map_driver.h"
#include "ui/screens.h"

namespace app {
namespace {

void label_header(state::Program& p) { labels::draw_labels(p, 1); }

const ui::ScreenSources k_sources{render::active_scenery_details, label_header};

}  // namespace

void information_screen(state::Program& p, int n) { ui::show_information_screen(p, n, k_sources); }

}  // namespace app
