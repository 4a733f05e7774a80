// A headless Program made as the program's own start-up makes one, without its screens.
#include "headless.h"

#include "output/stroke_font.h"

namespace library {

HeadlessProgram::HeadlessProgram(const std::string& drive_map) {
    platform::HostSettings settings;
    settings.display = platform::HostSettings::Display::headless;
    settings.drive_map = drive_map;
    host = platform::make_host(settings, terminal);
    host->set_mode(12);
    p = std::make_unique<state::Program>(*host);
    output::build_glyph_table(*p);
}

}  // namespace library
