// NMEA 0183 into position messages: the sentences a simulator or a GPS receiver sends, their
// checks, and the background map's projection that turns latitude and longitude into map units.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "route.h"

namespace remote {

// The point a background map is projected about (degrees north, degrees east).
struct Reference {
    double lat0 = 52, lon0 = 10;
};
// EUR.MAP is drawn about 52 N 10 E and GB.MAP about 55 N 4 W; nullopt for any other name.
std::optional<Reference> map_reference(std::string_view name);
// The map generator's equirectangular projection: map units of 0.256 km about 16384.
void project(const Reference& ref, double lat, double lon, double& east, double& north);

// What can be wrong with a line from the source; each kind is told once.
enum class Fault { garbled, checksum, invalid_fix, latitude, longitude, count };
const char* fault_text(Fault f);

// Cuts the source's bytes into sentences and keeps the latest altitude ($..GGA); every valid
// $..RMC gives one position to send.
class NmeaReader {
public:
    explicit NmeaReader(Reference ref) : ref_(ref) {}
    struct Taken {
        std::vector<Position> positions;
        std::vector<Fault> new_faults;  // kinds seen for the first time in these bytes
    };
    Taken take(std::string_view bytes);

private:
    void sentence(std::string_view line, Taken& out);
    void fault(Fault f, Taken& out);

    Reference ref_;
    std::string pending_;
    bool in_sentence_ = false;
    double altitude_ft_ = 0;
    int heading_ = 0;
    bool told_[static_cast<int>(Fault::count)] = {};
};

}  // namespace remote
