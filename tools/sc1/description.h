// Readable text descriptions of sceneries and of the other demo files, and their parsing.
#pragma once

#include <string>
#include <vector>

#include "sc1.h"

namespace sc1 {

// One line of a description, cut into words at blanks; blank lines and "#" lines are dropped.
struct DescriptionLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
    std::vector<std::size_t> starts;  // where each word begins in text

    // The text after the first n words, blanks trimmed at both ends (a name or a free text).
    std::string rest(std::size_t n) const;
    [[noreturn]] void fail(const std::string& message) const;
    void need(std::size_t count) const;  // at least count words
    double number_at(std::size_t i) const;
    int integer_at(std::size_t i) const;
    // A position from word i on: "EAST NORTH" in map units, or "LATn LONe" in degrees
    // (suffix N or S, then E or W). i moves past the words taken.
    MapPoint position_at(std::size_t& i) const;
};

std::vector<DescriptionLine> split_description(const std::string& text);

Scenery parse_scenery(const std::string& text);

}  // namespace sc1
