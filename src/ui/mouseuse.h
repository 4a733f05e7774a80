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
bool full_poll(state::Program& p);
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
