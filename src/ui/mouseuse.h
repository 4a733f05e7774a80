// The two ways the program reads keyboard and mouse: the full poll and the button-only poll,
// and the mouse driver requests behind the mouse switch and the presence rule.
#pragma once
#include "state/program.h"

namespace ui {

void show_pointer(state::Program& p);
void hide_pointer(state::Program& p);
void reset_mouse(state::Program& p);
void set_pointer_range(state::Program& p, int min_x, int min_y, int max_x, int max_y);
void set_full_pointer_range(state::Program& p);  // x 0..628, y 0..463/399/334 by mode
// Full poll: buttons, position, last poll time and input key; TAB and the middle button step
// the view mode. Returns at once; true when the view mode stepped, and the caller then draws
// the menu bar so that its status fields show the new mode.
inline bool full_poll(state::Program& p);
// The full poll asked of the host: what full_poll does when its quiet path does not hold.
bool full_poll_through_host(state::Program& p);
// The mouse is read at most this often (seconds of the clock).
constexpr float k_mouse_read_interval_s = 0.12f;
inline bool mouse_read_due(const state::Input& in, float now) {
    return now >= in.last_poll + k_mouse_read_interval_s;
}
// Between drawn elements the host mostly knows that nothing can be found, and with no mouse
// read due the poll is then the clock's step alone, taken here inline.
inline bool full_poll(state::Program& p) {
    state::Input& in = p.input;
    if (const double* time = p.host.quiet_time(); time && in.key.empty()) {
        const auto now = static_cast<float>(*time);
        if (now >= 1 && !mouse_read_due(in, now)) {
            in.left = in.right = in.middle = 0;
            p.host.quiet_step();
            return false;
        }
    }
    return full_poll_through_host(p);
}
// Button-only poll (intro wait, object drawing): buttons and keys, pointer at (320, 240).
void button_poll(state::Program& p);
// Step the view mode: WINDOW->DISTANCE, ZOOM->WINDOW, DISTANCE->POSITION, POSITION->ZOOM.
void step_view_mode(state::Program& p);
// The window's close button (or an interrupt): the poll throws WindowClosed, which unwinds to
// the top of the program, and the run ends there as [E]XIT does. The one-line inputs, which read
// the keyboard alone, ask here too.
struct WindowClosed {};
void close_if_requested(state::Program& p);
// Wait loops call this between polls: it tells the platform the program is waiting. The turn
// sleeps until an input comes, or wake_in_s seconds at most (a time limit running out, a
// device to be read again).
void wait_turn(state::Program& p, bool has_time_limit = false,
               double wake_in_s = platform::Host::k_no_deadline);

}  // namespace ui
