// The serial link: the port is opened and closed for every test, sent text and receive; it is
// never kept open between calls.
#include "serial/serial_link.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace serial {

namespace {

// Indexed by a speed switch's distance from speed_300 in rebuild_port_text, so the order must
// match the order of those switches in the menu.
constexpr const char* k_speeds[] = {"300", "1200", "2400", "4800", "9600"};

// Opens a sent text and also marks where one received message ends and the next begins.
constexpr unsigned char k_start = 229;
constexpr unsigned char k_text_kind = 2;
// Counts the start byte; parse_position reads up to index 20, the last of these bytes.
constexpr std::size_t k_message_size = 21;
constexpr char k_esc = 27;
constexpr int k_symbol_colour = 10;
// A silent line is read again this often: a 2048-byte buffer holds two seconds at 9600 baud.
constexpr double k_line_look_s = 0.02;

// The open texts: sending and the test leave RTS down with their own buffers; receiving takes
// the device's defaults, which wait for the remote's lines.
constexpr const char* k_send_options = ",N,8,1,BIN,RS,TB2048,RB2048";
constexpr const char* k_test_options = ",N,8,1,BIN,RS,TB128,RB128";
constexpr const char* k_receive_options = ",N,8,1";

bool online(const state::Program& p) { return p.switch_on(state::menu::comm, state::comm::online); }
// online() reads this same menu switch, so the change counts from the next check on.
void go_offline(state::Program& p) {
    p.menus.state(state::menu::comm, state::comm::online) = state::entry::off;
}

// The options follow the port text directly, as in "COM1:9600,N,8,1". A port that cannot be opened
// shows up as a RuntimeError, which the callers catch.
std::unique_ptr<platform::SerialPort> open_port(state::Program& p, const char* options) {
    return p.host.serial().open(platform::SerialOptions::parse(p.serial.port_text + options));
}

// Lowest byte first: 00 00 01 00 gives 65536. The bytes are gathered unsigned and the sign comes
// back with the final cast, so FF FF FF FF gives -1. The caller must make sure that at + 3 lies
// inside m.
std::int32_t little_endian32(std::string_view m, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(m[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

// The screen block saved under the symbol may lie partly outside the screen: then the symbol
// goes without one, as the block operations' refusals are ignored here.
template <typename F>
void ignoring_block_errors(platform::Surface& s, F&& f) {
    // The hook is off only while f runs. It goes back after success, after an ignored refusal and
    // before a rethrow.
    platform::RefusedHook hook = std::move(s.refused_hook);
    s.refused_hook = nullptr;
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        if (e.code != platform::err::refused && e.code != platform::err::overflow) {
            s.refused_hook = std::move(hook);
            throw;
        }
    }
    s.refused_hook = std::move(hook);
}

// The order matters: the block under the old symbol goes back first, then the background at the
// new place is saved, then the symbol is drawn. Saving earlier would keep a piece of the old
// symbol in the new block.
void draw_symbol(state::Program& p) {
    state::SerialLink& link = p.serial;
    platform::Surface& s = p.host.surface;
    output::set_map_view(p);
    ui::hide_pointer(p);
    const double z = p.view.zoom;
    // A symbol_east of zero or less means that no symbol has been drawn yet, so there is nothing
    // to put back.
    if (link.symbol_east > 0 &&
        output::strictly_inside(p, link.symbol_east + 1400 * z, link.symbol_north))
        ignoring_block_errors(s, [&] {
            s.put_block(link.symbol_east - 400 * z, link.symbol_north - 500 * z,
                        p.screen.save_under2);
        });
    const double east = link.remote_east, north = link.remote_north;
    // The tested point lies a little right of the middle of the saved block, which reaches from
    // 400 west to 2700 east at zoom 1 to take in the label. Outside the view no new symbol is
    // drawn.
    if (output::strictly_inside(p, east + 1400 * z, north)) {
        const int heading = link.remote_heading - output::variation_lookup(p, east);
        ignoring_block_errors(s, [&] {
            s.get_block(east - 400 * z, north - 500 * z, east + 2700 * z, north + 500 * z,
                        p.screen.save_under2);
        });
        s.set_cursor(east, north);
        s.set_colour(k_symbol_colour);
        // TA turns counter-clockwise while a heading runs clockwise, so heading 90 becomes TA270.
        s.draw("TA" + std::to_string(360 - std::abs(heading)));
        // From the position: blank down 5, a tail 4 wide, a body 9 long, then wings 8 wide. The
        // wings cross exactly at the received position.
        s.draw("BD5 BL2 R4 BL2 U9 BD4 BR4 L8");
        // The angle would otherwise stay in force for later drawing.
        s.draw("TA0");
        const std::string label =
            " " + output::number_text_int(link.remote_altitude) + output::number_text_int(heading);
        p.screen.text_colour = k_symbol_colour;
        output::write_text(p, label);
        link.symbol_east = static_cast<float>(east);
        link.symbol_north = static_cast<float>(north);
        link.symbol_label = label;
    }
    ui::show_pointer(p);
}

// Clearing have_remote keeps the follow check and goto_received_position from using a position
// from before the failure.
void no_contact(state::Program& p) {
    p.host.text().bell();
    go_offline(p);
    p.serial.have_remote = false;
    ui::reset_mouse(p);
    ui::message_box(p, "PROBLEM: NO CONTACT TO REMOTE");
}

}  // namespace

// The length has one byte, so text may hold at most 255 characters; send_text asks for no more
// than 40. For "A" the bytes are 229, 2, 1, 0, 65 and the check byte 167.
std::string text_message(std::string_view text) {
    std::string m;
    m += static_cast<char>(k_start);
    m += static_cast<char>(k_text_kind);
    m += static_cast<char>(text.size());
    m += '\0';
    m += text;
    unsigned char check = 0;
    for (char c : m) check ^= static_cast<unsigned char>(c);
    m += static_cast<char>(check);
    return m;
}

// The message must hold all 21 bytes, as the indexing does not check; receive_and_draw calls this
// only at that length.
Position parse_position(std::string_view m) {
    Position pos;
    // The raw value has 16 fraction bits: 65536 counts as 1, which gives 16385 after the offset.
    // The result is rounded to four decimals, the precision idle_step compares in.
    pos.east =
        static_cast<double>(output::ten_thousandths(little_endian32(m, 2) / 65536.0 + 16384)) /
        10000;
    pos.north =
        static_cast<double>(output::ten_thousandths(little_endian32(m, 10) / 65536.0 + 16384)) /
        10000;
    // The constants are singles, and so is the sum.
    const float feet = static_cast<float>(little_endian32(m, 6)) * 0.0128f + 839.8608f;
    // Rounded to whole hundreds: a raw value of 100000 gives about 2119.86 feet, stored as 21.
    pos.altitude = static_cast<std::int32_t>(std::nearbyint(feet / 100));
    // Unlike the other fields, this one has its high byte first.
    const unsigned value =
        static_cast<unsigned char>(m[19]) * 256u + static_cast<unsigned char>(m[20]);
    // Cut to a whole number before doubling, so the heading is even and runs from 0 to 358: 16384
    // gives 44.99, then 44, then 88.
    pos.heading = static_cast<std::int16_t>(
        2 * static_cast<int>(static_cast<float>(value) * 359.99f / 131070.0f));
    return pos;
}

// COM1 wins if both ports are on. Every speed switched on is appended, so a usable text depends on
// exactly one being on.
void rebuild_port_text(state::Program& p) {
    std::string port = p.switch_on(state::menu::comm, state::comm::com1)   ? "COM1:"
                       : p.switch_on(state::menu::comm, state::comm::com2) ? "COM2:"
                                                                           : "";
    for (int e = 0; e < 5; ++e)
        if (p.switch_on(state::menu::comm, state::comm::speed_300 + e)) port += k_speeds[e];
    p.serial.port_text = port;
}

// Nothing is read back: the test shows that the port opens and takes bytes, not that a remote
// answers.
void test_link(state::Program& p) {
    try {
        auto port = open_port(p, k_test_options);
        port->write("X\r\n");
        port->close();
    } catch (const platform::RuntimeError&) {
        go_offline(p);
        p.host.text().bell();
        ui::reset_mouse(p);
        ui::message_box(p, "there seems to be a problem with the serial port you SElected [" +
                               p.serial.port_text + "]");
    }
}

void send_text(state::Program& p) {
    if (!online(p)) {
        p.host.text().bell();
        ui::message_box(p, "YOU ARE NOT ONLINE");
        return;
    }
    const std::string text =
        output::upper_case(ui::text_input(p, "ENTER TEXT TO SEND TO REMOTE: ", 40));
    // An empty entry sends nothing and leaves the port unopened.
    if (text.empty()) return;
    std::unique_ptr<platform::SerialPort> port;
    try {
        port = open_port(p, k_send_options);
        // One byte at a time, as the check byte is made.
        for (char c : text_message(text)) port->write(std::string_view(&c, 1));
        port->close();
    } catch (const platform::RuntimeError&) {
        p.host.text().bell();
        // The port is null when opening itself failed. A failed send only rings the bell; the link
        // stays online, unlike after test_link.
        if (port) {
            try {
                port->close();
            } catch (const platform::RuntimeError&) {}
        }
    }
}

bool idle_step(state::Program& p) {
    const state::SerialLink& link = p.serial;
    if (p.switch_on(state::menu::comm, state::comm::follow) && link.have_remote) {
        const double z = p.view.zoom;
        // Compared as counts of ten-thousandths: fixed-point numbers with four decimals.
        using output::ten_thousandths;
        // Half the width and height of the box the aircraft may move in: at zoom 1 about 4666.67
        // east or west and 3500 north or south. Exactly on the edge counts as outside.
        const long long a = ten_thousandths(7000 * z * 320 / 480),
                        b = ten_thousandths(7000 * z * 240 / 480);
        const long long cx = ten_thousandths(p.view.centre_east),
                        cy = ten_thousandths(p.view.centre_north);
        const long long e = ten_thousandths(link.remote_east),
                        n = ten_thousandths(link.remote_north);
        const bool inside = cx - a < e && e < cx + a && cy - b < n && n < cy + b;
        // After a move nothing is received in this call; the next one finds the aircraft at the
        // centre and goes on to receive.
        if (!inside) {
            p.view.centre_east = link.remote_east;
            p.view.centre_north = link.remote_north;
            output::world_window(p);
            p.view.redraw = true;
            return true;
        }
    }
    receive_and_draw(p);
    return false;
}

// The wait ends with a full message, with user input or with a RuntimeError, which takes the link
// offline through no_contact.
void receive_and_draw(state::Program& p) {
    state::Input& in = p.input;
    state::SerialLink& link = p.serial;
    std::unique_ptr<platform::SerialPort> port;
    try {
        port = open_port(p, k_receive_options);
        // Only the newest byte of what waited counts: the messages before it are old.
        if (const int waiting = port->bytes_waiting(); waiting > 1)
            port->read(static_cast<std::size_t>(waiting - 1));
        // May grow to 22 bytes, one more than a message, so that an overlong run can never pass
        // for a complete one.
        std::string buffer;
        for (bool received = false; !received;) {
            bool got_byte = false;
            if (port->bytes_waiting() >= 1) {
                got_byte = true;
                const char b = port->read(1)[0];
                if (static_cast<unsigned char>(b) == k_start) {
                    // A message is accepted only when the start byte of the next one arrives right
                    // after its 21 bytes. A start byte at any other length drops what was gathered
                    // and begins again.
                    if (buffer.size() == k_message_size) {
                        const Position pos = parse_position(buffer);
                        link.remote_east = pos.east;
                        link.remote_north = pos.north;
                        link.remote_altitude = pos.altitude;
                        link.remote_heading = pos.heading;
                        link.have_remote = true;
                        received = true;
                        // Leaves the loop at once, so a key pressed meanwhile is not polled here.
                        continue;
                    }
                    buffer.clear();
                }
                // Nothing longer than a message is ever kept.
                if (buffer.size() <= k_message_size) buffer += b;
            }
            if (ui::full_poll(p)) ui::draw_menu_bar(p);
            if (!in.key.empty()) {
                // ESC is used up here and turns online off; any other key stays in the input for
                // the code that runs next.
                if (in.key == std::string(1, k_esc)) {
                    ui::message_box(p, "CONNECTION INTERRUPTED BY USER");
                    go_offline(p);
                    in.key.clear();
                }
                break;
            }
            // A silent line is a wait for the user too, and the line is looked at again soon.
            if (!got_byte) ui::wait_turn(p, false, k_line_look_s);
        }
        port->close();
        // Given up before drawing, so that the handler below does not close the port a second time
        // if drawing throws.
        port.reset();
        // A key ends the wait too; the aircraft last received is then drawn again where it was.
        if (link.have_remote) draw_symbol(p);
    } catch (const platform::RuntimeError&) {
        if (port) {
            try {
                port->close();
            } catch (const platform::RuntimeError&) {}
        }
        no_contact(p);
    }
}

// Uses the last position received and does not wait for a new one.
void goto_received_position(state::Program& p) {
    if (!online(p)) {
        ui::message_box(p, "you are not online");
    } else if (p.serial.have_remote) {
        p.view.centre_east = p.serial.remote_east;
        p.view.centre_north = p.serial.remote_north;
        p.view.redraw = true;
    } else {
        ui::message_box(p, "no coorddinates received yet");
    }
}

}  // namespace serial
