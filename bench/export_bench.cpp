// A DXF export of a dense view: EUR.MAP at zoom 1 with every demo scenery, written to a
// temporary directory (the whole command: header, drawing with the flag on, blocks, rename).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "export/dxf.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace {

struct DenseView {
    DenseView() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "topovu_bench_XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
        dir = tmpl;
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=" + dir + ";D=" TOPOVU_SOURCE_DIR "/data";
        // A SPACE for the message box at the end of each export.
        for (int i = 0; i < 100000; ++i) s.input_script_text += "key SPACE\n";
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        p->screen.mode = state::VideoMode::lines_480;
        p->settings.working_dir = "D:\\";
        p->settings.dxf_dir = "C:\\";
        render::load_background_map(*p);
        host->drives.set_current_drive('D');
        host->drives.change_dir("D:\\DEMO");
        scenery::catalogue_scan(*p);
        p->view.zoom = 1;
        output::world_window(*p);
    }
    ~DenseView() {
        p.reset();
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

void BM_DxfExportOfADenseView(benchmark::State& state) {
    DenseView v;
    for (auto _ : state) exports::write_dxf(*v.p);
    state.counters["segments"] = static_cast<double>(v.p->map.segments.size());
    state.counters["sceneries"] = v.p->catalogue.count;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(v.dir + "/OUT.DXF"));
}
BENCHMARK(BM_DxfExportOfADenseView)->Unit(benchmark::kMillisecond);

// The same view drawn without an export: what the export adds is the difference.
void BM_DenseViewOnTheScreenOnly(benchmark::State& state) {
    DenseView v;
    state::Program& p = *v.p;
    for (auto _ : state) {
        // No key carries over from the pass before, since the drawing loops poll for input between
        // elements.
        p.input.key.clear();
        output::set_map_view(p);
        p.host.surface.clear_viewport();
        render::draw_background_map(p);
        render::draw_frame(p);
    }
}
BENCHMARK(BM_DenseViewOnTheScreenOnly)->Unit(benchmark::kMillisecond);

}  // namespace
