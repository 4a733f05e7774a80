// A headless program on a temporary C: drive for the drawing tests: menu tables, glyphs, mode 12,
// the world window of the view, and capture of what the export forms write.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "output/coords.h"
#include "output/dxf_format.h"
#include "output/plot_format.h"
#include "output/stroke_font.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"

namespace frame_test {

namespace fs = std::filesystem;

enum class Export { dxf, eps, ascii, hpgl };

// A rig on a fake host instead of the headless one: its waits run the host's on_idle.
struct WithFakeHost {};

struct Rig {
    explicit Rig(const std::string& script = "") {
        make_dir();
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=" + dir.string();
        s.input_script_text = script;
        host = platform::make_host(s, terminal);
        set_up();
        // The script's first commands (an "after N ...") are taken at a wait.
        if (!script.empty()) host->idle(true);
    }
    explicit Rig(WithFakeHost) {
        make_dir();
        auto fake = std::make_unique<test::FakeHost>("C=" + dir.string(), dir.string());
        fake_host = fake.get();
        host = std::move(fake);
        set_up();
    }
    void make_dir() {
        std::string tmpl = (fs::temp_directory_path() / "frame_test_XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
        dir = tmpl;
    }
    void set_up() {
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        p->screen.mode = state::VideoMode::lines_480;
        p->settings.working_dir = "C:\\";
        p->settings.label_dir = "C:\\";
        output::world_window(*p);
    }
    ~Rig() {
        p.reset();
        host.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    state::Program& prog() { return *p; }
    platform::Surface& surface() { return host->surface; }

    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // What one export form writes while draw runs with its flag on.
    // The bytes a format of the kind makes of what draw() draws, as inside an open group on
    // `layer`.
    std::string exported(Export kind, const std::function<void()>& draw) {
        const std::string name = "EXPORT.OUT";
        std::int64_t from = 0;
        {
            platform::File f(host->drives, "C:\\" + name, platform::File::Mode::output);
            p->exports.file = &f;
            p->exports.written = 0;
            std::unique_ptr<output::PlotFormat> format = make_format(kind);
            {
                output::FormatOn on(*p, *format);
                output::set_layer(*p, layer);
                output::group_begin(*p);
                from = p->exports.written;  // the DXF block header
                draw();
            }
            p->exports.file = nullptr;
            f.close();
        }
        return get(name).substr(static_cast<std::size_t>(from));
    }
    std::unique_ptr<output::PlotFormat> make_format(Export kind) {
        switch (kind) {
            case Export::dxf: return std::make_unique<output::DxfFormat>(*p);
            case Export::eps: return output::eps_format(*p);
            case Export::ascii: return output::ascii_format(*p);
            default: return output::hpgl_format(*p);
        }
    }
    std::string layer;  // the layer exported() draws on

    // Pixels of one colour on the whole screen.
    int count_colour(int colour) const {
        const platform::Surface& s = host->surface;
        const std::uint8_t* px = s.pixels();
        int n = 0;
        for (int i = 0; i < s.width() * s.height(); ++i) n += px[i] == colour;
        return n;
    }

    fs::path dir;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    test::FakeHost* fake_host = nullptr;  // the host, when the rig was made WithFakeHost
    std::unique_ptr<state::Program> p;
};

// "######.####" written independently of the template code: 11 characters, 4 decimals.
inline std::string f11(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%11.4f", v);
    return buf;
}

// The 16-byte record of a map file: four little-endian singles.
inline std::string map_record(float a, float b, float c, float d) {
    std::string out;
    for (float v : {a, b, c, d}) {
        unsigned char bytes[4];
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
        out.append(reinterpret_cast<const char*>(bytes), 4);
    }
    return out;
}

// True when the screen row through (e, n) holds the colour about r map units west of it (within
// a pixel) and not between there and the name box: a ring drawn in the current window mapping.
// (East of the centre a scenery's name box covers its ring.)
inline bool ring_at(const platform::Surface& s, double e, double n, double r, int colour) {
    double cx, cy, ex, ey;
    s.to_pixel(e, n, cx, cy);
    s.to_pixel(e + r, n, ex, ey);
    const int x0 = static_cast<int>(std::floor(cx + 0.5)),
              y0 = static_cast<int>(std::floor(cy + 0.5));
    const int rp = static_cast<int>(std::floor(std::fabs(ex - cx) + 0.5));
    if (y0 < 0 || y0 >= s.height()) return false;
    auto at = [&](int x) {
        return x >= 0 && x < s.width() && s.pixels()[y0 * s.width() + x] == colour;
    };
    auto near = [&](int x) { return at(x - 1) || at(x) || at(x + 1); };
    for (int x = x0 - rp / 2; x < x0 - 4; ++x)  // the name box starts 3 pixels left
        if (at(x)) return false;
    return near(x0 - rp);
}

// Test names from the "what" of a table case.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param) const {
        std::string n = param.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    }
};

inline void set_switch(state::Program& p, int menu, int entry, bool on) {
    p.menus.state(menu, entry) = on ? state::entry::on : state::entry::off;
}

}  // namespace frame_test
