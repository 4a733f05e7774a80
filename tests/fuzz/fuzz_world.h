// A small world for the fuzz targets: drive C: on a fresh temporary directory with the program's
// directory TOPOVU\ and a scenery directory FS\, a headless surface in mode 12, the glyph table
// and the menu tables, and a key queue that answers every wait with ESC so no reader can wait
// for ever.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../test_support.h"
#include "output/stroke_font.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace fuzz {

struct World {
    test::TempDir tmp;
    std::unique_ptr<test::FakeHost> host;
    std::unique_ptr<state::Program> p;

    World() {
        test::fs::create_directories(tmp.path() / "TOPOVU");
        test::fs::create_directories(tmp.path() / "FS");
        host = std::make_unique<test::FakeHost>("C=" + tmp.str(), (tmp.path() / "FS").string());
        host->on_idle = [this] {
            if (host->keys.empty()) host->keys.push_back("\x1b");
        };
        host->surface.set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        reset_dirs();
    }
    void reset_dirs() {
        p->settings.startup_dir = "C:\\FS\\";
        p->settings.working_dir = "C:\\TOPOVU\\";
        p->settings.scenery_dir = "C:\\FS\\";
    }
    // Replaces a file of the world with the fuzzer's bytes.
    void put(const std::string& relative, const std::uint8_t* data, std::size_t size) {
        test::write_bytes(tmp.path() / relative,
                          std::string(reinterpret_cast<const char*>(data), size));
    }
};

}  // namespace fuzz
