// The scenery catalogue: one record per SC1 file found, read from the header fields alone.
#include "scenery/catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "output/format.h"
#include "settings/environ.h"

namespace scenery {

namespace {

constexpr int k_dot_every = 50;
constexpr std::size_t k_east_at = 26, k_north_at = 30, k_radius_at = 34, k_desc_at = 42;
constexpr std::size_t k_desc_size = 30;

std::int32_t le32(const unsigned char* b) {
    const std::uint32_t u =
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return static_cast<std::int32_t>(u);
}

std::int16_t le16(const unsigned char* b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | b[1] << 8));
}

// A start-up directory taken in a root ends in a second backslash; it is still that root.
bool same_directory(std::string a, std::string b) {
    for (std::string* d : {&a, &b})
        if (d->size() > 3 && d->compare(d->size() - 2, 2, "\\\\") == 0) d->pop_back();
    return a == b;
}

}  // namespace

bool area_set(const state::Catalogue& c) { return c.area_east_min != 0 && c.area_north_min != 0; }

bool record_accepted(const state::Catalogue& c, const state::CatalogueRecord& r) {
    if (area_set(c))
        return c.area_east_min <= r.east && r.east <= c.area_east_max &&
               c.area_north_min <= r.north && r.north <= c.area_north_max;
    return r.radius != 0;
}

std::optional<std::string> record_base_name(const std::string& found) {
    const std::size_t dot = found.find('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string blanked = found;
    blanked.replace(dot, std::min<std::size_t>(4, blanked.size() - dot),
                    std::string(std::min<std::size_t>(4, blanked.size() - dot), ' '));
    return output::trim_right(blanked.substr(0, 8));
}

// A file shorter than the header yields zeros for the numbers and only the description bytes
// it has.
bool fill_record(const std::string& base, const unsigned char* head, std::size_t got,
                 std::int64_t length, state::CatalogueRecord& r) {
    if (length == 0) return false;
    unsigned char h[k_header_size] = {};
    std::copy_n(head, std::min(got, k_header_size), h);
    got = std::min(got, k_header_size);
    std::string_view desc;
    if (got > k_desc_at)
        desc = std::string_view(reinterpret_cast<const char*>(h + k_desc_at),
                                std::min(k_desc_size, got - k_desc_at));
    while (!desc.empty() && desc.back() == ' ') desc.remove_suffix(1);
    // Built in the record's own text, which a rescan finds long enough already.
    r.name.assign(base, 0, 8);
    r.name.resize(8, ' ');
    r.name += ' ';
    r.name += desc;
    r.east = map_units_from_raw(le32(h + k_east_at));
    r.north = map_units_from_raw(le32(h + k_north_at));
    r.radius = le16(h + k_radius_at);
    r.size = static_cast<float>(length);
    return true;
}

float map_units_from_raw(std::int32_t raw) {
    return static_cast<float>(static_cast<double>(raw) / 65536.0 + state::k_plane_centre);
}

std::int32_t raw_from_map_units(double value) {
    const double raw = std::nearbyint((value - state::k_plane_centre) * 65536.0);
    using limits = std::numeric_limits<std::int32_t>;
    if (!(raw >= limits::min())) return limits::min();
    if (raw > limits::max()) return limits::max();
    return static_cast<std::int32_t>(raw);
}

std::string record_file_name(const state::CatalogueRecord& record) {
    return output::trim_right(record.name.substr(0, 8)) + ".SC1";
}

void catalogue_scan(state::Program& p, ScanReport report) {
    state::Catalogue& c = p.catalogue;
    const std::string& selection = p.settings.file_selection;
    const std::string pattern = (selection.empty() ? std::string("*") : selection) + ".sc1";
    c.count = 0;
    c.total_bytes = 0;
    // A selection picks files of the scenery directory, where they are opened: one that names
    // a drive or a directory matches none there, and the start-up then takes every file.
    if (selection.find_first_of("\\/:") != std::string::npos) return;
    // The directory is looked up and listed once for the whole scan.
    platform::DirectorySearch search(p.host.drives, pattern);
    for (std::size_t k = 0; k < search.names().size(); ++k) {
        const std::optional<std::string> base = record_base_name(search.names()[k]);
        if (!base) break;

        const int slot = c.count + 1;
        if (static_cast<int>(c.records.size()) <= slot) c.records.resize(slot + 1);
        state::CatalogueRecord& r = c.records[slot];
        unsigned char head[k_header_size];
        std::size_t got = 0;
        const std::int64_t length = search.read_head(k, head, k_header_size, got);
        if (!fill_record(*base, head, got, length, r)) continue;
        c.count = static_cast<std::int16_t>(slot);
        const bool keep = record_accepted(c, r);
        // The file just examined counts, whether it stays or not.
        if (c.count % k_dot_every == 0 && report) report(p, ".");
        if (keep) {
            // A sum past the 32-bit range is an overflow, which the error handler absorbs by
            // going on after the addition: the total keeps the sum it had reached.
            const double total = static_cast<double>(c.total_bytes) + static_cast<double>(r.size);
            if (total <= std::numeric_limits<std::int32_t>::max())
                c.total_bytes = static_cast<std::int32_t>(total);
        } else {
            --c.count;
        }
        if (c.count >= k_max_records) break;
    }
}

void startup_scan(state::Program& p, ScanReport report) {
    state::Catalogue& c = p.catalogue;
    state::RunSettings& s = p.settings;
    auto say = [&](const std::string& text) {
        if (report) report(p, text);
    };
    catalogue_scan(p, report);
    if (c.count == 0 && !same_directory(s.scenery_dir, s.startup_dir)) {
        s.scenery_dir = settings::enter_directory(p, s.startup_dir);
        p.host.text().bell();
        say(std::string("there are none in the path you have indicated") + state::Program::k_crlf);
        say("checking in the local directory ");
        catalogue_scan(p, report);
    }
    if (c.count == 0 && s.command_line.empty()) {
        p.host.text().bell();
        say(std::string("there are none in the local directory") + state::Program::k_crlf);
    }
    if (c.count > 0)
        say(output::number_text_int(c.total_bytes) + " bytes in" +
            output::number_text_int(c.count) + " files ... OK" + state::Program::k_crlf);
}

void exchange_records(state::Program& p, int a, int b) {
    std::swap(p.catalogue.records.at(static_cast<std::size_t>(a)),
              p.catalogue.records.at(static_cast<std::size_t>(b)));
}

void file_order_swap(state::Program& p, int a, int b) {
    // The swap exists to bring a file to the front of the directory listing by making its
    // entries anew. This host lists a directory in name order, however its entries were made,
    // so the drives keep the swap's effect on the listing for the run instead: each file stays
    // as it is, with its owner, mode and times, and the next scan finds them in swapped order.
    const state::Catalogue& c = p.catalogue;
    p.host.drives.swap_listing_places(
        record_file_name(c.records.at(static_cast<std::size_t>(a))),
        record_file_name(c.records.at(static_cast<std::size_t>(b))));
}

}  // namespace scenery
