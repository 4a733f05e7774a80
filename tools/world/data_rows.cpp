/*
 * Cuts a text or a file read through zlib into lines, checks the version line at the top and
 * splits later rows into columns that are converted on demand. A reader calls read_version() on a
 * fresh LineReader, then loops over next() and builds a Row from each line. Lines and columns are
 * views, and for a file the next call may move or overwrite what they point to, so text that is
 * kept must be copied first.
 */
#include "data_rows.h"

#include <zlib.h>

#include <charconv>
#include <cmath>

namespace world {

DataError::DataError(const std::string& file, int at, const std::string& message)
    : std::runtime_error(at > 0 ? file + ":" + std::to_string(at) + ": " + message
                                : file + ": " + message),
      line(at) {}

// zlib reads a file that is not gzip-compressed as it stands.
struct LineReader::Source {
    std::string path;
    gzFile file = nullptr;
    std::string buffer;
    bool done = false;

    ~Source() {
        if (file) gzclose(file);
    }
    // Appends the next piece of the file; false at its end.
    bool more() {
        if (done) return false;
        constexpr std::size_t k_piece = 1 << 20;
        const std::size_t had = buffer.size();
        buffer.resize(had + k_piece);
        const int n = gzread(file, buffer.data() + had, static_cast<unsigned>(k_piece));
        if (n < 0) {
            int code = 0;
            throw DataError(path, 0, std::string("cannot read it (") + gzerror(file, &code) + ")");
        }
        buffer.resize(had + static_cast<std::size_t>(n));
        if (n == 0) {
            done = true;
            // gzread() can return the readable part of a truncated gzip file and then 0, so the
            // cut shows in what gzclose() returns. The file pointer is cleared before the throw,
            // or the destructor would close it twice.
            const int closed = gzclose(file);
            file = nullptr;
            if (closed != Z_OK) throw DataError(path, 0, "cannot read it (a damaged gzip file)");
        }
        return n > 0;
    }
};

LineReader LineReader::from_file(const std::string& path) {
    auto source = std::make_shared<Source>();
    source->path = path;
    source->file = gzopen(path.c_str(), "rb");
    if (!source->file) throw DataError(path, 0, "cannot open it");
    gzbuffer(source->file, 1 << 17);
    return LineReader(std::move(source));
}

bool LineReader::next(std::string_view& line) {
    std::size_t end = text_.find('\n', at_);
    if (source_) {
        while (end == std::string_view::npos) {
            // Keep the unfinished line and read on behind it.
            source_->buffer.erase(0, at_);
            at_ = 0;
            // The kept part holds no line feed, so the search resumes at the new bytes.
            const std::size_t searched = source_->buffer.size();
            const bool more = source_->more();
            // more() may have moved the buffer, so the view is taken again, even at the end of the
            // file, where a tail without a line feed becomes the last line.
            text_ = source_->buffer;
            if (!more) break;
            end = text_.find('\n', searched);
        }
    }
    if (at_ >= text_.size()) return false;
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at_ = end + 1;
    ++number_;
    return true;
}

std::string read_version(LineReader& lines, const std::string& file, std::string_view version,
                         const char* what) {
    std::string_view line;
    const auto next_filled = [&] {
        while (lines.next(line))
            if (line.find_first_not_of(" \t") != std::string_view::npos) return true;
        return false;
    };
    if (next_filled() && (line == "I" || line == "A")) next_filled();
    // A match of the first part proves the line long enough for the second substr(), which throws
    // when it starts past the end. The blank rejects "10000 ..." when "1000" is wanted, and a bare
    // "1000" too.
    if (line.substr(0, version.size()) != version || line.substr(version.size(), 1) != " ")
        throw DataError(file, lines.number(),
                        std::string("not ") + what + " of the " + std::string(version) + " format");
    return std::string(line);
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

// The whole first column must be an integer: "14" gives 14, while "14a", "1.5", an overflowing
// number or an empty row gives -1.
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

// Call need() first: for a missing column at() throws std::out_of_range, which a handler of
// DataError does not catch.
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
    // "108.0" passes as 108. The limit of 2e9 lies below 2147483647, the largest 32-bit int, so
    // the cast cannot overflow.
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

// Offsets can be taken because the columns are views into line_. In "50 11802 EDDF ATIS ", i = 2
// starts at 9 and the last column ends at 18, which gives "EDDF ATIS" without the trailing blank.
std::string Row::text_from(std::size_t i) const {
    if (i >= columns_.size()) return {};
    const std::size_t start = static_cast<std::size_t>(columns_[i].data() - line_.data());
    const auto& last = columns_.back();
    const std::size_t end = static_cast<std::size_t>(last.data() - line_.data()) + last.size();
    return std::string(line_.substr(start, end - start));
}

}  // namespace world
