#include "state/program.h"

namespace state {

ViewMode view_mode(const Program& p) {
    if (p.switch_on(menu::view, 2)) return ViewMode::zoom;
    if (p.switch_on(menu::view, 3)) return ViewMode::window;
    if (p.switch_on(menu::view, 4)) return ViewMode::distance;
    return ViewMode::position;
}

void set_view_mode(Program& p, ViewMode mode) {
    for (int e = 1; e <= 4; ++e)
        if (p.menus.state(menu::view, e) == entry::on) p.menus.state(menu::view, e) = entry::off;
    int e = mode == ViewMode::position ? 1 : mode == ViewMode::zoom ? 2 : mode == ViewMode::window ? 3 : 4;
    p.menus.state(menu::view, e) = entry::on;
}

}  // namespace state
