// The SC1 writer and the program agree: the demo directory, written from its descriptions,
// reads back through the catalogue scan with every centre, radius, size and description.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "build.h"
#include "description.h"
#include "output/stroke_font.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The scan runs once over the whole directory, and each description source is then looked up in
// its result. The glyph and menu tables are built and the mode set before the scan.
TEST(Sc1RoundTrip, DemoDirectoryThroughTheCatalogue) {
    const fs::path demo = fs::path(TOPOVU_SOURCE_DIR) / "data" / "demo";
    test::FakeHost host("C=" + demo.string(), demo.string());
    state::Program p(host);
    output::build_glyph_table(p);
    state::build_menu_tables(p);
    host.set_mode(12);
    scenery::catalogue_scan(p);

    std::map<std::string, const state::CatalogueRecord*> by_file;
    // Records count from 1, so slot 0 is left out. The map holds pointers into p, which must stay
    // unchanged while they are used.
    for (int i = 1; i <= p.catalogue.count; ++i)
        by_file[scenery::record_file_name(p.catalogue.records[static_cast<std::size_t>(i)])] =
            &p.catalogue.records[static_cast<std::size_t>(i)];

    int described = 0;
    for (const auto& entry : fs::directory_iterator(demo / "src")) {
        const std::string file = entry.path().stem().string();  // "BERLIN.SC1"
        // stem() has already dropped ".txt"; the length test keeps the substr below from starting
        // before the string.
        if (entry.path().extension() != ".txt" || file.size() < 4 ||
            file.substr(file.size() - 4) != ".SC1")
            continue;
        SCOPED_TRACE(file);
        const sc1::Scenery s = sc1::parse_scenery(sc1::read_text(entry.path().string()));
        const auto found = by_file.find(file);
        if (s.zero_length || s.radius == 0) {
            EXPECT_EQ(found, by_file.end())
                << "empty files and zero radius stay out without an area";
            continue;
        }
        ++described;
        ASSERT_NE(found, by_file.end());
        const state::CatalogueRecord& r = *found->second;
        // The writer stores raw = (value - 16384) x 65536 rounded; the reader divides back.
        EXPECT_NEAR(r.east, s.centre.east, 1.0 / 65536 + 1e-3);
        EXPECT_NEAR(r.north, s.centre.north, 1.0 / 65536 + 1e-3);
        EXPECT_EQ(r.radius, s.radius);
        EXPECT_EQ(r.size, static_cast<float>(fs::file_size(demo / file)));
        // "BERLIN" is padded to "BERLIN  ", so the description starts at column 10 whatever the
        // length of the name.
        std::string base = file.substr(0, file.size() - 4);
        base.resize(8, ' ');
        std::string desc = s.description.substr(0, 30);
        while (!desc.empty() && desc.back() == ' ') desc.pop_back();
        EXPECT_EQ(r.name, base + " " + desc);
    }
    // Equal counts rule out extra records that no source describes; the lower bound keeps an empty
    // directory from passing as 0 == 0.
    EXPECT_EQ(described, p.catalogue.count);
    EXPECT_GE(described, 25);
}

}  // namespace
