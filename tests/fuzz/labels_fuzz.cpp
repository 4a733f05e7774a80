// Fuzz target: any bytes as a label file, through the item reader, the label drawing (with an
// export form on) and the header display of a headless program.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "state/menu_tree.h"
#include "state/program.h"
#include "labels/labels.h"
#include "platform/host.h"
#include "output/coords.h"
#include "output/stroke_font.h"

namespace {

// One instance serves every input: the constructor sets up the drive, screen mode, tables and view
// once, and each call then rewrites the label file, draws with the ASCII export on, and shows the
// header with it off.
struct Rig {
    Rig() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "labels_fuzz_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string.
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        dir = tmpl;
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=" + dir;
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        p->settings.label_dir = "C:\\";
        p->driver.current_scenery = "FUZZ.SC1";
        p->menus.state(state::menu::display, 4) = state::entry::on;
        p->view.zoom = 0.05;
        output::world_window(*p);
    }
    std::string dir;
    // Declared before host, and host before p, because each is built on the one before;
    // destruction runs in reverse.
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    state::Program& p = *rig.p;
    {
        // Truncation drops the tail of a longer previous input, and the block closes the stream so
        // the bytes are on disk before drawing.
        std::ofstream out(rig.dir + "/FUZZ.lbl", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    p.input.key.clear();
    {
        platform::File sink(rig.host->drives, "C:\\OUT.ASC", platform::File::Mode::output);
        p.exports.file = &sink;
        p.exports.ascii = true;
        labels::draw_labels(p, 0);
        p.exports.ascii = false;
        // The program outlives sink, so the pointer is cleared before the block ends.
        p.exports.file = nullptr;
        sink.close();
    }
    output::set_text_frame(p);
    p.host.surface.set_cursor(100, 100);
    labels::draw_labels(p, 1);
    return 0;
}
