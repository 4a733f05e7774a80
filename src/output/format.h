// Number and template formatting shared by every file writer: template number and text fields
// with the "%" overflow mark, and the plain number forms of integers, singles and doubles.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace output {

// One value for a template field: a number, or a text for a text field.
struct Item {
    Item(double v) : number(v) {}  // NOLINT: implicit on purpose, templates take mixed lists
    Item(int v) : number(v) {}     // NOLINT
    Item(float v) : number(v) {}   // NOLINT
    Item(const char* t) : is_text(true), text(t) {}  // NOLINT
    Item(std::string t) : is_text(true), text(std::move(t)) {}  // NOLINT
    double number = 0;
    bool is_text = false;
    std::string text;
};

// Apply a template ("######.####", "\    \", literals) to values, one per field, left to right.
std::string apply_template(std::string_view templ, const std::vector<Item>& values);
// One number field: i integer positions, d decimals, with_point when the template has a ".".
std::string number_field(double v, int i, int d, bool with_point);

// Plain number forms: a blank or "-", the digits, one trailing blank.
std::string plain_int(long long v);
std::string plain_single(float v);
std::string plain_double(double v);
// Number text: the plain form without the trailing blank.
std::string number_text_int(long long v);
std::string number_text_single(float v);
std::string number_text_double(double v);

}  // namespace output
