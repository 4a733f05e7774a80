// SC1 scenery model and writer: what a scenery holds, and the bytes the map viewer reads from it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sc1 {

using Bytes = std::vector<std::uint8_t>;

// Every refusal of the tools (a bad description, a value the format cannot hold).
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A point of the map plane in map units of 0.256 km, centred on 16384.
struct MapPoint {
    double east = 16384;
    double north = 16384;
};

// The map's projection of a geographic position (degrees, north and east positive).
MapPoint from_geographic(double latitude_deg, double longitude_deg);

enum class NavKind { ndb, vor, ils };

struct NavAid {
    NavKind kind = NavKind::ndb;
    MapPoint position;
    double frequency = 0;   // kHz for an NDB, MHz for a VOR or ILS
    double course_deg = 0;  // ILS only
};

struct ComStation {
    MapPoint position;  // stored in whole map units
    double frequency_mhz = 0;
    std::string name;
};

struct Runway {
    MapPoint position;
    int altitude_m = 0;
    int number = 0;  // 1 to 36
    int side = 0;    // 0 none, 1 left, 2 right, 3 centre
    double heading_deg = 0;
    int width_m = 0;
    int length_m = 0;
};

enum class LineClass { polygon = 1, river = 2, road = 3, line = 4 };

struct LineStep {
    enum class Op { colour, colour_long, move, line_to, close };
    Op op = Op::move;
    int colour = 0;
    MapPoint position;
};

struct LineObject {
    LineClass line_class = LineClass::line;
    std::vector<LineStep> steps;
};

struct MountainPoint {
    int index = 0;  // 0 to k_max_mountain_index
    MapPoint position;
    int height_m = 0;
};

struct Triangle {
    int colour = 0;
    int a = 0, b = 0, c = 0;
};

struct Mountain {
    std::vector<MountainPoint> points;
    std::vector<Triangle> triangles;
};

enum class PointKind { tower, fuel };

struct PointObject {
    PointKind kind = PointKind::tower;
    MapPoint position;
};

struct Scenery {
    MapPoint centre;
    int radius = 0;
    std::string description;
    std::vector<NavAid> nav_aids;
    std::vector<ComStation> coms;
    std::vector<Runway> runways;
    std::vector<LineObject> lines;
    std::vector<Mountain> mountains;
    std::vector<PointObject> points;
    bool zero_length = false;  // an empty file, for the catalogue's rule on them
};

// Header layout.
inline constexpr std::size_t k_header_size = 72;
inline constexpr std::size_t k_description_offset = 42;
inline constexpr std::size_t k_description_size = 30;
// Record layouts the readers rely on.
inline constexpr std::size_t k_beacon_record_size = 20;  // NDB and VOR
inline constexpr std::size_t k_ils_record_size = 22;
inline constexpr std::size_t k_com_fixed_size = 24;  // before the name
inline constexpr std::size_t k_runway_record_size = 58;
inline constexpr std::size_t k_point_record_size = 32;  // tower and fuel
inline constexpr int k_max_mountain_index = 80;         // higher indices could read as "Q" or "Z"

// The viewer's pattern scanners over a whole file, and what each one takes for a record: the byte
// it stands on (`at`) and every byte that made the pattern match.
enum class Scan { nav, runway, tower, mountain };
struct ScanMatch {
    std::size_t at = 0;
    std::vector<std::size_t> bytes;
};
std::vector<ScanMatch> scan_matches(const Bytes& file, Scan scan);
// The first match that is not one of `expected` (record starts in scan order), or, when the scan
// passes over an expected one, that one alone. Nothing when the scan reads exactly the records.
std::optional<ScanMatch> first_misreading(const Bytes& file, Scan scan,
                                          const std::vector<std::size_t>& expected);

std::uint8_t bcd(int two_digits);
// raw 32-bit position: (value - 16384) x 65536, to the nearest integer.
std::int32_t raw_position(double map_units);
// The smallest value at or above `value` none of whose `width` little-endian bytes is in `avoid`.
std::int64_t avoid_bytes(std::int64_t value, int width, const std::vector<std::uint8_t>& avoid);

// The whole file; throws Error when the scenery cannot be written (values out of range, too big).
Bytes write_sc1(const Scenery& scenery);

}  // namespace sc1
