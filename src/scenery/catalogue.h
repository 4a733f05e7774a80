// The scenery catalogue: the SC1 files of the scenery directory with their centre, radius,
// size and name, the start-up scan with its messages, and the two ways of reordering.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/program.h"

namespace scenery {

// Where a scan's texts go (the intro screen at start-up): a progress dot every 50 files
// examined, and the start-up scan's messages. A scan without one shows nothing.
using ScanReport = void (*)(state::Program& p, std::string_view text);

constexpr int k_max_records = 1000;
constexpr std::size_t k_header_size = 72;  // the header fields the catalogue reads lie in it

// The pure half of the scan, for whoever reads the files another way (the scenery library).
// The base name of a name the directory search found; none when it has no dot, which ends the
// scan.
std::optional<std::string> record_base_name(const std::string& found);
// Fill a record from the first got bytes of the file (its header) and its length; false for an
// empty file, which the scan skips.
bool fill_record(const std::string& base, const unsigned char* head, std::size_t got,
                 std::int64_t length, state::CatalogueRecord& r);
// Whether the scan keeps a record: by the area selection when one is set, else by a radius
// other than 0.
bool record_accepted(const state::Catalogue& c, const state::CatalogueRecord& r);

// Rebuild every record, the count and the total bytes from the current directory, honouring
// the file selection and the area selection.
void catalogue_scan(state::Program& p, ScanReport report = nullptr);
// The scan at start-up, with the fallback to the start-up directory and its messages.
void startup_scan(state::Program& p, ScanReport report = nullptr);
// Exchange all fields of two records.
void exchange_records(state::Program& p, int first, int second);
// Bring the file of record b to the place of the file of record a in the directory listing
// and the other to b's, each keeping its name and contents: the drives keep the new order for
// the run, and no file changes.
void file_order_swap(state::Program& p, int first, int second);
// The file name of a record: its first 8 characters without trailing blanks, then ".SC1".
std::string record_file_name(const state::CatalogueRecord& record);

// Positions as stored in an SC1 header and as map units.
float map_units_from_raw(std::int32_t raw);
std::int32_t raw_from_map_units(double value);

}  // namespace scenery
