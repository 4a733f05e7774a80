/*
 * Keeps the four view mode entries of the menu exclusive, so one is on after each call.
 */
#include "state/program.h"

#include "state/menu_tree.h"

namespace state {

void set_view_mode(Program& p, ViewMode mode) {
    // Only entries that are on go off here; other states stay.
    for (int e = view::position; e <= view::distance; ++e)
        if (p.menus.state(menu::view, e) == entry::on) p.menus.state(menu::view, e) = entry::off;
    const int e = mode == ViewMode::position ? view::position
                  : mode == ViewMode::zoom   ? view::zoom
                  : mode == ViewMode::window ? view::window
                                             : view::distance;
    p.menus.state(menu::view, e) = entry::on;
}

}  // namespace state
