// Every prefix of every shipped data file and of every fixture kind through its reader: a file
// cut short by a full disk or an interrupted copy must never crash the program. Where a reader
// reads the same bytes again for every prefix, the lengths past its header are sampled.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_readers.h"
#include "platform/input_script.h"

namespace {

namespace fs = std::filesystem;
const fs::path k_source = TOPOVU_SOURCE_DIR;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The files of one reader: those under data/ whose name ends in `suffix`, and its corpus.
std::vector<fs::path> files_for(const std::string& suffix, const std::string& corpus) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(k_source / "data")) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && !suffix.empty() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            e.path().parent_path().filename() != "src")
            out.push_back(e.path());
    }
    const fs::path dir = k_source / "tests/fuzz/corpus" / corpus;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The prefix lengths tried: every one up to `head` (where a reader's header and first records
// lie), then every `stride`-th, and every one of the last 16, where a record is cut short.
std::vector<std::size_t> lengths(std::size_t size, std::size_t head, std::size_t stride) {
    std::vector<std::size_t> out;
    for (std::size_t n = 0; n <= std::min(size, head); ++n) out.push_back(n);
    for (std::size_t n = head + stride; n + 16 < size; n += stride) out.push_back(n);
    for (std::size_t n = std::max(size, head + 17) - 16; n <= size; ++n) out.push_back(n);
    return out;
}

struct Reader {
    const char* name;
    std::string suffix;        // of the files under data/ it reads
    const char* corpus;        // the fixtures of its kind
    std::size_t head, stride;  // the prefixes tried
    std::function<void(fuzz::World&, std::string_view)> read;
};

void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

class Truncation : public ::testing::TestWithParam<Reader> {};

TEST_P(Truncation, EveryPrefixReadsWithoutACrash) {
    const Reader& r = GetParam();
    fuzz::World w;
    const auto files = files_for(r.suffix, r.corpus);
    ASSERT_FALSE(files.empty()) << r.name;
    for (const fs::path& file : files) {
        const std::string bytes = slurp(file);
        for (std::size_t n : lengths(bytes.size(), r.head, r.stride)) {
            SCOPED_TRACE(file.filename().string() + " cut to " + std::to_string(n));
            r.read(w, std::string_view(bytes).substr(0, n));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, Truncation,
    ::testing::Values(Reader{"catalogue", ".SC1", "catalogue", 128, 61, fuzz::read_catalogue},
                      Reader{
                          "map", ".MAP", "map", 2048, 9973,
                          [](fuzz::World& w, std::string_view b) { fuzz::read_map(w, b, false); }},
                      Reader{"help", ".HLP", "help", 512, 13,
                             [](fuzz::World& w, std::string_view b) { fuzz::read_help(w, b, 1); }},
                      Reader{"mode_file", ".MOD", "mode_file", 4096, 1,
                             [](fuzz::World&, std::string_view b) { fuzz::read_mode_file(b); }},
                      Reader{"aircraft_file", ".sim", "aircraft_file", 4096, 31,
                             [](fuzz::World&, std::string_view b) { fuzz::read_aircraft(b); }},
                      Reader{"labels", ".lbl", "labels", 4096, 1, fuzz::read_labels},
                      Reader{"settings", "", "settings", 4096, 1, fuzz::read_settings},
                      Reader{"input_script", ".script", "input_script", 4096, 1,
                             [](fuzz::World&, std::string_view b) {
                                 try {
                                     platform::ScriptPlayer player(std::string(b), "input script");
                                 } catch (const platform::HostSettingError&) {}
                             }}),
    [](const ::testing::TestParamInfo<Reader>& p) { return std::string(p.param.name); });

}  // namespace
