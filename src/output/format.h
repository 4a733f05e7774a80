// Number and template formatting shared by every file writer: template number and text fields
// with the "%" overflow mark, and the plain number forms of integers, singles and doubles.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace output {

// One value for a template field: a number, or a text for a text field.
struct Item {
    Item(double v) : number(v) {}  // NOLINT: implicit on purpose, templates take mixed lists
    Item(int v) : number(v) {}     // NOLINT
    Item(long long v) : number(static_cast<double>(v)) {}       // NOLINT
    Item(float v) : number(v), single(true) {}                  // NOLINT
    Item(const char* t) : is_text(true), text(t) {}             // NOLINT
    Item(std::string t) : is_text(true), text(std::move(t)) {}  // NOLINT
    double number = 0;
    bool single = false;  // a 4-byte real: its decimal value has 7 significant digits
    bool is_text = false;
    std::string text;
};

// Apply a template ("######.####", "\    \", literals) to values, one per field, left to right.
// Output stops before the first field that has no value left; more values than fields start
// the template again from its beginning. A text for a number field or a number for a text
// field throws std::invalid_argument, a number that is not finite the overflow error.
std::string apply_template(std::string_view templ, const std::vector<Item>& values);
// One number field: i integer positions, d decimals, with_point when the template has a ".".
std::string number_field(double value, int integer_digits, int decimals, bool with_point);
// The same field appended to out.
void append_number_field(std::string& out, double value, int integer_digits, int decimals,
                         bool with_point);
// The same for a 4-byte real, rounded from its 7-digit decimal value.
std::string number_field_single(float value, int integer_digits, int decimals, bool with_point);

// Plain number forms: a blank or "-", the digits, one trailing blank.
std::string plain_int(long long v);
std::string plain_single(float v);
std::string plain_double(double v);
// A number held with four decimals, as distances are: the count of its ten-thousandths,
// rounded once to the nearest. A value the count cannot hold, or one that is not finite, is
// an overflow (RuntimeError err::overflow).
long long ten_thousandths(double v);

// Texts: letters a to z upper-cased (nothing else changes); blanks cut at both ends or the end.
std::string upper_case(std::string s);
std::string trim(const std::string& s);
std::string trim_right(const std::string& s);

// Number text: the plain form without the trailing blank.
std::string number_text_int(long long v);
std::string number_text_single(float v);
std::string number_text_double(double v);
// The number text of a value held in ten-thousandths: a blank or "-", the digits, at most four
// decimals without trailing zeros (" 85.3333", " .5", " 0").
std::string number_text_fixed4(long long ten_thousandths);

}  // namespace output
