// The serial link to a remote machine beside the simulator: the port text of the [C]OMM menu,
// the link test, sending a text, receiving the remote aircraft's position and drawing it, the
// follow check of the idle wait and the go-to of the [F]IND menu.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "state/program.h"

namespace serial {

// After the [C]OMM menu: the port text from the port and speed switches ("COM1:9600").
void rebuild_port_text(state::Program& p);
// Open, write "X" CR LF, close; a failure turns online off and says so.
void test_link(state::Program& p);
// "[S]END": a text of up to 40 characters as a text message with its check byte.
void send_text(state::Program& p);
// The idle wait's serial step while online: the follow check, which may move the view (true:
// the main loop goes to its loop top), and otherwise receive and draw.
bool idle_step(state::Program& p);
// Wait for one position message (or a key or click) and draw the aircraft there.
void receive_and_draw(state::Program& p);
// "[S]ERIAL" of the [F]IND menu.
void goto_received_position(state::Program& p);

// The bytes of a text message: 229, 2, length, 0, the text, the exclusive-or of them all.
std::string text_message(std::string_view text);
// The position of a 21-byte message (its start byte first).
struct Position {
    double east = 0, north = 0;
    std::int32_t altitude = 0;  // hundreds of feet
    std::int16_t heading = 0;   // degrees
};
Position parse_position(std::string_view message);

}  // namespace serial
