// One SC1 file as the library keeps it: the catalogue record, the objects the program's own
// reader takes out of it, and what is wrong with the file. Pure: bytes in, a record out.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace library {

enum class Kind { ndb, vor, ils, com, runway, scenery };
const char* kind_name(Kind k);
// "ndb" ... "scenery", any letter case; false for any other word.
bool kind_from_name(const std::string& word, Kind& k);

struct Object {
    Kind kind = Kind::ndb;
    std::string text;  // as the program labels it: "350", "113.50", "110.30 87°", "118.10 TOWER"
    std::string name;  // what a text pattern also matches: a COM's station, a runway's designator
    double freq = 0;   // kHz for an NDB, MHz otherwise; 0 for a runway
    double east = 0, north = 0;                                     // map units
    int course = 0;                                                 // ILS, degrees
    double heading = 0, length_m = 0, width_m = 0, altitude_m = 0;  // runways
};

struct SceneryFile {
    std::string file;         // the name the directory search found, e.g. BERLIN.SC1
    std::string name;         // the catalogue record's name: base padded to 8, blank, description
    std::string description;  // without its trailing blanks
    double east = 0, north = 0;  // the centre in map units
    int radius = 0;              // map units
    std::int64_t size = 0;
    std::vector<Object> objects;
    std::vector<std::string> problems;  // what is wrong with the file, one sentence each
};

// Texts from SC1 files are code page 437; the library writes UTF-8.
std::string utf8_from_cp437(const std::string& cp437);

class SceneryReader {
public:
    // A file of the directory: found is the search's name, bytes the whole file. COM names keep
    // the characters the program's glyph table has, taken at the first read (a re-index that
    // reads nothing never builds it).
    SceneryFile read(const std::string& found, const std::vector<std::uint8_t>& bytes) const;

private:
    mutable std::array<std::string, 256> glyphs_{};
    mutable bool have_glyphs_ = false;
};

}  // namespace library
