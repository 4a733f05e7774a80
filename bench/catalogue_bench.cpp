// The catalogue scan beside its floor: a bare loop that opens each SC1 file, reads the 72
// header bytes and closes it. Both run over the same directories of 1000 and 10 000 files, with
// the host names in upper and in lower case, once the directory has settled and right after a
// change to it (a copy of new sceneries, a [D]ELETE's rescan).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "output/stroke_font.h"
#include "platform/host.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace {

namespace fs = std::filesystem;

constexpr int k_catalogue_max = 1000;

// A directory of SC1 files with a 72-byte header and a little body, removed at the end.
class SceneryDir {
public:
    SceneryDir(int count, bool lower_case) {
        std::string tmpl = (fs::temp_directory_path() / "catalogue_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
        dir_ = tmpl;
        std::string bytes(200, '\0');
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, lower_case ? "s%07d.sc1" : "S%07d.SC1", i);
            const std::int32_t east = (i % 97) * 65536, north = (i % 89) * 65536;
            std::memcpy(&bytes[26], &east, 4);
            std::memcpy(&bytes[30], &north, 4);
            bytes[34] = 40;
            std::snprintf(&bytes[42], 31, "%-30s", "BENCH SCENERY");
            std::ofstream(dir_ / name, std::ios::binary) << bytes;
            // The catalogue takes the first 1000 in name order; the floor opens the same ones.
            if (i < k_catalogue_max) paths_.push_back((dir_ / name).string());
        }
    }
    ~SceneryDir() { fs::remove_all(dir_); }
    const fs::path& path() const { return dir_; }
    const std::vector<std::string>& catalogued() const { return paths_; }
    // A change to the directory's names, as a copy or a deletion makes one.
    void change() const {
        const fs::path t = dir_ / "touched.tmp";
        std::ofstream(t).put('x');
        fs::remove(t);
    }

private:
    fs::path dir_;
    std::vector<std::string> paths_;
};

struct Dirs {
    SceneryDir upper1k{1000, false}, lower1k{1000, true}, upper10k{10000, false},
        lower10k{10000, true};
    const SceneryDir& get(int count, bool lower) const {
        if (count > 1000) return lower ? lower10k : upper10k;
        return lower ? lower1k : upper1k;
    }
};

// Made once per run and given the seconds after their last change that the drives wait
// before they trust a listing of a directory.
const Dirs& dirs() {
    static const Dirs d;
    static const bool settled = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        return true;
    }();
    (void)settled;
    return d;
}

// A headless program whose current directory is the scenery directory.
struct Scan {
    explicit Scan(const SceneryDir& dir) {
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=" + dir.path().string();
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        host->drives.set_current_drive('C');
        host->drives.change_dir("C:\\");
    }
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

// The dots go on the screen, as at start-up.
void dots(state::Program& p, std::string_view text) { output::write_text(p, text); }

// range(0): files in the directory; range(1): 1 for lower-case host names; range(2): 1 for a
// directory changed just before each scan.
void fresh_if_asked(benchmark::State& state, const SceneryDir& dir) {
    if (state.range(2) == 0) return;
    state.PauseTiming();
    dir.change();
    state.ResumeTiming();
}

void BM_Floor(benchmark::State& state) {
    const SceneryDir& dir = dirs().get(static_cast<int>(state.range(0)), state.range(1) != 0);
    unsigned char header[72];
    for (auto _ : state) {
        fresh_if_asked(state, dir);
        std::int64_t total = 0;
        for (const std::string& path : dir.catalogued()) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            total += ::read(fd, header, sizeof header);
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(dir.catalogued().size()));
}

void BM_CatalogueScan(benchmark::State& state) {
    const SceneryDir& dir = dirs().get(static_cast<int>(state.range(0)), state.range(1) != 0);
    Scan scan(dir);
    for (auto _ : state) {
        fresh_if_asked(state, dir);
        scan.host->surface.set_cursor(10, 300);
        scenery::catalogue_scan(*scan.p, dots);
        benchmark::DoNotOptimize(scan.p->catalogue.count);
    }
    if (scan.p->catalogue.count != k_catalogue_max) state.SkipWithError("the scan missed files");
    state.SetItemsProcessed(state.iterations() * scan.p->catalogue.count);
}

// Floor and scan side by side for each directory, so that their ratio comes from one run.
void pairs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"files", "lower", "fresh"});
    for (int files : {1000, 10000})
        for (int lower : {0, 1})
            for (int fresh : {0, 1}) b->Args({files, lower, fresh});
}

BENCHMARK(BM_Floor)->Apply(pairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueScan)->Apply(pairs)->Unit(benchmark::kMillisecond);

}  // namespace
