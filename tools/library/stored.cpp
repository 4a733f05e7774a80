// Reading the whole library back for overlaps, checks and exports.
#include "stored.h"

#include <map>

#include "scenery/catalogue.h"

namespace library {

std::vector<StoredScenery> load_all(Db& db) {
    std::vector<StoredScenery> out;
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
            if (x.dir != dir) {
                dir = x.dir;
                listed = 0;
            }
            if (x.size > 0 && x.radius != 0 && listed < scenery::k_max_records) {
                x.listed = true;
                ++listed;
            }
            by_id[s.integer(0)] = out.size();
            out.push_back(std::move(x));
        }
    }
    Statement o = db.prepare(
        "SELECT scenery, kind, text, name, freq, east, north, lat, lon, course, heading, "
        "length_m, width_m, altitude_m FROM object ORDER BY id");
    while (o.step()) {
        const auto it = by_id.find(o.integer(0));
        if (it == by_id.end()) continue;
        StoredObject x;
        kind_from_name(o.text(1), x.object.kind);
        x.object.text = o.text(2);
        x.object.name = o.text(3);
        x.object.freq = o.real(4);
        x.object.east = o.real(5);
        x.object.north = o.real(6);
        x.lat = o.real(7);
        x.lon = o.real(8);
        x.object.course = static_cast<int>(o.integer(9));
        x.object.heading = o.real(10);
        x.object.length_m = o.real(11);
        x.object.width_m = o.real(12);
        x.object.altitude_m = o.real(13);
        out[it->second].objects.push_back(std::move(x));
    }
    Statement p = db.prepare("SELECT scenery, what FROM problem ORDER BY rowid");
    while (p.step()) {
        const auto it = by_id.find(p.integer(0));
        if (it != by_id.end()) out[it->second].problems.push_back(p.text(1));
    }
    return out;
}

}  // namespace library
