// The remote player's route and the bytes of the link: position messages out, text messages in.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace remote {

struct Position {
    double east = 0, north = 0;  // map units (0.256 km), the plane centred on 16384
    double altitude_ft = 0;
    int heading = 0;  // degrees
};

// The route over the demo map: west of the Rhine Main field, over it, and on to the north-east.
std::vector<Position> demo_route();
// A route file: one position a line, "east north altitude_ft heading"; "#" starts a comment.
// Throws std::runtime_error naming the line that cannot be read.
std::vector<Position> read_route(const std::string& text);

// The 21 bytes of a position message.
std::string position_message(const Position& p);
// What the program shows for a message: altitude in hundreds of feet and heading.
int shown_altitude(const Position& p);
int shown_heading(const Position& p);

// Takes the bytes the program sends and cuts them into what it said: text messages (with
// their check byte verified), the link test's "X" line, and anything else as raw bytes.
class Listener {
public:
    struct Said {
        enum class Kind { text, link_test, other } kind;
        std::string text;  // the text, or the raw bytes
        bool check_ok = true;
    };
    std::vector<Said> take(std::string_view bytes);

private:
    std::string pending_;
};

}  // namespace remote
