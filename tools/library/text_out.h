// How the library's answers are written: tab-separated fields that a hostile name cannot
// split, JSON strings, and numbers with a fixed count of decimals.
#pragma once
#include <string>
#include <string_view>

namespace library {

// Tab, line ends and the backslash written as \t \n \r \\, other control bytes as \xNN, so a
// field never holds a tab or a line end.
std::string tsv_field(std::string_view s);
// A JSON string with its quotes; bytes that are not UTF-8 become U+FFFD.
std::string json_string(std::string_view s);
// XML text or attribute value with & < > " escaped and the same care for bytes as JSON.
std::string xml_text(std::string_view s);
// The value with the given number of decimals, "-0" never written.
std::string fixed(double v, int decimals);

}  // namespace library
