// The library's reading of one SC1 file: the catalogue's record and the object reader's tables
// from the program itself, and a look at the header's section table for what would make the
// program read the wrong bytes.
#include "scenery_file.h"

#include <algorithm>
#include <cstdlib>
#include "headless.h"
#include "scenery/catalogue.h"
#include "scenery/object_tables.h"
#include "scenery/objects.h"
#include "state/program.h"

namespace library {

namespace {

// Turns the bytes of one SC1 file into a SceneryFile. SceneryReader::read first checks the
// header's section table on the raw bytes, then takes the catalogue fields from fill_record and
// the object tables from scan_objects, whose entries nav_object and runway_object convert. A
// problem noted in the header does not stop the reading; only a refusal by fill_record ends it
// early, without objects. The glyph table needed for scanning is made once and kept in the reader
// between files.
constexpr struct {
    Kind kind;
    const char* name;
} k_kinds[] = {{Kind::ndb, "ndb"}, {Kind::vor, "vor"},       {Kind::ils, "ils"},
               {Kind::com, "com"}, {Kind::runway, "runway"}, {Kind::scenery, "scenery"}};

// The object sections by their words in the header's section table; the last runs to word 0.
constexpr struct {
    const char* name;
    // These are the byte positions of two header words, and the words hold the section's bounds:
    // the rivers run from the value at 12 to the value at 14, where the roads begin.
    int start, end;
} k_sections[] = {{"navigation aids and COM", 8, 10},
                  {"polygons", 10, 12},
                  {"rivers", 12, 14},
                  {"roads", 14, 16},
                  {"lines", 16, 18},
                  {"runways", 18, 20},
                  {"mountains", 20, 22},
                  {"towers and fuel", 24, 0}};

// Words are little-endian: bytes 0x34 0x12 give 0x1234, or 4660. A word that does not lie wholly
// within the bytes reads as 0.
unsigned word(const std::vector<std::uint8_t>& b, int at) {
    const auto i = static_cast<std::size_t>(at);
    return i + 1 < b.size() ? b[i] | b[i + 1] << 8 : 0;
}

std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    // Without this return a text of blanks only would make substr throw. Only blanks are cut; tabs
    // and line breaks stay.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void section_problems(const std::vector<std::uint8_t>& b, std::vector<std::string>& out) {
    const std::size_t size = b.size();
    if (size == 0) {
        out.push_back("empty file: the program skips it");
        return;
    }
    // The section table lies in the header, so a file this short gets this one problem and its
    // words are not judged.
    if (size < scenery::k_header_size) {
        out.push_back("shorter than its header: " + std::to_string(size) + " of " +
                      std::to_string(scenery::k_header_size) + " bytes");
        return;
    }
    for (const auto& s : k_sections) {
        const unsigned start = word(b, s.start), end = word(b, s.end);
        const std::string what = std::string(s.name) + " section ";
        // The tests form a chain, so a section gets one problem at most. In a file of 3000 bytes,
        // words 2900 and 3100 are reported as ending beyond the file, while an end of exactly 3000
        // is accepted. An empty section may point into the header, since no byte of it would be
        // read.
        if (start > end)
            out.push_back(what + "starts at " + std::to_string(start) + ", after its end at " +
                          std::to_string(end));
        else if (end > size)
            out.push_back(what + "ends at " + std::to_string(end) +
                          ", beyond the end of the file (" + std::to_string(size) + " bytes)");
        else if (start < scenery::k_header_size && end > start)
            out.push_back(what + "starts at " + std::to_string(start) + ", inside the header");
    }
}

Object nav_object(const state::NavEntry& e) {
    Object o;
    o.east = e.east;
    o.north = e.north;
    // The label begins with the frequency in its first six characters; strtod gives 0 if no number
    // stands there.
    const std::string freq = trim(e.text.substr(0, 6));
    o.freq = std::strtod(freq.c_str(), nullptr);
    switch (static_cast<int>(e.kind)) {
        case 1:
            o.kind = Kind::ndb;
            o.text = e.text;
            break;
        case 2:
            o.kind = Kind::vor;
            o.text = e.text;
            break;
        case 3:
            // For a label of "110.30", "271" and the degree sign, ten bytes in all, the cut takes
            // 10 - 7 = 3 characters from position 6 and the course is 271. It is made before the
            // conversion, because the sign is one byte in code page 437 but two in UTF-8.
            o.kind = Kind::ils;
            // The course lies between the frequency and the degree sign.
            if (e.text.size() > 7)
                o.course = std::atoi(e.text.substr(6, e.text.size() - 7).c_str());
            o.text = utf8_from_cp437(e.text);
            break;
        // Every kind other than 1, 2 and 3 is taken as a COM.
        default: {
            o.kind = Kind::com;
            // The station's name without the line breaks the program puts in for the screen.
            std::string name = e.text.size() > 8 ? e.text.substr(8) : "";
            for (std::size_t at; (at = name.find(" \r\n")) != std::string::npos;) name.erase(at, 3);
            o.name = utf8_from_cp437(name);
            // The label is put together anew from the trimmed frequency and the cleaned name, as
            // in "118.10 TOWER".
            o.text = freq + " " + o.name;
            break;
        }
    }
    return o;
}

Object runway_object(const state::RunwayEntry& r) {
    Object o;
    o.kind = Kind::runway;
    o.name = o.text = trim(r.designator);
    o.east = r.east;
    o.north = r.north;
    o.heading = r.heading;
    o.length_m = r.length;
    o.width_m = r.width;
    o.altitude_m = r.altitude;
    return o;
}

}  // namespace

// A kind that is not in the table gives an empty string, never null.
const char* kind_name(Kind k) {
    for (const auto& e : k_kinds)
        if (e.kind == k) return e.name;
    return "";
}

// Letter case does not matter, so "ILS" finds ils. Only A to Z are lowered, whatever the locale,
// and k is left alone when nothing matches.
bool kind_from_name(const std::string& word, Kind& k) {
    std::string lower = word;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& e : k_kinds)
        if (lower == e.name) {
            k = e.kind;
            return true;
        }
    return false;
}

SceneryFile SceneryReader::read(const std::string& found,
                                const std::vector<std::uint8_t>& bytes) const {
    SceneryFile f;
    f.file = found;
    f.size = static_cast<std::int64_t>(bytes.size());
    section_problems(bytes, f.problems);
    state::CatalogueRecord r;
    const std::string base = scenery::record_base_name(found).value_or(found);
    if (scenery::fill_record(base, bytes.data(), bytes.size(), f.size, r)) {
        f.name = utf8_from_cp437(r.name);
        // The description starts after the padded base and its blank, at position 9. It is cut
        // from the original bytes, since conversion can make a character longer and shift the
        // positions.
        f.description = r.name.size() > 9 ? utf8_from_cp437(r.name.substr(9)) : "";
        f.east = r.east;
        f.north = r.north;
        f.radius = r.radius;
    } else {
        // A refused file still gets a name and a place, the centre of the plane, and keeps the
        // problems found so far.
        f.name = utf8_from_cp437(base);
        f.east = f.north = state::k_plane_centre;
        return f;
    }
    // This const method fills members of the reader without a lock, so one reader serves one
    // thread at a time. The flag is set last: if making the program throws, the next file tries
    // again.
    if (!have_glyphs_) {
        // The glyph table belongs to a Program, which needs a host: a headless one, used here.
        const HeadlessProgram h;
        glyphs_ = h.p->glyphs;
        have_glyphs_ = true;
    }
    state::ObjectTables t;
    scenery::empty_all(t);
    t.file = bytes;
    scenery::scan_objects(t, glyphs_);
    // Both tables are counted from 1 up to and including their count. Navigation aids and COMs
    // come before the runways in the list.
    for (int i = 1; i <= t.nav_count; ++i) f.objects.push_back(nav_object(t.nav[i]));
    for (int i = 1; i <= t.runway_count; ++i) f.objects.push_back(runway_object(t.runways[i]));
    // The count cannot tell a file that just fills the table from one with more runways, so both
    // get this note.
    if (t.runway_count >= scenery::k_runway_capacity)
        f.problems.push_back("the runway table is full (" +
                             std::to_string(scenery::k_runway_capacity) +
                             "): any further runway of the file is not shown");
    return f;
}

}  // namespace library
