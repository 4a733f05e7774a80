// The scenery library over 1000 sceneries (the demo's, copied under 1000 names): a first index
// into a new database, a second index of the unchanged directory, and searches of each kind,
// beside the program's own catalogue scan of the same directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "find.h"
#include "indexer.h"
#include "library_db.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "scenery/catalogue.h"
#include "state/program.h"

namespace {

namespace fs = std::filesystem;

constexpr int k_sceneries = 1000;

// 1000 SC1 files with the demo's contents, and a place for databases; removed at the end.
struct Library {
    fs::path root;
    fs::path dir;
    library::SceneryReader reader;
    Library() {
        std::string tmpl = (fs::temp_directory_path() / "library_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
        root = tmpl;
        dir = root / "sc";
        fs::create_directory(dir);
        // The sceneries the catalogue lists: not empty, radius not 0.
        std::vector<fs::path> demo;
        for (const auto& e :
             fs::directory_iterator(fs::path(TOPOVU_SOURCE_DIR) / "data" / "demo")) {
            if (e.path().extension() != ".SC1" || fs::file_size(e.path()) < 72) continue;
            std::ifstream in(e.path(), std::ios::binary);
            char head[36];
            in.read(head, sizeof head);
            if (head[34] != 0 || head[35] != 0) demo.push_back(e.path());
        }
        std::sort(demo.begin(), demo.end());
        for (int i = 0; i < k_sceneries; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "L%07d.SC1", i);
            fs::copy_file(demo[static_cast<std::size_t>(i) % demo.size()], dir / name);
        }
    }
    ~Library() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::unique_ptr<library::Db> open(const std::string& name) {
        std::string note;
        library::OpenOptions o;
        o.for_writing = true;
        return library::open_library((root / name).string(), o, note);
    }
};

Library& shared() {
    static Library lib;
    return lib;
}

// A first index: a new database, every file read.
void BM_LibraryIndex(benchmark::State& state) {
    Library& lib = shared();
    int read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(lib.root / "first.db");
        state.ResumeTiming();
        auto db = lib.open("first.db");
        read = library::index_directory(*db, lib.dir.string(), lib.reader).read;
    }
    if (read != k_sceneries) state.SkipWithError("the index missed files");
}

std::unique_ptr<library::Db> indexed() {
    Library& lib = shared();
    auto db = lib.open("indexed.db");
    library::index_directory(*db, lib.dir.string(), lib.reader);
    return db;
}

// A second index of the unchanged directory: no file is read.
void BM_LibraryReindex(benchmark::State& state) {
    Library& lib = shared();
    auto db = indexed();
    int read = -1;
    for (auto _ : state) read = library::index_directory(*db, lib.dir.string(), lib.reader).read;
    if (read != 0) state.SkipWithError("the re-index read files");
}

void find_bench(benchmark::State& state, const library::FindQuery& q) {
    auto db = indexed();
    std::size_t hits = 0;
    for (auto _ : state) hits = library::find(*db, q).size();
    if (hits == 0) state.SkipWithError("nothing found");
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_LibraryFindFreq(benchmark::State& state) {
    library::FindQuery q;
    q.kind = library::Kind::vor;
    q.freq = 113.05;
    find_bench(state, q);
}

void BM_LibraryFindText(benchmark::State& state) {
    library::FindQuery q;
    q.pattern = "*tower*";
    find_bench(state, q);
}

void BM_LibraryFindNear(benchmark::State& state) {
    library::FindQuery q;
    q.near = world::GeoPosition{50.03, 8.57};
    find_bench(state, q);
}

// The program's own catalogue scan of the same directory, headers only.
void BM_ProgramCatalogueScan(benchmark::State& state) {
    Library& lib = shared();
    platform::HostSettings s;
    s.display = platform::HostSettings::Display::headless;
    s.drive_map = "C=" + lib.dir.string();
    std::ostringstream terminal;
    auto host = platform::make_host(s, terminal);
    host->set_mode(12);
    state::Program p(*host);
    output::build_glyph_table(p);
    for (auto _ : state) {
        scenery::catalogue_scan(p);
        benchmark::DoNotOptimize(p.catalogue.count);
    }
    if (p.catalogue.count != k_sceneries) state.SkipWithError("the scan missed files");
}

BENCHMARK(BM_LibraryIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryReindex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryFindFreq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryFindText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryFindNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramCatalogueScan)->Unit(benchmark::kMillisecond);

}  // namespace
