// One map frame, headless: 1000 sceneries over a background map of 200 000 segments, and the
// cost of a full poll that finds nothing (the drawing loops poll between every two elements).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <sstream>

#include "eur_scene.h"
#include "output/coords.h"
#include "output/plot.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "ui/mouseuse.h"

namespace {

struct Bench {
    Bench() {
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        p->screen.mode = state::VideoMode::lines_480;
        output::world_window(*p);

        std::mt19937 rng(1);
        // Short coastline-like segments spread over the plane around the view.
        std::uniform_real_distribution<float> where(0, 32768), step(-60, 60);
        p->map.segments.push_back({0, 0, 32768, 32768});  // extent record
        for (int i = 0; i < 200000; ++i) {
            const float e = where(rng), n = where(rng);
            p->map.segments.push_back({e, n, e + step(rng), n + step(rng)});
        }
        std::uniform_int_distribution<int> radius(50, 400);
        for (int i = 1; i <= 1000; ++i) {
            state::CatalogueRecord r;
            r.name = "SCN" + std::to_string(i);
            r.name.resize(8, ' ');
            r.name += " bench scenery";
            r.east = where(rng);
            r.north = where(rng);
            r.radius = static_cast<std::int16_t>(radius(rng));
            r.size = 20000;
            p->catalogue.records.push_back(r);
        }
        p->catalogue.count = 1000;
    }
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

void BM_Frame(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    for (auto _ : state) {
        p.input.key.clear();
        output::set_map_view(p);
        p.host.surface.clear_viewport();
        render::draw_background_map(p);
        render::draw_frame(p);
        render::status_line(p);
        benchmark::DoNotOptimize(p.host.surface.pixels()[100000]);
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

void BM_SceneryPassOnly(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    for (auto _ : state) {
        p.input.key.clear();
        render::draw_frame(p);
    }
}
BENCHMARK(BM_SceneryPassOnly)->Unit(benchmark::kMillisecond);

void BM_BackgroundOnly(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    for (auto _ : state) {
        p.input.key.clear();
        render::draw_background_map(p);
    }
}
BENCHMARK(BM_BackgroundOnly)->Unit(benchmark::kMillisecond);

void BM_FullPollFindingNothing(benchmark::State& state) {
    Bench b;
    state::Program& p = *b.p;
    for (auto _ : state) {
        ui::full_poll(p);
        benchmark::DoNotOptimize(p.input.key);
    }
}
BENCHMARK(BM_FullPollFindingNothing)->Unit(benchmark::kNanosecond);

}  // namespace

namespace {

// The real EUR.MAP at zoom 1 with 1000 sceneries, a full redraw as the main loop does it.
void BM_EurFrame(benchmark::State& state) {
    bench_scene::EurScene scene(1000, 1);
    for (auto _ : state) {
        scene.frame();
        benchmark::DoNotOptimize(scene.host->surface.pixels()[100000]);
    }
}
BENCHMARK(BM_EurFrame)->Unit(benchmark::kMillisecond);

// Zoomed in far enough that almost nothing of the map is in view: what is left is the cost of
// walking the tables and polling between their elements.
void BM_EurFrameCloseZoom(benchmark::State& state) {
    bench_scene::EurScene scene(1000, 0.005);
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_EurFrameCloseZoom)->Unit(benchmark::kMillisecond);

// The names of the 1000 sceneries alone, through the plot layer's text primitive.
void BM_EurNames(benchmark::State& state) {
    bench_scene::EurScene scene(1000, 1);
    state::Program& p = *scene.p;
    for (auto _ : state) {
        for (int i = 1; i <= p.catalogue.count; ++i) {
            const state::CatalogueRecord& r = p.catalogue.records[static_cast<std::size_t>(i)];
            output::text(p, r.east, r.north, r.name.substr(0, 8), 7, 0, -1);
        }
    }
}
BENCHMARK(BM_EurNames)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The background map of the EUR frame alone, as the main loop draws it: the plot layer's line
// primitive for every segment, with the poll between each two.
void BM_EurBackgroundPass(benchmark::State& state) {
    bench_scene::EurScene scene(0, 1);
    state::Program& p = *scene.p;
    for (auto _ : state) {
        p.input.key.clear();
        render::draw_background_map(p);
        benchmark::DoNotOptimize(p.host.surface.pixels()[100000]);
    }
    state.counters["segments"] = static_cast<double>(p.map.segments.size() - 1);
}
BENCHMARK(BM_EurBackgroundPass)->Unit(benchmark::kMillisecond);

// Its floor: the same segments straight through the surface's line, in the same mapping.
void BM_BareLineLoop(benchmark::State& state) {
    bench_scene::EurScene scene(0, 1);
    state::Program& p = *scene.p;
    output::set_map_view(p);
    platform::Surface& s = p.host.surface;
    const auto& segs = p.map.segments;
    for (auto _ : state) {
        for (std::size_t i = 1; i < segs.size(); ++i)
            s.line(segs[i].east1, segs[i].north1, segs[i].east2, segs[i].north2, 2);
        benchmark::DoNotOptimize(s.pixels()[100000]);
    }
    state.counters["segments"] = static_cast<double>(segs.size() - 1);
}
BENCHMARK(BM_BareLineLoop)->Unit(benchmark::kMillisecond);

}  // namespace
