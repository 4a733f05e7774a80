// The rows of the public X-Plane data files (nav.dat, apt.dat): blank-separated columns, the
// last ones a free text; shared by their readers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nav_dat.h"

namespace world {

// Walks the lines of a text held in memory or read piece by piece from a file, numbering them
// from 1; a CR before the LF is dropped. A line stays valid until the next call.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // Reads the file through zlib (plain or gzip-compressed); DataError when it cannot.
    static LineReader from_file(const std::string& path);
    bool next(std::string_view& line);
    int number() const { return number_; }

private:
    struct Source;
    explicit LineReader(std::shared_ptr<Source> source) : source_(std::move(source)) {}
    std::string_view text_;
    std::shared_ptr<Source> source_;  // when reading a file: text_ is its buffer
    std::size_t at_ = 0;
    int number_ = 0;
};

// The opening of every such file: a line "I" or "A" (the byte order of the machine that wrote
// it; some copies leave it blank), then the version line, which must begin with `version`.
// Returns that line; DataError naming `what` when the file is not one.
std::string read_version(LineReader& lines, const std::string& file, std::string_view version,
                         const char* what);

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
