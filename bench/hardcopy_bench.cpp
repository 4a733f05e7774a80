// What a hardcopy costs before the printer sees a byte: every pixel of the screen read once and
// turned into Epson bands or PCL rows, for a busy map screen in the 640 x 480 mode.
#include <benchmark/benchmark.h>

#include <string>

#include "export/hardcopy.h"
#include "platform/surface.h"

namespace {

// Lines and circles over most of the map viewport, the header bar outside it.
platform::Surface busy_screen() {
    platform::Surface s;
    s.set_mode(12);
    for (int i = 0; i < 200; ++i) s.line(i * 3, 41, 639 - i * 2, 479, 2 + i % 14);
    for (int r = 10; r < 300; r += 15) s.circle(320, 240, r, 15);
    s.set_viewport(0, 41, 639, 479);
    return s;
}

void hardcopy_epson(benchmark::State& state) {
    const platform::Surface s = busy_screen();
    for (auto _ : state) {
        std::string job = exports::hardcopy_epson(s);
        benchmark::DoNotOptimize(job.data());
    }
}
BENCHMARK(hardcopy_epson)->Unit(benchmark::kMillisecond);

void hardcopy_pcl(benchmark::State& state) {
    const platform::Surface s = busy_screen();
    for (auto _ : state) {
        std::string job = exports::hardcopy_pcl(s);
        benchmark::DoNotOptimize(job.data());
    }
}
BENCHMARK(hardcopy_pcl)->Unit(benchmark::kMillisecond);

}  // namespace
