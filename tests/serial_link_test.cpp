// The serial link over a pseudo-terminal, the test playing the remote: the text message and its
// check byte, the position message and the parse rule for streams with garbage, the symbol with
// its label and the save-under block, the interruptions and failures, the link test after the
// [C]OMM menu, the follow rule and the go-to of the [F]IND menu.
#include "serial/serial_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/key_commands.h"
#include "frame_test_support.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "pty_support.h"
#include "state/menu_tree.h"
#include "test_support.h"
#include "ui/dialogs.h"

namespace {

constexpr int k_online = 1, k_com1 = 2, k_com2 = 3, k_follow = 10;

std::string le32(std::int32_t v) {
    std::string b;
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
}

// A 21-byte position message: east and north in map units, the raw altitude, the heading value.
std::string position_message(double east, double north, std::int32_t altitude = 0,
                             unsigned heading = 0) {
    std::string m;
    m += static_cast<char>(229);
    m += '\x07';
    m += le32(static_cast<std::int32_t>((east - 16384) * 65536));
    m += le32(altitude);
    m += le32(static_cast<std::int32_t>((north - 16384) * 65536));
    m += std::string(5, '\0');
    m += static_cast<char>(heading >> 8);
    m += static_cast<char>(heading & 0xFF);
    return m;
}

const std::string k_start(1, static_cast<char>(229));

// A program on a fake host whose COM1 is the slave of a pseudo-terminal; the test sends the
// remote's bytes from the host's idle turns, when the program waits.
struct LinkRig {
    LinkRig() : host("C=" + dir.str(), dir.str()) {
        host.serial_ports = platform::make_serial_ports(line.path(), dir.str() + "/no-com2");
        host.set_mode(12);
        p = std::make_unique<state::Program>(host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        p->screen.mode = state::VideoMode::lines_480;
        p->view.zoom = 0.05;
        output::world_window(*p);
        set(k_online, true);
        host.on_idle = [this] { turn(); };
    }
    void set(int entry, bool on) {
        p->menus.state(state::menu::comm, entry) = on ? state::entry::on : state::entry::off;
    }
    bool is_on(int entry) const { return p->switch_on(state::menu::comm, entry); }

    // At the first idle turn the stream goes out; after `patience` more turns a key ends the wait.
    void turn() {
        ++turns;
        if (!stream.empty()) stream.erase(0, line.send(stream));
        if (on_turn) on_turn();
        if (stream.empty() && ++quiet > patience && host.keys.empty()) host.keys.push_back("Q");
        ::usleep(500);
    }
    void receive(const std::string& bytes) {
        stream = bytes;
        quiet = 0;
        serial::receive_and_draw(*p);
    }
    // The pixels of the message box's line, as the program shows them while it waits.
    std::vector<std::uint8_t> box_band() const {
        const std::uint8_t* px = host.surface.pixels();
        return {px + 446 * 640, px + 470 * 640};
    }
    int colour_count(int c) const {
        int n = 0;
        for (int i = 0; i < 640 * 480; ++i) n += host.surface.pixels()[i] == c;
        return n;
    }

    test::PtyPair line;
    test::TempDir dir;
    test::FakeHost host;
    std::unique_ptr<state::Program> p;
    std::string stream;
    int turns = 0, quiet = 0, patience = 40;
    std::function<void()> on_turn;
};

// What the message box shows for a text, drawn on a program of its own.
std::vector<std::uint8_t> message_band(const std::string& text) {
    LinkRig ref;
    std::vector<std::uint8_t> band;
    ref.host.on_idle = [&] {
        band = ref.box_band();
        ref.host.keys.push_back(" ");
    };
    ui::message_box(*ref.p, text);
    return band;
}

// The box band at the host's idle turns (the last one: the turn a message box waited in), with
// a key for each turn.
void answer_boxes(LinkRig& rig, std::vector<std::uint8_t>& band) {
    rig.host.on_idle = [&rig, &band] {
        band = rig.box_band();
        rig.host.keys.push_back(" ");
    };
}

// ---- Sending -------------------------------------------------------------------------------

TEST(SendText, AbcWithItsCheckByte) {
    LinkRig rig;
    for (const char* k : {"a", "b", "c", "\r"}) rig.host.keys.push_back(k);
    serial::send_text(*rig.p);
    const std::string expected = {'\xe5', '\x02', '\x03', '\x00',
                                  'A',    'B',    'C',    static_cast<char>(164)};
    EXPECT_EQ(rig.line.received(), expected);
    EXPECT_EQ(serial::text_message("ABC"), expected);
}

TEST(SendText, FortyCharactersAtMostAndNothingForAnEmptyText) {
    LinkRig rig;
    for (int i = 0; i < 45; ++i) rig.host.keys.push_back("x");
    rig.host.keys.push_back("\r");
    serial::send_text(*rig.p);
    const std::string got = rig.line.received();
    ASSERT_EQ(got.size(), 45u);
    EXPECT_EQ(static_cast<unsigned char>(got[2]), 40);
    EXPECT_EQ(got.substr(4, 40), std::string(40, 'X'));
    rig.host.keys.push_back("\r");
    serial::send_text(*rig.p);
    EXPECT_EQ(rig.line.received(50), "");
}

TEST(SendText, OfflineSaysSoAndSendsNothing) {
    LinkRig rig;
    rig.set(k_online, false);
    std::vector<std::uint8_t> band;
    answer_boxes(rig, band);
    serial::send_text(*rig.p);
    EXPECT_EQ(band, message_band("YOU ARE NOT ONLINE"));
    EXPECT_EQ(rig.host.text_.bell_count, 1);
    EXPECT_EQ(rig.line.received(50), "");
}

// ---- The position message ------------------------------------------------------------------

TEST(ParsePosition, Fields) {
    struct Case {
        std::int32_t altitude;
        unsigned heading;
        std::int32_t expected_altitude;
        int expected_heading;
    };
    const Case cases[] = {
        {0, 0x8000, 8, 178},  // round(839.8608 / 100); 2 * int(32768 * 359.99 / 131070)
        {0, 0, 8, 0},
        {0, 0xFFFF, 8, 358},
        {100000, 0x4000, 21, 88},  // round((1280 + 839.8608) / 100)
        {-65610, 0, 0, 0},         // just below zero feet: 0.0072 hundreds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        const serial::Position pos =
            serial::parse_position(position_message(16400.25, 16300.5, c.altitude, c.heading));
        EXPECT_EQ(pos.altitude, c.expected_altitude);
        EXPECT_EQ(pos.heading, c.expected_heading);
        EXPECT_DOUBLE_EQ(pos.east, 16400.25);
        EXPECT_DOUBLE_EQ(pos.north, 16300.5);
    }
    // Kept with four decimals: one raw unit is 0.0000153 map units.
    std::string m = position_message(16384, 16384);
    m[2] = 1;
    EXPECT_DOUBLE_EQ(serial::parse_position(m).east, 16384);
    EXPECT_DOUBLE_EQ(serial::parse_position(position_message(-16000, 0)).east, -16000);
}

// ---- Receiving: streams --------------------------------------------------------------------

struct StreamCase {
    const char* what;
    std::string stream;
    bool position;
    double east;
};
std::ostream& operator<<(std::ostream& os, const StreamCase& c) { return os << c.what; }

std::string with_start_inside(std::string m) {
    m[8] = static_cast<char>(229);
    return m;
}

const std::string k_first = position_message(16390, 16380, 0, 0x8000);
const std::string k_second = position_message(16395, 16385);

const StreamCase k_streams[] = {
    {"two messages give the first", k_first + k_second, true, 16390},
    {"garbage before a message", std::string("\x01\xff\x10 garbage", 11) + k_first + k_start, true,
     16390},
    {"a short message is dropped", k_start + "0123456789" + k_first + k_start, true, 16390},
    {"a start byte inside the data breaks the message", with_start_inside(k_first) + k_start, false,
     0},
    {"twenty-two bytes are no message", k_first + "x" + k_start, false, 0},
    {"a message without the next start byte is not taken yet", k_first, false, 0},
};

class Streams : public ::testing::TestWithParam<StreamCase> {};
TEST_P(Streams, Parsed) {
    const StreamCase& c = GetParam();
    LinkRig rig;
    rig.receive(c.stream);
    EXPECT_EQ(rig.p->serial.have_remote, c.position);
    EXPECT_TRUE(rig.is_on(k_online));
    if (c.position) {
        EXPECT_DOUBLE_EQ(rig.p->serial.remote_east, c.east);
        EXPECT_TRUE(rig.p->input.key.empty());
    } else {
        // Only the key ended the wait, and it stays for the main loop.
        EXPECT_EQ(rig.p->input.key, "Q");
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, Streams, ::testing::ValuesIn(k_streams), frame_test::CaseName());

TEST(Receive, WhatWaitedAtTheOpenIsDroppedButItsLastByte) {
    LinkRig rig;
    rig.line.send(k_first + k_second);
    ::usleep(20000);
    // The last byte of the old stream and then a new message after the next start byte.
    rig.receive(k_start + position_message(16370, 16370).substr(1) + k_start);
    EXPECT_DOUBLE_EQ(rig.p->serial.remote_east, 16370);
}

// ---- Receiving: the symbol -----------------------------------------------------------------

TEST(Receive, SymbolWithAltitudeAndHeadingInColour10) {
    LinkRig rig;
    EXPECT_EQ(rig.colour_count(10), 0);
    rig.receive(k_first + k_start);
    EXPECT_EQ(rig.p->serial.symbol_label, "  8 178");
    EXPECT_FLOAT_EQ(rig.p->serial.symbol_east, 16390);
    EXPECT_GT(rig.colour_count(10), 20);
    // The figure and its label stand east of the point, within the saved block.
    double px, py;
    output::set_map_view(*rig.p);
    rig.host.surface.to_pixel(16390, 16380, px, py);
    int near = 0, far = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (rig.host.surface.pixels()[y * 640 + x] != 10) continue;
            (std::abs(y - py) <= 12 && x >= px - 10 && x <= px + 66 ? near : far)++;
        }
    EXPECT_GT(near, 20);
    EXPECT_EQ(far, 0);
}

TEST(Receive, EastOfTheWindowNotDrawnAndTheOldSymbolErased) {
    LinkRig rig;
    const std::vector<std::uint8_t> before(rig.host.surface.pixels(),
                                           rig.host.surface.pixels() + 640 * 480);
    rig.receive(k_first + k_start);
    ASSERT_GT(rig.colour_count(10), 0);
    // Inside the window, but less than 1400 x zoom from its eastern edge.
    const double east = rig.p->view.east_max - 1400 * rig.p->view.zoom + 1;
    rig.receive(position_message(east, 16384) + k_start);
    EXPECT_NEAR(rig.p->serial.remote_east, east, 0.0001);
    EXPECT_EQ(rig.colour_count(10), 0);
    EXPECT_EQ(std::memcmp(before.data(), rig.host.surface.pixels(), before.size()), 0);
}

TEST(Receive, ASymbolMovesWithoutLeavingATrail) {
    LinkRig rig;
    const std::vector<std::uint8_t> before(rig.host.surface.pixels(),
                                           rig.host.surface.pixels() + 640 * 480);
    rig.receive(k_first + k_start);
    rig.receive(position_message(16200, 16200) + k_start);
    rig.receive(position_message(16384, 16384) + k_start);
    rig.receive(position_message(16500, 16500) + k_start);
    // Only the last symbol is on the screen: putting its block back gives the empty map.
    rig.host.surface.put_block(16500 - 400 * rig.p->view.zoom, 16500 - 500 * rig.p->view.zoom,
                               rig.p->screen.save_under2);
    EXPECT_EQ(std::memcmp(before.data(), rig.host.surface.pixels(), before.size()), 0);
}

// ---- Receiving: interruptions and failures -------------------------------------------------

TEST(Receive, EscapeInterruptsTheConnection) {
    LinkRig rig;
    std::vector<std::uint8_t> band;
    rig.on_turn = [&] {
        if (rig.turns == 3) rig.host.keys.push_back("\x1b");
        if (rig.turns > 3) {
            band = rig.box_band();
            rig.host.keys.push_back(" ");
        }
    };
    rig.receive("");
    EXPECT_EQ(band, message_band("CONNECTION INTERRUPTED BY USER"));
    EXPECT_FALSE(rig.is_on(k_online));
    EXPECT_TRUE(rig.p->input.key.empty());
    EXPECT_EQ(rig.host.text_.bell_count, 0);
}

TEST(Receive, AClickEndsTheWaitAndStaysForTheMainLoop) {
    LinkRig rig;
    rig.on_turn = [&] {
        if (rig.turns == 3) rig.host.mouse_.buttons = 1;
    };
    rig.receive("");
    EXPECT_EQ(rig.p->input.key, "$");
    EXPECT_TRUE(rig.is_on(k_online));
}

TEST(Receive, APeerThatClosedGivesNoContact) {
    LinkRig rig;
    rig.p->serial.have_remote = true;
    std::vector<std::uint8_t> band;
    answer_boxes(rig, band);
    // The peer goes at the first wait, while the program holds the line open: closed before
    // the open, its pseudo-terminal's number could go to another test's line at once.
    auto answer = rig.host.on_idle;
    bool gone = false;
    rig.host.on_idle = [&] {
        if (!gone) {
            gone = true;
            rig.line.hang_up();
            return;
        }
        answer();
    };
    serial::receive_and_draw(*rig.p);
    EXPECT_TRUE(gone);
    EXPECT_EQ(band, message_band("PROBLEM: NO CONTACT TO REMOTE"));
    EXPECT_FALSE(rig.is_on(k_online));
    EXPECT_FALSE(rig.p->serial.have_remote);
    EXPECT_EQ(rig.host.text_.bell_count, 1);
}

TEST(Receive, APeerThatClosesMidMessageGivesNoContact) {
    LinkRig rig;
    rig.on_turn = [&] {
        if (rig.turns == 1) {
            rig.line.send(k_first.substr(0, 10));
            ::usleep(5000);
            rig.line.hang_up();
        }
        if (rig.turns > 1) rig.host.keys.push_back(" ");
    };
    rig.receive("");
    EXPECT_FALSE(rig.is_on(k_online));
    EXPECT_FALSE(rig.p->serial.have_remote);
    EXPECT_EQ(rig.host.text_.bell_count, 1);
}

TEST(Receive, AMegabyteOfRandomBytesKeepsTheProgramRunning) {
    LinkRig rig;
    std::mt19937 random(17);
    std::string junk(1 << 20, '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xFF);
    rig.stream = junk;
    rig.patience = 5;
    int calls = 0;
    // The program goes back to its receive step after every position, as the idle wait does.
    while ((!rig.stream.empty() || rig.p->input.key.empty()) && calls < 100000) {
        rig.p->input.key.clear();
        rig.quiet = 0;
        serial::receive_and_draw(*rig.p);
        ++calls;
        ASSERT_TRUE(rig.is_on(k_online));
        if (rig.stream.empty() && rig.p->input.key == "Q") break;
    }
    EXPECT_TRUE(rig.stream.empty());
    EXPECT_EQ(rig.host.text_.bell_count, 0);
}

// ---- After the [C]OMM menu -----------------------------------------------------------------

struct MenuCase {
    const char* what;
    bool was_online;
    std::vector<std::string> keys;  // in the menu; "Q" closes it
    const char* port_text;
    bool online;
    int tests;
};
std::ostream& operator<<(std::ostream& os, const MenuCase& c) { return os << c.what; }

const MenuCase k_menu_cases[] = {
    {"switching online on with the same port tests once", false, {"O", "Q"}, "COM1:9600", true, 1},
    {"a speed change while online tests once", true, {"2", "Q"}, "COM1:2400", true, 1},
    {"online on and a new speed: the test again", false, {"O", "2", "Q"}, "COM1:2400", true, 2},
    {"nothing changed while online: no test", true, {"F", "Q"}, "COM1:9600", true, 0},
    {"offline a change tests nothing", false, {"3", "Q"}, "COM1:300", false, 0},
    {"online switched off: no test", true, {"O", "Q"}, "COM1:9600", false, 0},
};

class AfterMenu : public ::testing::TestWithParam<MenuCase> {};
TEST_P(AfterMenu, PortTextAndTests) {
    const MenuCase& c = GetParam();
    LinkRig rig;
    rig.host.on_idle = nullptr;
    rig.set(k_online, c.was_online);
    for (const std::string& k : c.keys) rig.host.keys.push_back(k);
    app::comm_menu(*rig.p);
    EXPECT_EQ(rig.p->serial.port_text, c.port_text);
    std::string expected;
    for (int i = 0; i < c.tests; ++i) expected += "X\r\n";
    EXPECT_EQ(rig.line.received(c.tests ? 200 : 50), expected);
    EXPECT_EQ(rig.is_on(k_online), c.online);
}
INSTANTIATE_TEST_SUITE_P(Cases, AfterMenu, ::testing::ValuesIn(k_menu_cases),
                         frame_test::CaseName());

TEST(TestLink, APortThatCannotBeOpenedTurnsOnlineOffAndSaysWhich) {
    LinkRig rig;
    rig.set(k_com1, false);
    rig.set(k_com2, true);  // COM2 is a path that does not exist
    serial::rebuild_port_text(*rig.p);
    std::vector<std::uint8_t> band;
    answer_boxes(rig, band);
    serial::test_link(*rig.p);
    EXPECT_EQ(
        band,
        message_band("there seems to be a problem with the serial port you SElected [COM2:9600]"));
    EXPECT_FALSE(rig.is_on(k_online));
    EXPECT_EQ(rig.host.text_.bell_count, 1);
}

// ---- Follow and go-to ----------------------------------------------------------------------

TEST(Follow, TheMapMovesOnlyWhenTheAircraftLeavesTheMiddle) {
    // At zoom 0.05 the middle reaches 233.3333 east and west and 175 north and south.
    struct Case {
        double de, dn;
        bool moves;
    };
    const Case cases[] = {{0, 0, false},        {233.3332, 0, false}, {233.3334, 0, true},
                          {-233.3334, 0, true}, {0, 174.9999, false}, {0, 175, true},
                          {0, -175, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.de << " " << c.dn);
        LinkRig rig;
        rig.set(k_follow, true);
        state::SerialLink& link = rig.p->serial;
        link.have_remote = true;
        link.remote_east = 16384 + c.de;
        link.remote_north = 16384 + c.dn;
        rig.host.keys.push_back("Q");  // ends the receive step where the map stays
        const bool moved = serial::idle_step(*rig.p);
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(rig.p->view.redraw, c.moves);
        EXPECT_DOUBLE_EQ(rig.p->view.centre_east, c.moves ? link.remote_east : 16384);
        EXPECT_DOUBLE_EQ(rig.p->view.centre_north, c.moves ? link.remote_north : 16384);
        if (c.moves) {
            EXPECT_DOUBLE_EQ(rig.p->view.east_max - rig.p->view.east_min, 20000 * 0.05 * 640 / 480);
            EXPECT_EQ(rig.p->input.key, "");  // no receive ran
        } else {
            EXPECT_EQ(rig.p->input.key, "Q");
        }
    }
}

TEST(Follow, OffOrWithoutAPositionTheReceiveStepRuns) {
    for (bool follow : {false, true}) {
        LinkRig rig;
        rig.set(k_follow, follow);
        rig.p->serial.have_remote = !follow;
        rig.p->serial.remote_east = 20000;
        rig.host.keys.push_back("Q");
        EXPECT_FALSE(serial::idle_step(*rig.p));
        EXPECT_DOUBLE_EQ(rig.p->view.centre_east, 16384);
        EXPECT_EQ(rig.p->input.key, "Q");
    }
}

TEST(GotoReceived, CentresOnThePositionOrSaysWhyNot) {
    struct Case {
        bool online, received;
        const char* message;
    };
    for (const Case& c :
         {Case{false, true, "you are not online"},
          Case{true, false, "no coorddinates received yet"}, Case{true, true, nullptr}}) {
        LinkRig rig;
        rig.set(k_online, c.online);
        rig.p->serial.have_remote = c.received;
        rig.p->serial.remote_east = 17000.5;
        rig.p->serial.remote_north = 15000.25;
        std::vector<std::uint8_t> band;
        answer_boxes(rig, band);
        serial::goto_received_position(*rig.p);
        if (c.message) {
            EXPECT_EQ(band, message_band(c.message));
            EXPECT_DOUBLE_EQ(rig.p->view.centre_east, 16384);
        } else {
            EXPECT_DOUBLE_EQ(rig.p->view.centre_east, 17000.5);
            EXPECT_DOUBLE_EQ(rig.p->view.centre_north, 15000.25);
            EXPECT_TRUE(rig.p->view.redraw);
        }
    }
}

}  // namespace
