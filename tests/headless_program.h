// A headless run for command tests: the input script on a host whose drive C: is dir, the
// program state with its glyphs and menus, mode 12, and C:\ as working and scenery directory.
// The caller drops its old program before the host it refers to is replaced.
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "output/stroke_font.h"
#include "platform/host.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace test {

inline std::unique_ptr<state::Program> headless_program(std::unique_ptr<platform::Host>& host,
                                                        const std::string& dir,
                                                        const std::string& script,
                                                        std::ostream& terminal,
                                                        bool mouse_absent = false) {
    platform::HostSettings hs;
    hs.display = platform::HostSettings::Display::headless;
    hs.input_script_text = script;
    hs.drive_map = "C=" + dir;
    hs.mouse_absent = mouse_absent;
    host = platform::make_host(hs, terminal);
    auto p = std::make_unique<state::Program>(*host);
    output::build_glyph_table(*p);
    state::build_menu_tables(*p);
    host->set_mode(12);
    host->drives.change_dir("C:\\");
    p->settings.working_dir = p->settings.scenery_dir = "C:\\";
    return p;
}

}  // namespace test
