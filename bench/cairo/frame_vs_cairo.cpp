// Our full redraw of EUR.MAP at zoom 1 with 1000 sceneries beside Cairo stroking the same map
// segments without antialiasing into a 640 x 480 image, both in one run so their ratio holds
// on whatever machine it runs.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "eur_scene.h"

namespace {

void BM_EurFrame(benchmark::State& state) {
    bench_scene::EurScene scene(1000, 1);
    for (auto _ : state) {
        scene.frame();
        benchmark::DoNotOptimize(scene.host->surface.pixels()[100000]);
    }
}
BENCHMARK(BM_EurFrame)->Unit(benchmark::kMillisecond);

// Cairo at its fastest: every segment of the map in one path (through the same world-to-pixel
// mapping as ours, lines one pixel wide), one stroke, on a cleared A8 image.
void BM_CairoStrokeSegments(benchmark::State& state) {
    bench_scene::EurScene scene(0, 1);
    state::Program& p = *scene.p;
    output::set_map_view(p);
    const platform::Surface& s = p.host.surface;
    double ox = 0, oy = 0, x1 = 0, y1 = 0;
    s.to_pixel(0, 0, ox, oy);
    s.to_pixel(1, 1, x1, y1);
    cairo_matrix_t world{x1 - ox, 0, 0, y1 - oy, ox, oy};
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, 640, 480);
    cairo_t* cr = cairo_create(image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    const auto& segs = p.map.segments;
    for (auto _ : state) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_save(cr);
        cairo_set_matrix(cr, &world);
        for (std::size_t i = 1; i < segs.size(); ++i) {
            cairo_move_to(cr, segs[i].east1, segs[i].north1);
            cairo_line_to(cr, segs[i].east2, segs[i].north2);
        }
        cairo_restore(cr);
        cairo_stroke(cr);
        cairo_surface_flush(image);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(image)[100000]);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    state.counters["segments"] = static_cast<double>(segs.size() - 1);
}
BENCHMARK(BM_CairoStrokeSegments)->Unit(benchmark::kMillisecond);

}  // namespace
