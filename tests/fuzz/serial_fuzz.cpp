// Fuzz target: any bytes on the serial line through receive and draw (the message parse, the
// symbol with its save-under block at any position), and any text as a serial open text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../test_support.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "serial/serial_link.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace {

// The line: the fuzz input, as fast as the program reads it.
struct Line {
    std::string bytes;
    std::size_t at = 0;
    std::size_t left() const { return bytes.size() - at; }
};

class FuzzPort : public platform::SerialPort {
public:
    explicit FuzzPort(Line& line) : line_(line) {}
    int bytes_waiting() override {
        return static_cast<int>(std::min<std::size_t>(line_.left(), 512));
    }
    std::string read(std::size_t n) override {
        const std::size_t take = std::min({n, line_.left(), std::size_t{512}});
        std::string out = line_.bytes.substr(line_.at, take);
        line_.at += take;
        return out;
    }
    void write(std::string_view) override {}
    void close() override {}

private:
    Line& line_;
};

class FuzzPorts : public platform::SerialPorts {
public:
    explicit FuzzPorts(Line& line) : line_(line) {}
    std::unique_ptr<platform::SerialPort> open(const platform::SerialOptions&) override {
        return std::make_unique<FuzzPort>(line_);
    }

private:
    Line& line_;
};

struct Rig {
    Rig() : host("C=/tmp", "/tmp") {
        host.serial_ports = std::make_unique<FuzzPorts>(line);
        host.set_mode(12);
        p = std::make_unique<state::Program>(host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        p->screen.mode = state::VideoMode::lines_480;
        // A silent line: the user presses a key, which ends the wait.
        host.on_idle = [this] {
            if (line.left() == 0 && host.keys.empty()) host.keys.push_back("Q");
        };
    }
    Line line;
    test::FakeHost host;
    std::unique_ptr<state::Program> p;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        platform::SerialOptions::parse(bytes);
    } catch (const platform::RuntimeError&) {}
    if (size == 0) return 0;
    state::Program& p = *rig.p;
    static constexpr double k_zooms[] = {0.00001, 0.0019, 0.05, 0.5, 2};
    p.view.zoom = k_zooms[data[0] % 5];
    p.view.centre_east = p.view.centre_north = 16384;
    output::world_window(p);
    p.host.surface.set_viewport_full();
    p.host.surface.clear_screen();
    p.serial = state::SerialLink{};
    p.menus.state(state::menu::comm, 1) = state::entry::on;
    p.menus.state(state::menu::comm, 10) = (data[0] & 8) ? state::entry::on : state::entry::off;
    rig.line.bytes = bytes.substr(1);
    rig.line.at = 0;
    rig.host.keys.clear();
    // The idle wait's steps until the line is used up.
    for (int turns = 0; turns < 100000; ++turns) {
        p.input.key.clear();
        if (serial::idle_step(p)) output::set_map_view(p);
        if (rig.line.left() == 0 && !p.input.key.empty()) break;
    }
    return 0;
}
