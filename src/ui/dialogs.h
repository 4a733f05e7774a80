// The one-line boxes at the bottom of the screen (message box, prompt box, yes/no question,
// number and text input) and the three ways of taking positions from the map with the mouse.
#pragma once
#include <string>
#include <string_view>

#include "state/program.h"

namespace ui {

// Shows t and waits for one key or click, which stays the input key.
void message_box(state::Program& p, const std::string& text);
// Shows t at the bottom right and returns at once; restore_prompt_area removes it.
void prompt_box(state::Program& p, const std::string& text);
void restore_prompt_area(state::Program& p);
// "Y" or an empty text.
std::string yes_no(state::Program& p, const std::string& question);
// The typed text, or empty after ESC or a refused confirmation.
std::string number_input(state::Program& p, const std::string& prompt, int digits, int decimals,
                         bool confirm);
std::string text_input(state::Program& p, const std::string& prompt, int max_length);

struct Rectangle {
    double east_min = 0, east_max = 0, north_min = 0, north_max = 0;
};
// The caller has shown its prompt box; all zero after an abort.
Rectangle rectangle_selection(state::Program& p);
struct Point {
    double east = 0, north = 0;
};
// The caller has shown its prompt box; 0, 0 after an abort.
Point point_pick(state::Program& p);
// The caller has shown "CLICK ON NEW CENTER [ESC to ABORT]"; 24 characters (east and north
// as number text, 12 each) or an empty text.
std::string centre_pick(state::Program& p);

// Map position under the pointer.
void pointer_map_position(const state::Program& p, double& east, double& north);
// The numeric value of a text: the number at its start after leading blanks, 0 when none.
double numeric_value(std::string_view text);
// Text at a pen position of the text frame in a colour.
void write_at(state::Program& p, double x, double y, int colour, std::string_view text);
// Save the block under a one-line box and draw the box (fill 7, border 8).
void open_box(state::Program& p, double x, double y, double w, double h);

}  // namespace ui
