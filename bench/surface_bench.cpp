// What a map frame costs the surface: clearing, many clipped lines, turtle text and circles
// that reach far beyond the screen at close zoom.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace {

platform::Surface map_surface() {
    platform::Surface s;
    s.set_mode(12);
    s.set_viewport(0, 41, 639, 479);
    return s;
}

void clear_screen(benchmark::State& state) {
    platform::Surface s;
    s.set_mode(12);
    for (auto _ : state) {
        s.clear_screen();
        benchmark::DoNotOptimize(s.pixels());
    }
}
BENCHMARK(clear_screen);

void clear_map_viewport(benchmark::State& state) {
    platform::Surface s = map_surface();
    for (auto _ : state) {
        s.clear_viewport();
        benchmark::DoNotOptimize(s.pixels());
    }
}
BENCHMARK(clear_map_viewport);

// A fixed spread of line ends: most inside the screen, some far outside it.
std::vector<int> line_ends(int count, int spread) {
    std::vector<int> v(static_cast<std::size_t>(count) * 4);
    std::uint32_t x = 12345;
    for (auto& e : v) {
        x = x * 1664525u + 1013904223u;
        e = static_cast<int>((x >> 8) % static_cast<std::uint32_t>(2 * spread)) - spread + 320;
    }
    return v;
}

// 100 000 lines in one iteration, through a world window with y up, as the map draws them.
void lines_100k(benchmark::State& state) {
    const int spread = static_cast<int>(state.range(0));
    platform::Surface s = map_surface();
    s.set_window(0, 0, 639, 479, true);
    const auto ends = line_ends(100000, spread);
    for (auto _ : state) {
        for (std::size_t i = 0; i < ends.size(); i += 4)
            s.line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3],
                   static_cast<int>(i / 4 % 15 + 1));
        benchmark::DoNotOptimize(s.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(lines_100k)->Arg(400)->Arg(30000)->Unit(benchmark::kMillisecond);

// 10 000 strings of ten glyphs each, like a screenful of labels.
void turtle_10k(benchmark::State& state) {
    platform::Surface s = map_surface();
    std::string text;
    for (int i = 0; i < 10; ++i) text += "BR1R2 F1 D5 U3 L4 D3 BU3U2 E1 BR5";
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            s.set_cursor(10 + (i % 9) * 66, 50 + (i / 9) % 30 * 14);
            s.draw(text);
        }
        benchmark::DoNotOptimize(s.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(turtle_10k)->Unit(benchmark::kMillisecond);

// Scenery circles at close zoom: radii of thousands of pixels, most of the outline off-screen.
void huge_circles_1000(benchmark::State& state) {
    platform::Surface s = map_surface();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            s.circle(320 + (i % 7) * 900, 260 + (i % 5) * 700, 3000 + i * 29, 14);
        benchmark::DoNotOptimize(s.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(huge_circles_1000)->Unit(benchmark::kMillisecond);

void block_save_restore(benchmark::State& state) {
    platform::Surface s = map_surface();
    s.set_window(0, 0, 639, 479, false);
    platform::BlockBuffer buf(7001);
    for (auto _ : state) {
        s.get_block(0, 42, 70, 42 + 14 * 24, buf);
        s.put_block(0, 42, buf);
    }
}
BENCHMARK(block_save_restore);

}  // namespace
