// Reading the whole library back for overlaps, checks and exports.
#include "stored.h"

#include <map>

#include "scenery/catalogue.h"

namespace library {

// The offsets follow the order of k_object_columns, so a change there must be made here too. With
// first = 1, as load_all passes, the kind is read from column 1 and the altitude from column 13.
StoredObject object_row(const Statement& s, int first) {
    StoredObject x;
    Object& o = x.object;
    kind_from_name(s.text(first), o.kind);
    o.text = s.text(first + 1);
    o.name = s.text(first + 2);
    o.freq = s.real(first + 3);
    o.east = s.real(first + 4);
    o.north = s.real(first + 5);
    x.lat = s.real(first + 6);
    x.lon = s.real(first + 7);
    o.course = static_cast<int>(s.integer(first + 8));
    o.heading = s.real(first + 9);
    o.length_m = s.real(first + 10);
    o.width_m = s.real(first + 11);
    o.altitude_m = s.real(first + 12);
    return x;
}

std::vector<StoredScenery> load_all(Db& db) {
    std::vector<StoredScenery> out;
    // Maps a scenery's row id to its index in out. An index stays good when the vector grows and
    // moves its elements, where a pointer would not.
    std::map<std::int64_t, std::size_t> by_id;
    {
        Statement s = db.prepare(
            "SELECT id, dir, file, host_name, name, description, position, east, north, lat, "
            "lon, radius, radius_km, size FROM scenery ORDER BY dir, position");
        std::string dir;
        int listed = 0;
        while (s.step()) {
            StoredScenery x;
            x.dir = s.text(1);
            x.file = s.text(2);
            x.host_name = s.text(3);
            x.name = s.text(4);
            x.description = s.text(5);
            x.position = static_cast<int>(s.integer(6));
            x.east = s.real(7);
            x.north = s.real(8);
            x.lat = s.real(9);
            x.lon = s.real(10);
            x.radius = static_cast<int>(s.integer(11));
            x.radius_km = s.real(12);
            x.size = s.integer(13);
            // The query sorts by dir first, so a directory's records come together and one running
            // count is enough; it starts again at each new directory.
            if (x.dir != dir) {
                dir = x.dir;
                listed = 0;
            }
            // Records that are empty or have radius 0 take no place in the count: if the second of
            // a directory's first three is such a record, the first and third are counted as 1 and
            // 2.
            if (x.size > 0 && x.radius != 0 && listed < scenery::k_max_records) {
                x.listed = true;
                ++listed;
            }
            // Taken before the push_back, when the size is still the index this record will get.
            by_id[s.integer(0)] = out.size();
            out.push_back(std::move(x));
        }
    }
    Statement o = db.prepare(std::string("SELECT o.scenery, ") + k_object_columns +
                             " FROM object o ORDER BY o.id");
    while (o.step()) {
        const auto it = by_id.find(o.integer(0));
        // Column 0 is the owning scenery, so the object starts at column 1. One pass serves all
        // sceneries, each getting its objects in id order; a row whose scenery was not loaded is
        // passed over.
        if (it != by_id.end()) out[it->second].objects.push_back(object_row(o, 1));
    }
    Statement p = db.prepare("SELECT scenery, what FROM problem ORDER BY rowid");
    while (p.step()) {
        const auto it = by_id.find(p.integer(0));
        if (it != by_id.end()) out[it->second].problems.push_back(p.text(1));
    }
    return out;
}

}  // namespace library
