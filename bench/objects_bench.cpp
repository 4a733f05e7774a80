// The objects of a dense 64 KB scenery written by the SC1 writer: loading them (file read and
// the navigation and runway scans) and drawing them at a close zoom, the first frame reading
// every section and the later frames replaying the caches. Lines are drawn with short steps, as
// outlines and rivers are, over an area of about 600 x 600 pixels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "render/map_driver.h"
#include "render/object_drawing.h"
#include "sc1.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace {

namespace fs = std::filesystem;

// The seed is fixed, so every run with the same standard library gets the same scenery. All parts
// draw from one generator in turn: adding or moving a draw changes everything made after it, and
// figures from before and after no longer compare.
sc1::Scenery dense_scenery() {
    std::mt19937 rng(7);
    // Points fall within 120 units of the centre, a square 240 units wide. At the bench's zoom a
    // unit is about 2.5 pixels, which gives the 600 pixels, and a step of 4 units gives 10.
    std::uniform_real_distribution<double> near(-120, 120), step(-4, 4);
    auto at = [&] { return sc1::MapPoint{16384 + near(rng), 16384 + near(rng)}; };
    // Outlines and rivers as they come: short steps from point to point (1 to 10 pixels here).
    auto beside = [&](const sc1::MapPoint& q) {
        // Braces evaluate left to right, so east takes the first random number and north the
        // second; parentheses would leave that order open.
        return sc1::MapPoint{q.east + step(rng), q.north + step(rng)};
    };
    sc1::Scenery s;
    s.centre = {16384, 16384};
    s.radius = 300;
    s.description = "dense bench scenery";
    for (int i = 0; i < 40; ++i) {
        s.nav_aids.push_back({sc1::NavKind::ndb, at(), 200.0 + i, 0});
        s.nav_aids.push_back({sc1::NavKind::vor, at(), 108.0 + i * 0.05, 0});
        s.nav_aids.push_back(
            {sc1::NavKind::ils, at(), 109.0 + i * 0.05, static_cast<double>(i * 9)});
        // The two calls of at() make two separate points, one lending its east and the other its
        // north, so each entry uses up four random numbers.
        s.coms.push_back({{std::round(at().east), std::round(at().north)},
                          118.0 + i * 0.025,
                          "BENCH TOWER " + std::to_string(i)});
    }
    for (int i = 0; i < 60; ++i)
        s.runways.push_back({at(), 100, i % 36 + 1, i % 4, i * 6.0, 45, 3000});
    const sc1::LineClass classes[] = {sc1::LineClass::polygon, sc1::LineClass::river,
                                      sc1::LineClass::road, sc1::LineClass::line};
    // Class and colour both follow i, and 4 divides 16, so a class meets only four colours:
    // polygons (i = 0, 4, 8...) get 0, 4, 8 and 12. Each class has 75 objects.
    for (int i = 0; i < 300; ++i) {
        sc1::LineObject o;
        o.line_class = classes[i % 4];
        o.steps.push_back({sc1::LineStep::Op::colour, i % 16, {}});
        sc1::MapPoint q = at();
        o.steps.push_back({sc1::LineStep::Op::move, 0, q});
        // The assignment inside the braces moves q on, so every line starts where the last one
        // ended.
        for (int k = 0; k < 20; ++k)
            o.steps.push_back({sc1::LineStep::Op::line_to, 0, q = beside(q)});
        if (o.line_class != sc1::LineClass::line)
            o.steps.push_back({sc1::LineStep::Op::close, 0, {}});
        s.lines.push_back(o);
    }
    for (int m = 0; m < 10; ++m) {
        sc1::Mountain mt;
        sc1::MapPoint q = at();
        for (int i = 0; i < 40; ++i) mt.points.push_back({i, q = beside(q), 500});
        // Corners wrap at 40 to stay within the points made above: t = 39 gives 39, 0 and 6. From
        // t = 40 the corners repeat those of t - 40, but the first field differs: 8 for t = 40, 0
        // for t = 0.
        for (int t = 0; t < 60; ++t)
            mt.triangles.push_back({t % 16, t % 40, (t + 1) % 40, (t + 7) % 40});
        s.mountains.push_back(mt);
    }
    for (int i = 0; i < 100; ++i)
        s.points.push_back({i % 2 ? sc1::PointKind::fuel : sc1::PointKind::tower, at()});
    return s;
}

struct Bench {
    Bench() {
        dir = fs::temp_directory_path() / ("topovu-objects-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const sc1::Bytes b = sc1::write_sc1(dense_scenery());
        std::ofstream(dir / "DENSE.SC1", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        size = b.size();
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=" + dir.string();
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        p->screen.mode = state::VideoMode::lines_480;
        for (int e = 12; e <= 18; ++e) p->menus.state(state::menu::display, e) = state::entry::on;
        p->catalogue.count = 1;
        p->catalogue.records.resize(2);
        p->catalogue.records[1] = {"DENSE    bench", 16384, 16384, 300,
                                   static_cast<float>(b.size())};
        p->driver.current_scenery = "DENSE.SC1";
        p->view.zoom = 0.01;
        output::world_window(*p);
    }
    ~Bench() {
        p.reset();
        host.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::size_t size = 0;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

// Loading inside the loop makes each draw a first frame that reads the sections, rather than a
// replay.
void BM_LoadAndDrawObjects(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    for (auto _ : state) {
        p.input.key.clear();
        render::load_objects(p);
        render::draw_objects(p);
    }
    state.counters["file_bytes"] = static_cast<double>(b.size);
    // Taken after the last draw, because drawing is what fills the caches.
    state.counters["segments"] = static_cast<double>(
        p.objects.caches[1].size() + p.objects.caches[2].size() + p.objects.caches[3].size() +
        p.objects.caches[4].size() + p.objects.caches[5].size());
}
BENCHMARK(BM_LoadAndDrawObjects)->Unit(benchmark::kMillisecond);

// The load and first draw stay outside the timed loop, so only replays are measured.
void BM_DrawObjectsFromTheCaches(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    render::load_objects(p);
    render::draw_objects(p);
    for (auto _ : state) {
        p.input.key.clear();
        render::draw_objects(p);
    }
}
BENCHMARK(BM_DrawObjectsFromTheCaches)->Unit(benchmark::kMillisecond);

// The same without the 320 labels of beacons, frequencies, runways, towers and fuel: the line
// classes, mountains and runway outlines alone.
void BM_DrawObjectsFromTheCachesWithoutTexts(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    // Switched off before the first draw, so the filling pass and the replays see the same
    // settings. The 320 are 160 beacons and frequencies, 60 runways and 100 points; entries 12 to
    // 16 stay on.
    for (int e : {6, 7, 8, 9, 10, 17, 18})
        p.menus.state(state::menu::display, e) = state::entry::off;
    render::load_objects(p);
    render::draw_objects(p);
    for (auto _ : state) {
        p.input.key.clear();
        render::draw_objects(p);
    }
}
BENCHMARK(BM_DrawObjectsFromTheCachesWithoutTexts)->Unit(benchmark::kMillisecond);

// Set against the load-and-draw figure, this leaves the cost of the first draw; mind the unit,
// microseconds here and milliseconds there.
void BM_LoadObjectsOnly(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    for (auto _ : state) render::load_objects(p);
}
BENCHMARK(BM_LoadObjectsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
