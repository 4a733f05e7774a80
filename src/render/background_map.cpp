// Background map files: 16-byte records of four little-endian singles, read once at start-up
// into the segment, beacon and variation tables.
#include "render/background_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "output/coords.h"
#include "output/plot.h"
#include "platform/drives.h"
#include "platform/errors.h"
#include "state/menu_tree.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace render {
namespace {

constexpr std::size_t k_record_bytes = 16;

float le_single(const unsigned char* b) {
    const std::uint32_t u =
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return std::bit_cast<float>(u);
}

std::vector<unsigned char> read_map_file(state::Program& p) {
    std::vector<unsigned char> bytes;
    const std::string path = p.settings.working_dir + p.settings.map_name + ".map";
    try {
        // Opening for raw bytes would create a missing file; a missing map stays missing.
        if (!p.host.drives.file_exists(path)) return bytes;
        platform::File f(p.host.drives, path, platform::File::Mode::raw_read);
        if (!f.is_open()) return bytes;
        const std::int64_t length = f.length();
        if (length <= 0) return bytes;
        bytes.resize(static_cast<std::size_t>(length));
        bytes.resize(f.read_at(0, bytes.data(), bytes.size()));
        f.close();
    } catch (const platform::RuntimeError&) {
        // The start-up check has found the file; one that cannot be read is an empty map.
        bytes.clear();
    }
    return bytes;
}

// The preview frames the map's extent in the upper right of the start-up screen.
struct Preview {
    bool on = false;
    bool mapped = false;
};

void preview_segment(state::Program& p, Preview& pv, float a, float b, float c, float d,
                     bool extent) {
    platform::Surface& s = p.host.surface;
    if (extent) {
        const double span = std::max(c - a, d - b);
        if (!(span > 0) || !std::isfinite(span)) return;  // nothing to frame
        s.set_window(c - 3 * span, d - span * 1440 / 640, c, d, true);
        pv.mapped = true;
        return;
    }
    if (!pv.mapped) return;
    double x1, y1, x2, y2;
    s.to_pixel(a, b, x1, y1);
    s.to_pixel(c, d, x2, y2);
    constexpr double k_far = 30000;  // beyond any screen: not worth a line
    for (double v : {x1, y1, x2, y2})
        if (!std::isfinite(v) || std::fabs(v) > k_far) return;
    s.line(a, b, c, d, 2);
}

}  // namespace

void load_background_map(state::Program& p) {
    state::BackgroundMap& m = p.map;
    m.segments.clear();
    m.beacons.clear();
    m.variations.clear();

    const std::vector<unsigned char> bytes = read_map_file(p);
    Preview pv;
    for (std::size_t at = 0; at + k_record_bytes <= bytes.size(); at += k_record_bytes) {
        const float a = le_single(&bytes[at]);
        const float b = le_single(&bytes[at + 4]);
        const float c = le_single(&bytes[at + 8]);
        const float d = le_single(&bytes[at + 12]);
        if (b == 0) continue;
        if (a == 0) {
            m.beacons.push_back({output::fixed(b, 3, b > 119 ? 0 : 2, false), c, d});
        } else if (a == 99) {
            // A variation is a whole number of degrees of a compass; a zone holding none (NaN,
            // 40000) would overflow every frame that looks it up, whatever the zoom.
            const float v = std::nearbyint(d);
            if (std::fabs(v) <= 180) m.variations.push_back({b, c, v});
        } else {
            m.segments.push_back({a, b, c, d});
            if (!p.view.redraw) preview_segment(p, pv, a, b, c, d, m.segments.size() == 1);
        }
    }

    p.view.redraw = true;
    output::set_text_frame(p);

    if (!m.variations.empty()) {
        state::VariationZone& first = m.variations.front();
        state::VariationZone& last = m.variations.back();
        if (last.east_low <= first.east_low) {
            first.east_high = 60000;
            last.east_low = -32000;
        } else {
            first.east_low = -32000;
            last.east_high = 60000;
        }
    }
}

void draw_background_map(state::Program& p) {
    p.host.surface.set_colour(15);
    output::set_map_view(p);
    const std::vector<state::MapSegment>& segs = p.map.segments;
    // The first segment is the extent record: it frames the map and is never drawn.
    for (std::size_t i = 1; i < segs.size(); ++i) {
        const state::MapSegment& s = segs[i];
        output::line(p, s.east1, s.north1, s.east2, s.north2, 2);
        if (p.input.key.empty() && ui::full_poll(p)) ui::draw_menu_bar(p);
        if (!p.input.key.empty()) break;
    }
}

}  // namespace render
