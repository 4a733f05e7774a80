// The scene the speed figures are taken on: the real EUR.MAP at zoom 1 with 1000 sceneries
// spread over the view, on a headless host, drawn the way the main loop draws a full redraw.
// Each scenery is a file of its own in a temporary scenery directory (C:), since the frame
// reads the active one; the map comes from the repository's data (D:).
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/main_loop.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "render/background_map.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace bench_scene {

// A name of 8 capitals and digits, as scenery file names mostly are.
inline std::string scenery_name(std::uint32_t& seed) {
    static constexpr char k_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string n;
    for (int k = 0; k < 8; ++k) {
        seed = seed * 1664525u + 1013904223u;
        n += k_chars[(seed >> 8) % 36];
    }
    return n;
}

struct EurScene {
    explicit EurScene(int sceneries = 1000, double zoom = 1, const std::string& map = "EUR") {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "eur_scene_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
        dir = tmpl;
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=" + dir.string() + ";D=" + TOPOVU_SOURCE_DIR + "/data";
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::Program& q = *p;
        state::build_menu_tables(q);
        output::build_glyph_table(q);
        q.screen.mode = state::VideoMode::lines_480;
        q.settings.working_dir = "D:\\";
        q.settings.map_name = map;
        q.view.zoom = zoom;
        q.view.redraw = true;  // no start-up preview
        render::load_background_map(q);
        output::world_window(q);

        // Sceneries spread evenly over the world window of zoom 1 around the centre.
        std::uint32_t seed = 7;
        auto uniform = [&](double lo, double hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * ((seed >> 8) / 16777216.0);
        };
        for (int i = 1; i <= sceneries; ++i) {
            state::CatalogueRecord r;
            r.name = scenery_name(seed) + " bench scenery";
            r.east = static_cast<float>(uniform(16384 - 13000, 16384 + 13000));
            r.north = static_cast<float>(uniform(16384 - 9700, 16384 + 9700));
            r.radius = static_cast<std::int16_t>(uniform(40, 400));
            r.size = 20000;
            write_scenery_file(r);
            q.catalogue.records.push_back(r);
        }
        q.catalogue.count = static_cast<std::int16_t>(sceneries);
        app::full_rebuild(q);
        frame();  // the active scenery is chosen and loaded once
    }

    ~EurScene() {
        p.reset();
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    EurScene(const EurScene&) = delete;
    EurScene& operator=(const EurScene&) = delete;

    // A header with the record's centre and radius and no objects.
    void write_scenery_file(const state::CatalogueRecord& r) const {
        std::string bytes(200, '\0');
        const std::int32_t east = static_cast<std::int32_t>((r.east - 16384.0) * 65536.0);
        const std::int32_t north = static_cast<std::int32_t>((r.north - 16384.0) * 65536.0);
        std::memcpy(&bytes[26], &east, 4);
        std::memcpy(&bytes[30], &north, 4);
        std::memcpy(&bytes[34], &r.radius, 2);
        const std::string desc = r.name.substr(9);
        std::memcpy(&bytes[42], desc.data(), std::min<std::size_t>(desc.size(), 30));
        std::ofstream(dir / (r.name.substr(0, 8) + ".SC1"), std::ios::binary) << bytes;
    }

    // One full redraw of the main loop: status line, background map, map frame, menu bar.
    void frame() {
        p->view.redraw = true;
        app::loop_top(*p);
    }

    std::filesystem::path dir;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

}  // namespace bench_scene
