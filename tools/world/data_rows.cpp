#include "data_rows.h"

#include <charconv>
#include <cmath>

namespace world {

DataError::DataError(const std::string& file, int at, const std::string& message)
    : std::runtime_error(at > 0 ? file + ":" + std::to_string(at) + ": " + message
                                : file + ": " + message),
      line(at) {}

bool LineReader::next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at_ = end + 1;
    ++number_;
    return true;
}

Row::Row(std::string_view line, const std::string& file, int number)
    : line_(line), file_(file), number_(number) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) columns_.push_back(line.substr(start, i - start));
    }
}

int Row::code() const {
    int v = -1;
    if (columns_.empty()) return v;
    const auto c = columns_[0];
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    return r.ec == std::errc() && r.ptr == c.data() + c.size() ? v : -1;
}

void Row::fail(const std::string& message) const { throw DataError(file_, number_, message); }

void Row::need(std::size_t count, const char* what) const {
    if (columns_.size() < count)
        fail(std::string(what) + " row has " + std::to_string(columns_.size()) +
             " columns, needs " + std::to_string(count));
}

double Row::number(std::size_t i) const {
    const auto c = columns_.at(i);
    double v = 0;
    // from_chars takes no leading "+"; the files never write one.
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(v))
        fail("column " + std::to_string(i + 1) + " \"" + std::string(c) + "\" is not a number");
    return v;
}

int Row::integer(std::size_t i) const {
    const double v = number(i);
    if (v != std::floor(v) || std::fabs(v) > 2e9)
        fail("column " + std::to_string(i + 1) + " \"" + std::string(columns_[i]) +
             "\" is not a whole number");
    return static_cast<int>(v);
}

double Row::latitude(std::size_t i) const {
    const double v = number(i);
    if (std::fabs(v) > 90) fail("latitude " + std::string(columns_[i]) + " is beyond 90 degrees");
    return v;
}

double Row::longitude(std::size_t i) const {
    const double v = number(i);
    if (std::fabs(v) > 180)
        fail("longitude " + std::string(columns_[i]) + " is beyond 180 degrees");
    return v;
}

std::string Row::text_from(std::size_t i) const {
    if (i >= columns_.size()) return {};
    const std::size_t start = static_cast<std::size_t>(columns_[i].data() - line_.data());
    const auto& last = columns_.back();
    const std::size_t end = static_cast<std::size_t>(last.data() - line_.data()) + last.size();
    return std::string(line_.substr(start, end - start));
}

}  // namespace world
