// The 810 nav.dat: a byte-order line ("I" or "A"), a version line, one row per navaid, "99" at
// the end.
#include "nav_dat.h"

#include <cmath>

#include "data_rows.h"

namespace world {

// An ndb's 340 is already in kHz; for another kind 11420 counts steps of 10 kHz and gives 114200.
double NavRecord::frequency_khz() const {
    return kind == NavKind::ndb ? frequency : frequency * 10.0;
}

double NavRecord::frequency_mhz() const {
    return kind == NavKind::ndb ? frequency / 1000.0 : frequency / 100.0;
}

double NavRecord::course_deg() const {
    switch (kind) {
        case NavKind::localiser:
        case NavKind::localiser_only:
        case NavKind::outer_marker:
        case NavKind::middle_marker:
        // fmod turns a course written as 360 into 0.
        case NavKind::inner_marker: return std::fmod(column7, 360.0);
        case NavKind::glide_slope: return std::fmod(std::fmod(column7, 100000.0), 360.0);
        default: return 0;
    }
}

namespace {

// Rows of these codes carry airport and runway between the ident and the name, so read_row() asks
// for two more columns.
bool is_ils_part(int code) { return code >= 4 && code <= 9; }
bool is_known(int code) { return (code >= 2 && code <= 9) || code == 12 || code == 13; }

NavRecord read_row(const Row& row, int code) {
    row.need(is_ils_part(code) ? 10 : 8, "a navaid");
    NavRecord r;
    r.kind = static_cast<NavKind>(code);
    r.line = row.line();
    r.lat_deg = row.latitude(1);
    r.lon_deg = row.longitude(2);
    r.elevation_ft = row.integer(3);
    r.frequency = row.integer(4);
    // 0 is let through, since a marker has no frequency.
    if (r.frequency < 0) row.fail("a frequency below 0");
    r.range_nm = row.integer(5);
    r.column7 = row.number(6);
    r.ident = std::string(row.column(7));
    if (is_ils_part(code)) {
        r.airport = std::string(row.column(8));
        r.runway = std::string(row.column(9));
        // need() does not cover column 10, so a missing name is left empty.
        r.name = row.text_from(10);
    } else {
        r.name = row.text_from(8);
    }
    return r;
}

NavData parse(LineReader& lines, const std::string& file) {
    NavData data;
    data.version = read_version(lines, file, "810", "a nav.dat");
    std::string_view line;
    while (lines.next(line)) {
        const Row row(line, file, lines.number());
        if (row.size() == 0) continue;
        const int code = row.code();
        if (code == 99) break;
        // Rows of other codes, and those whose code is not a number (-1), leave no message in
        // skipped.
        if (!is_known(code)) continue;
        // Only read_row() is guarded: a bad row costs itself alone, while a DataError from next(),
        // as for a damaged gzip file, ends the whole read and no NavData is returned.
        try {
            data.records.push_back(read_row(row, code));
        } catch (const DataError& e) {
            data.skipped.push_back(e.what());
        }
    }
    return data;
}

}  // namespace

NavData parse_nav_dat(std::string_view text, const std::string& file) {
    LineReader lines(text);
    return parse(lines, file);
}

NavData read_nav_dat(const std::string& path) {
    LineReader lines = LineReader::from_file(path);
    return parse(lines, path);
}

}  // namespace world
