// The reference is searched by kind and frequency first: a real station is looked at only when
// it could be the beacon's.
#include "check.h"

#include <cmath>
#include <map>

#include "plane.h"
#include "scenery/catalogue.h"
#include "text_out.h"

namespace library {

namespace {

// Reference stations by kind and frequency in the units the library keeps (kHz for an NDB,
// hundredths of a MHz otherwise), so that a frequency finds its stations by an exact key.
using Key = std::pair<Kind, long>;

// Gives a reference record the key that a scenery beacon of the same kind and frequency gets. Both
// localiser kinds fold into Kind::ils, so an ILS beacon is matched by either. A record of another
// kind yields nullopt, and check then leaves it out of the map.
std::optional<Key> key_of(const world::NavRecord& r) {
    switch (r.kind) {
        case world::NavKind::ndb: return Key{Kind::ndb, std::lround(r.frequency_khz())};
        case world::NavKind::vor: return Key{Kind::vor, std::lround(r.frequency_mhz() * 100)};
        case world::NavKind::localiser:
        case world::NavKind::localiser_only:
            return Key{Kind::ils, std::lround(r.frequency_mhz() * 100)};
        default: return std::nullopt;
    }
}

// Must scale and round as the overload above does, or equal frequencies would miss each other in
// the map. A VOR on 113.95 MHz becomes 11395 and an NDB on 362 kHz stays 362. Rounding also
// absorbs a product that lands a hair below the whole number, which truncation would turn into
// 11394.
Key key_of(const Object& o) {
    return {o.kind, o.kind == Kind::ndb ? std::lround(o.freq) : std::lround(o.freq * 100)};
}

std::string freq_text(const Object& o) {
    return o.kind == Kind::ndb ? fixed(o.freq, 0) + " kHz" : fixed(o.freq, 2) + " MHz";
}

std::string upper(const char* s) {
    std::string t = s;
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

// Appends one finding for each NDB, VOR or ILS of the scenery that has no reference station with
// its key within k_reference_reach_km. The pointers in ref need only live through the call,
// because nothing stored in a finding refers to them.
void against_reference(const StoredScenery& s,
                       const std::map<Key, std::vector<const world::NavRecord*>>& ref,
                       std::vector<Finding>& out) {
    for (const StoredObject& x : s.objects) {
        const Object& o = x.object;
        // The other kinds have no key in the map, so without this skip each of them would be
        // reported as a beacon with no real station.
        if (o.kind != Kind::ndb && o.kind != Kind::vor && o.kind != Kind::ils) continue;
        const world::NavRecord* nearest = nullptr;
        double nearest_km = 0;
        const auto it = ref.find(key_of(o));
        if (it != ref.end())
            for (const world::NavRecord* r : it->second) {
                const double d = world::distance_km({x.lat, x.lon}, {r->lat_deg, r->lon_deg});
                if (!nearest || d < nearest_km) {
                    nearest = r;
                    nearest_km = d;
                }
            }
        // A station at exactly the reach still counts as a match. When the key is not in the map,
        // nearest is still null and the beacon goes on to be reported.
        if (nearest && nearest_km <= k_reference_reach_km) continue;
        Finding f;
        f.scenery = &s;
        f.object = &x;
        f.what = upper(kind_name(o.kind)) + " " + freq_text(o) + " at " + fixed(x.lat, 4) + " " +
                 fixed(x.lon, 4) + ": no real " + upper(kind_name(o.kind)) + " on " + freq_text(o) +
                 " within " + fixed(k_reference_reach_km, 0) + " km";
        if (nearest) {
            // The record is copied, so the finding stays valid after the reference is gone, unlike
            // its pointers to the scenery and the object.
            f.nearest = *nearest;
            f.nearest_km = nearest_km;
            f.what += "; the nearest is " + nearest->ident +
                      (nearest->name.empty() ? "" : " (" + nearest->name + ")") + " at " +
                      fixed(nearest_km, 1) + " km";
        } else {
            f.what += "; none on that frequency in the reference";
        }
        out.push_back(std::move(f));
    }
}

}  // namespace

// Without a reference only the checks on the sceneries themselves run. The findings keep the order
// of the list, and within one scenery the damage comes first, then radius and listing, then the
// beacons.
std::vector<Finding> check(const std::vector<StoredScenery>& all, const world::NavData* reference) {
    std::map<Key, std::vector<const world::NavRecord*>> ref;
    if (reference)
        for (const world::NavRecord& r : reference->records)
            if (const auto k = key_of(r)) ref[*k].push_back(&r);
    std::vector<Finding> out;
    for (const StoredScenery& s : all) {
        auto found = [&](std::string what) {
            Finding f;
            f.scenery = &s;
            f.what = std::move(what);
            out.push_back(std::move(f));
        };
        for (const std::string& p : s.problems) found(p);
        if (s.size > 0 && s.radius == 0) found("radius 0: the program leaves it off the map");
        if (s.radius < 0) found("radius " + std::to_string(s.radius) + " below 0");
        // A radius of 0 is excluded here because the line above has already given the reason why
        // such a scenery is missing.
        if (s.size > 0 && s.radius != 0 && !s.listed)
            found("past the " + std::to_string(scenery::k_max_records) +
                  "th scenery of its directory: the program never lists it");
        if (reference) against_reference(s, ref, out);
    }
    return out;
}

// The plain form is two tab-separated fields, path and problem. The JSON form adds the beacon's
// fields only when the finding has an object, and the nested nearest station only when one was
// found.
std::string finding_line(const Finding& f, bool json) {
    if (!json) return tsv_field(f.scenery->path()) + '\t' + tsv_field(f.what);
    std::string j = "{\"file\":" + json_string(f.scenery->path()) +
                    ",\"scenery\":" + json_string(f.scenery->name) +
                    ",\"problem\":" + json_string(f.what);
    if (f.object) {
        const Object& o = f.object->object;
        j += ",\"kind\":\"" + std::string(kind_name(o.kind)) +
             "\",\"freq\":" + (o.kind == Kind::ndb ? fixed(o.freq, 0) : fixed(o.freq, 2)) +
             ",\"lat\":" + fixed(f.object->lat, 6) + ",\"lon\":" + fixed(f.object->lon, 6);
        if (f.nearest)
            j += ",\"nearest\":{\"ident\":" + json_string(f.nearest->ident) +
                 ",\"name\":" + json_string(f.nearest->name) +
                 ",\"lat\":" + fixed(f.nearest->lat_deg, 6) +
                 ",\"lon\":" + fixed(f.nearest->lon_deg, 6) +
                 ",\"distance_km\":" + fixed(f.nearest_km, 3) + "}";
    }
    return j + "}";
}

}  // namespace library
