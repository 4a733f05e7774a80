// The raster hardcopy. Both forms turn the picture a quarter: a screen column runs down the
// paper, the screen's left edge at the top, its bottom row at the left margin.
#include "export/hardcopy.h"

#include <cstdint>
#include <vector>

namespace exports {

namespace {

constexpr char k_esc = 27;

// Epson quadruple density prints 240 columns an inch against 72 pin rows an inch, so each
// column byte repeats to keep the picture's proportions in every video mode.
int epson_stretch(int rows) { return rows == 480 ? 4 : rows == 400 ? 5 : 6; }

bool dot(const platform::Surface& s, int x, int y) {
    const int c = s.point(x, y);
    return c >= 1 && c <= 15;
}

}  // namespace

std::string hardcopy_epson(const platform::Surface& screen) {
    const int rows = screen.height();
    const int f = epson_stretch(rows);
    const int n = rows * f;
    std::string out;
    out.reserve(static_cast<std::size_t>(screen.width() / 8 * (n + 6) + 16));
    out += {k_esc, '3', 24, '\r', '\n'};
    // A band of 8 columns is read whole before it is turned into column bytes.
    std::vector<std::uint8_t> band(static_cast<std::size_t>(rows));
    for (int x0 = 0; x0 < screen.width(); x0 += 8) {
        for (int y = 0; y < rows; ++y) {
            std::uint8_t b = 0;
            for (int k = 0; k < 8; ++k)
                if (dot(screen, x0 + k, y)) b = static_cast<std::uint8_t>(b | (0x80 >> k));
            band[static_cast<std::size_t>(y)] = b;
        }
        out += {k_esc, 'Z', static_cast<char>(n % 256), static_cast<char>(n / 256)};
        for (int y = rows - 1; y >= 0; --y)
            out.append(static_cast<std::size_t>(f),
                       static_cast<char>(band[static_cast<std::size_t>(y)]));
        out += "\r\n";
    }
    out += {k_esc, '2', k_esc, 'I', 1, k_esc, 'M', k_esc, 'U', 0};
    return out;
}

std::string hardcopy_pcl(const platform::Surface& screen) {
    const int rows = screen.height();
    const int groups = (rows + 7) / 8;
    const std::size_t count = 5 * static_cast<std::size_t>(groups);
    const std::string transfer = std::string{k_esc} + "*b" + std::to_string(count) + "W";
    const std::string blank_transfer = std::string{k_esc} + "*b0W";
    std::string out = std::string{k_esc} + "E" + k_esc + "*t300R" + k_esc + "*rA";
    std::string row(count, '\0');
    for (int x = 0; x < screen.width(); ++x) {
        bool any = false;
        // Each screen pixel becomes 5 dots across; the bottom group of 8 rows leads the row.
        for (int g = 0; g < groups; ++g) {
            std::uint64_t bits = 0;
            for (int k = 7; k >= 0; --k) {
                const bool d = dot(screen, x, 8 * g + k);
                any = any || d;
                bits = bits << 5 | (d ? 0x1Fu : 0u);
            }
            const std::size_t at = 5 * static_cast<std::size_t>(groups - 1 - g);
            for (int b = 0; b < 5; ++b)
                row[at + static_cast<std::size_t>(b)] = static_cast<char>(bits >> (8 * (4 - b)));
        }
        for (int r = 0; r < 5; ++r) out += any ? transfer + row : blank_transfer;
    }
    out += std::string{k_esc} + "*rB" + k_esc + "E";
    return out;
}

std::string hardcopy_end(bool pcl) { return pcl ? std::string{k_esc, 'E'} : std::string{12}; }

}  // namespace exports
