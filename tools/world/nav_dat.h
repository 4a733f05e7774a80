// Radio navigation aids from a nav.dat file of the public 810 format (plain or gzip-compressed).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace world {

// A file that cannot be read, or a row of it that cannot: `line` is 1-based, 0 for the file.
struct DataError : std::runtime_error {
    DataError(const std::string& file, int line, const std::string& message);
    int line = 0;
};

// The row codes of the 810 format.
enum class NavKind {
    ndb = 2,
    vor = 3,             // VOR, VOR-DME, VORTAC
    localiser = 4,       // the localiser of a full ILS
    localiser_only = 5,  // LOC, LDA, SDF without a glide slope
    glide_slope = 6,
    outer_marker = 7,
    middle_marker = 8,
    inner_marker = 9,
    dme = 12,  // paired with a VOR or an ILS
    dme_standalone = 13,
};

struct NavRecord {
    NavKind kind = NavKind::ndb;
    int line = 0;  // where the row stands in its file
    double lat_deg = 0, lon_deg = 0;
    int elevation_ft = 0;
    // As the file has it: kHz for an NDB, units of 10 kHz for the others (11420 is 114.20 MHz),
    // 0 for a marker.
    int frequency = 0;
    int range_nm = 0;
    // The seventh column: the VOR's slaved variation, the localiser's or marker's true course,
    // the glide slope's angle x 100000 + course, the DME's bias in NM.
    double column7 = 0;
    std::string ident;
    std::string airport;  // ILS parts (kinds 4 to 9): the airport's ICAO code
    std::string runway;   // and its runway designator
    std::string name;     // the rest of the row, such as "FRANKFURT VORTAC" or "ILS-cat-II"

    double frequency_khz() const;
    double frequency_mhz() const;
    // True course in degrees of a localiser, glide slope or marker; 0 for the other kinds.
    double course_deg() const;
};

struct NavData {
    std::string version;  // the version line, such as "810 Version - data cycle 2013.10, ..."
    std::vector<NavRecord> records;
    // One message "FILE:LINE: why" for every row of a known code that could not be read and was
    // left out (FlightGear's copy has two glide slopes without a frequency).
    std::vector<std::string> skipped;
};

// `file` names the source in messages. Rows of codes outside the 810 set are passed over; a file
// that is not an 810 nav.dat throws DataError.
NavData parse_nav_dat(std::string_view text, const std::string& file = "nav.dat");
// The same from a file, plain or gzip-compressed.
NavData read_nav_dat(const std::string& path);

}  // namespace world
