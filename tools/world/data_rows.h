// The rows of the public X-Plane data files (nav.dat, apt.dat): blank-separated columns, the
// last ones a free text; shared by their readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nav_dat.h"

namespace world {

// Walks the lines of a file's text, numbering them from 1; CR before LF is dropped.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool next(std::string_view& line);
    int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

// One row cut into columns; numbers are read strictly, and a row that cannot give what is asked
// throws DataError naming its file and line.
class Row {
public:
    Row(std::string_view line, const std::string& file, int number);
    std::size_t size() const { return columns_.size(); }
    std::string_view column(std::size_t i) const { return columns_[i]; }
    int code() const;
    void need(std::size_t count, const char* what) const;
    double number(std::size_t i) const;
    int integer(std::size_t i) const;
    double latitude(std::size_t i) const;
    double longitude(std::size_t i) const;
    // Columns i and on as the line has them, inner blanks kept.
    std::string text_from(std::size_t i) const;
    [[noreturn]] void fail(const std::string& message) const;
    int line() const { return number_; }

private:
    std::string_view line_;
    std::vector<std::string_view> columns_;
    const std::string& file_;
    int number_;
};

}  // namespace world
