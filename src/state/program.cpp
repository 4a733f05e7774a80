/*
 * Reads and sets the view mode straight from the states of the first four view menu entries, so
 * the mode and the menu marks cannot disagree.
 */
#include "state/program.h"

#include "state/menu_tree.h"

namespace state {

ViewMode view_mode(const Program& p) {
    if (p.switch_on(menu::view, view::zoom)) return ViewMode::zoom;
    if (p.switch_on(menu::view, view::window)) return ViewMode::window;
    if (p.switch_on(menu::view, view::distance)) return ViewMode::distance;
    // Position is also the answer when none of the four entries is on.
    return ViewMode::position;
}

void set_view_mode(Program& p, ViewMode mode) {
    // The old mark goes first, since view_mode takes the first entry it finds on.
    for (int e = view::position; e <= view::distance; ++e)
        if (p.menus.state(menu::view, e) == entry::on) p.menus.state(menu::view, e) = entry::off;
    const int e = mode == ViewMode::position ? view::position
                  : mode == ViewMode::zoom   ? view::zoom
                  : mode == ViewMode::window ? view::window
                                             : view::distance;
    p.menus.state(menu::view, e) = entry::on;
}

}  // namespace state
