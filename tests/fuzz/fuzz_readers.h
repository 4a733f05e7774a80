// Each reader of outside input driven once on given bytes in the fuzz world: shared by the fuzz
// targets and the truncation test, so both exercise the same paths.
#pragma once
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_world.h"
#include "labels/labels.h"
#include "mode/aircraft_file.h"
#include "mode/mode_file.h"
#include "output/coords.h"
#include "output/plot_format.h"
#include "platform/errors.h"
#include "render/background_map.h"
#include "scenery/catalogue.h"
#include "settings/settings_file.h"
#include "ui/help.h"

namespace fuzz {

inline void put(World& w, const std::string& relative, std::string_view bytes) {
    w.put(relative, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The bytes as an SC1 file beside a valid one, through the catalogue scan of the headers.
inline void read_catalogue(World& w, std::string_view bytes) {
    static const std::string valid = test::sc1_header(65536 * 16384, 65536 * 16384, 40, "VALID");
    put(w, "FS/A.SC1", bytes);
    put(w, "FS/B.SC1", valid);
    w.p->settings.file_selection.clear();
    try {
        scenery::catalogue_scan(*w.p);
    } catch (const platform::RuntimeError&) {
        // A system error goes to the error handler in a run, as the program intends.
    }
}

// The bytes as the background map: the load with its preview, the variation lookup along the
// map's extent and beyond, and with `draw` one frame of its lines at two zooms.
inline void read_map(World& w, std::string_view bytes, bool draw) {
    state::Program& p = *w.p;
    put(w, "TOPOVU/EUR.MAP", bytes);
    p.settings.map_name = "EUR";
    p.view.redraw = false;
    try {
        render::load_background_map(p);
        for (double east : {-1e9, 0.0, 8000.0, 16384.0, 16384.5, 30000.0, 1e9})
            output::variation_lookup(p, east);
        if (!draw) return;
        for (double zoom : {1.0, 0.01}) {
            p.view.zoom = zoom;
            output::world_window(p);
            output::set_map_view(p);
            p.input.key.clear();
            render::draw_background_map(p);
        }
    } catch (const platform::RuntimeError&) {
        // Overflows and refused operations go to the error handler in a run, as intended.
    }
}

// The bytes as the help file through the viewer: the general section and `section`, paged
// with SPACE until the viewer gives up or ESC ends it.
inline void read_help(World& w, std::string_view bytes, int section) {
    put(w, "TOPOVU/TOPOVU.HLP", bytes);
    w.reset_dirs();
    for (int s : {0, section}) {
        w.host->keys.assign({" ", " ", " ", "\x1b"});
        try {
            ui::show_help(*w.p, s);
        } catch (const platform::RuntimeError&) {
            // Overflows and refused operations go to the error handler in a run.
        }
    }
}

// The bytes as the settings file through the start-up check that reads it.
inline void read_settings(World& w, std::string_view bytes) {
    put(w, "TOPOVU/EUR.MAP", "");
    put(w, "TOPOVU/TOPOVU.HLP", "");
    put(w, "FS/topovu.ini", bytes);
    w.reset_dirs();
    w.p->settings.map_name = "EUR";
    try {
        settings::startup_check(*w.p);
    } catch (const platform::EndOfRun&) {
    } catch (const platform::RuntimeError&) {}
}

// The bytes as a label file: the item reader, the drawing with the ASCII export on, and the
// header display.
inline void read_labels(World& w, std::string_view bytes) {
    state::Program& p = *w.p;
    put(w, "TOPOVU/FUZZ.lbl", bytes);
    p.settings.label_dir = "C:\\TOPOVU\\";
    p.driver.current_scenery = "FUZZ.SC1";
    p.menus.state(state::menu::display, 4) = state::entry::on;
    p.view.zoom = 0.05;
    output::world_window(p);
    p.input.key.clear();
    {
        platform::File sink(w.host->drives, "C:\\TOPOVU\\OUT.ASC", platform::File::Mode::output);
        p.exports.file = &sink;
        {
            const auto ascii = output::ascii_format(p);
            output::FormatOn on(p, *ascii);
            labels::draw_labels(p, 0);
        }
        p.exports.file = nullptr;
        sink.close();
    }
    output::set_text_frame(p);
    p.host.surface.set_cursor(100, 100);
    labels::draw_labels(p, 1);
}

// The aircraft file readers: the list entry and the outline with the window [S]HOW draws it
// in. Every entry has its width; every window has a size and holds finite numbers.
inline void read_aircraft(std::string_view bytes) {
    if (mode::aircraft_entry("FUZZ", bytes).size() != 8 + 3 + 30) std::abort();
    // Small inputs are moved past the first 17664 bytes, where the outline records begin.
    std::string file =
        bytes.size() < 17664 ? std::string(17664, '\0') + std::string(bytes) : std::string(bytes);
    const auto segments = mode::read_outline(file);
    mode::OutlineFrame f;
    if (mode::outline_frame(segments, f)) {
        if (!(f.left < f.right) || !(f.bottom < f.top)) std::abort();
        if (!std::isfinite(f.left + f.right + f.bottom + f.top)) std::abort();
    } else if (!segments.empty()) {
        std::abort();
    }
}

// The mode file reader and a save of what it read: a save keeps every byte that is not one of
// its fields, and what it wrote reads back.
inline void read_mode_file(std::string_view bytes) {
    const mode::ModeFields m = mode::read_mode_fields(bytes);
    mode::ModeWrite w;
    w.east = static_cast<float>(m.east);
    w.north = static_cast<float>(m.north);
    w.altitude_ft = m.altitude_ft;
    w.heading = mode::file_heading(m.heading, 0);
    w.throttle = m.throttle;
    w.pause = m.pause;
    w.slew = m.slew;
    w.ground = m.ground;
    w.aircraft = m.aircraft;
    w.description = m.description;

    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    mode::write_mode_fields(out, w);
    if (out.size() < mode::k_mode_file_size) std::abort();
    // The lowest byte of each position and the simulator's bytes in between stay.
    for (std::size_t i : {0u, 5u, 13u, 17u, 100u, 300u, 420u, 500u})
        if (i < bytes.size() && out[i] != static_cast<std::uint8_t>(bytes[i])) std::abort();

    const mode::ModeFields back =
        mode::read_mode_fields({reinterpret_cast<const char*>(out.data()), out.size()});
    if (back.pause != m.pause || back.slew != m.slew || back.description != m.description)
        std::abort();
    if (back.ground != m.ground) std::abort();
    if (!m.ground && back.throttle != m.throttle && std::abs(m.throttle) <= 100) std::abort();
}

}  // namespace fuzz
