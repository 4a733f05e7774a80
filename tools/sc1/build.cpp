/*
 * Turns a text description into the bytes of a demo file, with parser and writer picked by the
 * output name's extension, and pairs the sources in a directory with their outputs. A caller gets
 * the pairs from build_items, loads each source with read_text and hands the text and output name
 * to build_file, which returns the bytes without writing them.
 */
#include "build.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "aircraft.h"
#include "description.h"
#include "label_file.h"
#include "mode_file.h"

namespace sc1 {

Bytes build_file(const std::string& description, const std::string& output_name) {
    std::string ext = std::filesystem::path(output_name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".sc1") return write_sc1(parse_scenery(description));
    if (ext == ".sim") return write_aircraft(parse_aircraft(description));
    if (ext == ".lbl") return write_label_file(parse_label_file(description));
    if (ext == ".mod") return write_mode_file(parse_mode_file(description));
    throw Error("no writer for the extension of " + output_name + " (.SC1 .SIM .LBL .MOD)");
}

std::vector<BuildItem> build_items(const std::string& source_dir, const std::string& output_dir) {
    std::vector<BuildItem> items;
    for (const auto& e : std::filesystem::directory_iterator(source_dir)) {
        const std::filesystem::path p = e.path();
        if (!e.is_regular_file() || p.extension() != ".txt") continue;
        // stem() drops just the final ".txt", so demo.SC1.txt gives demo.SC1 and keeps the
        // extension build_file needs.
        items.push_back({p.string(), (std::filesystem::path(output_dir) / p.stem()).string()});
    }
    // directory_iterator has no specified order; sorting makes the list repeatable.
    std::sort(items.begin(), items.end(),
              [](const BuildItem& a, const BuildItem& b) { return a.source < b.source; });
    return items;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace sc1
