// The background maps shipped in data/ are read back record by record: each must
// load as an extent record, then its variation zones, then drawable segments, then beacons;
// every map lies on the sceneries' one plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "plane.h"

namespace {

struct Record {
    float a, b, c, d;
};

enum class Kind { Ignored, Beacon, Variation, Segment };

Kind kind_of(const Record& r) {
    if (r.b == 0.0f) return Kind::Ignored;
    if (r.a == 0.0f) return Kind::Beacon;
    if (r.a == 99.0f) return Kind::Variation;
    return Kind::Segment;
}

std::string map_path(const std::string& name) {
    return std::string(TOPOVU_SOURCE_DIR) + "/data/" + name;
}

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian singles, whatever the host's byte order.
float single_at(const std::vector<unsigned char>& bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | bytes[at + static_cast<std::size_t>(i)];
    return std::bit_cast<float>(bits);
}

std::vector<Record> read_records(const std::vector<unsigned char>& bytes) {
    std::vector<Record> out;
    for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16)
        out.push_back({single_at(bytes, at), single_at(bytes, at + 4), single_at(bytes, at + 8),
                       single_at(bytes, at + 12)});
    return out;
}

struct MapCase {
    const char* file;
    std::size_t min_segments, max_segments;
    std::uintmax_t max_bytes;
    double west, east, south, north;  // the region it was made of, in degrees
};

std::ostream& operator<<(std::ostream& os, const MapCase& c) { return os << c.file; }

class MapFile : public ::testing::TestWithParam<MapCase> {
protected:
    void SetUp() override {
        const std::string path = map_path(GetParam().file);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        bytes = read_bytes(path);
        records = read_records(bytes);
        ASSERT_FALSE(records.empty());
    }
    std::vector<unsigned char> bytes;
    std::vector<Record> records;
};

TEST_P(MapFile, IsWholeRecordsOfReasonableSize) {
    EXPECT_EQ(bytes.size() % 16, 0u);
    EXPECT_LE(bytes.size(), GetParam().max_bytes);
}

TEST_P(MapFile, OpensWithExtentThenZonesThenSegmentsThenBeacons) {
    // The reader takes the first segment-kind record as the frame, so it must come first.
    ASSERT_EQ(kind_of(records[0]), Kind::Segment);
    std::size_t i = 1;
    while (i < records.size() && kind_of(records[i]) == Kind::Variation) ++i;
    EXPECT_GT(i, 1u) << "no variation zones";
    std::size_t end = records.size();
    while (end > i && kind_of(records[end - 1]) == Kind::Beacon) --end;
    EXPECT_LT(end, records.size()) << "no beacons";
    std::size_t segments = 0;
    for (; i < end; ++i) {
        const Record& r = records[i];
        ASSERT_EQ(kind_of(r), Kind::Segment)
            << "record " << i << " (" << r.a << ", " << r.b << ", " << r.c << ", " << r.d << ")";
        EXPECT_FALSE(r.a == r.c && r.b == r.d) << "zero-length segment at record " << i;
        ++segments;
    }
    EXPECT_GE(segments, GetParam().min_segments);
    EXPECT_LE(segments, GetParam().max_segments);
}

TEST_P(MapFile, ExtentHoldsEverySegmentEnd) {
    const Record& e = records[0];
    ASSERT_LT(e.a, e.c);
    ASSERT_LT(e.b, e.d);
    // The extent is the region's box on the one plane.
    const MapCase& m = GetParam();
    const world::MapPosition low = world::to_map({m.south, m.west});
    const world::MapPosition high = world::to_map({m.north, m.east});
    EXPECT_NEAR(e.a, low.east, 0.01);
    EXPECT_NEAR(e.b, low.north, 0.01);
    EXPECT_NEAR(e.c, high.east, 0.01);
    EXPECT_NEAR(e.d, high.north, 0.01);
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Record& r = records[i];
        if (kind_of(r) == Kind::Beacon) {
            EXPECT_TRUE(e.a <= r.c && r.c <= e.c && e.b <= r.d && r.d <= e.d)
                << "record " << i << " beacon outside the extent";
            continue;
        }
        if (kind_of(r) != Kind::Segment) continue;
        for (auto [x, y] : {std::pair{r.a, r.b}, std::pair{r.c, r.d}}) {
            ASSERT_TRUE(e.a <= x && x <= e.c && e.b <= y && y <= e.d)
                << "record " << i << " end (" << x << ", " << y << ") outside the extent";
        }
    }
}

TEST_P(MapFile, VariationZonesTileTheExtentInAscendingOrder) {
    const Record& e = records[0];
    std::vector<Record> zones;
    for (const Record& r : records)
        if (kind_of(r) == Kind::Variation) zones.push_back(r);
    ASSERT_FALSE(zones.empty());

    EXPECT_LE(zones.front().b, std::ceil(e.a));
    EXPECT_GE(zones.back().c, std::floor(e.c));
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const Record& z = zones[i];
        EXPECT_LE(z.b, z.c) << "zone " << i;
        EXPECT_EQ(z.d, std::round(z.d)) << "zone " << i << " is not whole degrees";
        EXPECT_LE(std::fabs(z.d), 30.0f) << "zone " << i;
        if (i == 0) continue;
        const Record& prev = zones[i - 1];
        // Lookups floor the east value, so neighbouring zones must meet at whole units.
        EXPECT_EQ(z.b, prev.c + 1.0f) << "gap or overlap before zone " << i;
        EXPECT_NE(z.d, prev.d) << "zones " << i - 1 << " and " << i << " should be one";
    }
}

// Limits are loose: they catch a lost border call, a wrong resolution or a runaway
// file, not the exact output of one GMT release.
INSTANTIATE_TEST_SUITE_P(
    Map, MapFile,
    ::testing::Values(MapCase{"EUR.MAP", 40000, 120000, 2u << 20, -12, 35, 34, 72},
                      MapCase{"GB.MAP", 10000, 250000, 4u << 20, -11, 2.5, 49.5, 61.2}),
    [](const auto& param_info) {
        std::string n = param_info.param.file;
        return n.substr(0, n.find('.'));
    });

float variation_at(const std::vector<Record>& records, float east) {
    const float e = std::floor(east);
    for (const Record& r : records)
        if (kind_of(r) == Kind::Variation && r.b <= e && e <= r.c) return r.d;
    return NAN;
}

// Around 1995 the compass pointed a few degrees west of north over Britain and
// Ireland, and the westerly variation fell off towards the east across Europe; a
// sign slip or reversed bands would show here.
TEST(MapFileVariation, HasTheRightSignAndTrend) {
    const auto gb = read_records(read_bytes(map_path("GB.MAP")));
    const auto eur = read_records(read_bytes(map_path("EUR.MAP")));
    ASSERT_FALSE(gb.empty());
    ASSERT_FALSE(eur.empty());

    const float gb_centre = variation_at(gb, static_cast<float>(world::to_map({55, -4}).east));
    EXPECT_LE(gb_centre, -3.0f);
    EXPECT_GE(gb_centre, -9.0f);

    const Record& ext = eur[0];
    const float west = variation_at(eur, ext.a + 1.0f);
    const float east = variation_at(eur, ext.c - 1.0f);
    EXPECT_LT(west, 0.0f);
    EXPECT_GT(east, 0.0f);
    float last = -1000.0f;
    for (const Record& r : eur) {
        if (kind_of(r) != Kind::Variation) continue;
        EXPECT_GT(r.d, last) << "at east " << r.b;
        last = r.d;
    }
}

// Point to segment, in map units.
double distance_to(float px, float py, const Record& s) {
    const double dx = s.c - s.a, dy = s.d - s.b, len = dx * dx + dy * dy;
    const double t = len == 0 ? 0 : std::clamp(((px - s.a) * dx + (py - s.b) * dy) / len, 0.0, 1.0);
    return std::hypot(px - s.a - t * dx, py - s.b - t * dy);
}

// Both maps draw Britain and Ireland, from two resolutions of one coastline: on one plane, the
// coarser map's points lie on the finer map's lines. (Where the coarser one cuts across an
// estuary the coasts are not the same; a few of its points stand off there.)
TEST(MapFilePlane, EurAndGbDrawTheSameCoastWithinAKilometre) {
    const auto eur = read_records(read_bytes(map_path("EUR.MAP")));
    const auto gb = read_records(read_bytes(map_path("GB.MAP")));
    ASSERT_FALSE(eur.empty());
    ASSERT_FALSE(gb.empty());
    constexpr double cell = 8;  // map units: 2 km
    const auto key = [](double x, double y) {
        return static_cast<long>(std::floor(x / cell)) * 100000 +
               static_cast<long>(std::floor(y / cell));
    };
    std::multimap<long, std::size_t> grid;
    for (std::size_t i = 1; i < gb.size(); ++i) {
        const Record& r = gb[i];
        if (kind_of(r) != Kind::Segment) continue;
        for (double x = std::floor(std::min(r.a, r.c) / cell) * cell; x <= std::max(r.a, r.c);
             x += cell)
            for (double y = std::floor(std::min(r.b, r.d) / cell) * cell; y <= std::max(r.b, r.d);
                 y += cell)
                grid.emplace(key(x, y), i);
    }
    const Record& frame = gb[0];
    constexpr double km = 1 / 0.256;
    std::size_t points = 0, near = 0;
    for (std::size_t i = 1; i < eur.size(); ++i) {
        const Record& r = eur[i];
        if (kind_of(r) != Kind::Segment) continue;
        for (auto [x, y] : {std::pair{r.a, r.b}, std::pair{r.c, r.d}}) {
            // Away from the frame, where the finer map is cut off.
            if (!(frame.a + 20 < x && x < frame.c - 20 && frame.b + 20 < y && y < frame.d - 20))
                continue;
            ++points;
            double best = 1e9;
            for (double gx = x - cell; gx <= x + cell; gx += cell)
                for (double gy = y - cell; gy <= y + cell; gy += cell) {
                    const auto [from, to] = grid.equal_range(key(gx, gy));
                    for (auto it = from; it != to; ++it)
                        best = std::min(best, distance_to(x, y, gb[it->second]));
                }
            near += best <= km;
        }
    }
    ASSERT_GT(points, 5000u);
    EXPECT_GE(static_cast<double>(near), 0.99 * static_cast<double>(points))
        << near << " of " << points << " points of EUR.MAP lie within a km of GB.MAP's lines";
}

TEST(MapFileNo, ExistsAndIsEmpty) {
    const std::string path = map_path("NO.MAP");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

}  // namespace
