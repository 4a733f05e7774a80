// The viewer's byte scanners, run over a written file: the writer asks them what they would
// take for a record before it trusts its own bytes.
#include "sc1.h"

namespace sc1 {
namespace {

int word(const Bytes& b, std::size_t at) { return at + 1 < b.size() ? b[at] | b[at + 1] << 8 : 0; }

// -1 for a byte the file does not hold: the viewer's scans end at the end of the file, so such a
// byte completes no pattern.
int byte_at(const Bytes& b, std::int64_t at) {
    return at >= 0 && static_cast<std::size_t>(at) < b.size() ? b[static_cast<std::size_t>(at)]
                                                              : -1;
}

std::vector<ScanMatch> nav_matches(const Bytes& b) {
    std::vector<ScanMatch> out;
    const std::int64_t end = word(b, 10) - 1;
    for (std::int64_t q = word(b, 8) - 1; q <= end && q < static_cast<std::int64_t>(b.size());) {
        const std::uint8_t x = b[static_cast<std::size_t>(q)];
        const auto uq = static_cast<std::size_t>(q);
        if (x == 0x3E) {
            const int k = byte_at(b, q + 9);
            if (k == 0x05 || k == 0x1D || k == 0x4F) {
                out.push_back({uq, {uq, uq + 9}});
                q += 8;
                continue;
            }
        } else if (x == 0x3C && q >= 2 && b[uq - 2] == '7' && b[uq - 1] == 'R') {
            out.push_back({uq, {uq - 2, uq - 1, uq}});
            std::size_t r = uq + 1;
            while (r < b.size() && b[r] != 0x3E) ++r;
            q = static_cast<std::int64_t>(r) +
                1;  // a name without ">" ends the scan at the end of the file
            continue;
        }
        ++q;
    }
    return out;
}

std::vector<ScanMatch> runway_matches(const Bytes& b) {
    std::vector<ScanMatch> out;
    const std::int64_t end = word(b, 20) - 1;
    for (std::int64_t q = word(b, 18) - 1; q <= end && q < static_cast<std::int64_t>(b.size());
         ++q) {
        const int c = byte_at(b, q + 1);
        if (b[static_cast<std::size_t>(q)] != 0x3E || c < 0x3A) continue;
        const std::int64_t base = q + c - 58;
        if (byte_at(b, base + 29) == 0 && byte_at(b, base + 30) == 0 &&
            byte_at(b, base + 31) == 0) {
            const auto uq = static_cast<std::size_t>(q), ub = static_cast<std::size_t>(base);
            out.push_back({uq, {uq, uq + 1, ub + 29, ub + 30, ub + 31}});
        }
    }
    return out;
}

std::vector<ScanMatch> tower_matches(const Bytes& b) {
    std::vector<ScanMatch> out;
    const std::int64_t end = word(b, 0) - 2;
    for (std::int64_t q = word(b, 24) - 1; q <= end && q < static_cast<std::int64_t>(b.size());) {
        if (b[static_cast<std::size_t>(q)] == 0x3E) {
            if (static_cast<std::size_t>(q) + 2 >= b.size()) break;
            const auto uq0 = static_cast<std::size_t>(q);
            const auto len = static_cast<std::int16_t>(b[uq0 + 1] | b[uq0 + 2] << 8);
            const std::int64_t last = q + len - 1;
            if (last >= 0 && static_cast<std::size_t>(last) < b.size() &&
                b[static_cast<std::size_t>(last)] == 0x19) {
                const auto uq = static_cast<std::size_t>(q);
                out.push_back({uq, {uq, uq + 1, uq + 2, static_cast<std::size_t>(last)}});
                // A length that does not move forward would hold the viewer's scan in place.
                q += len > 0 ? len : 1;
                continue;
            }
        }
        ++q;
    }
    return out;
}

// Every byte the mountain parser acts on: the start of a mountain, each point, "%", each "Z", "Q".
std::vector<ScanMatch> mountain_matches(const Bytes& b) {
    std::vector<ScanMatch> out;
    const auto n = static_cast<std::size_t>(word(b, 22));
    for (std::size_t q = static_cast<std::size_t>(word(b, 20)); q < n && q < b.size();) {
        if (b[q] != 0x24 || byte_at(b, static_cast<std::int64_t>(q) + 14) != 0x31) {
            ++q;
            continue;
        }
        out.push_back({q, {q, q + 14}});
        std::size_t r = q + 1;
        for (; r < b.size(); ++r) {
            if (b[r] == 0x31) {
                out.push_back({r, {r}});
                r += 7;
            } else if (b[r] == 0x25) {
                out.push_back({r, {r}});
                break;
            }
        }
        for (++r; r < b.size(); ++r) {
            if (b[r] == 0x5A || b[r] == 0x51) out.push_back({r, {r}});
            if (b[r] == 0x51) break;
        }
        q = r + 1;
    }
    return out;
}

}  // namespace

std::vector<ScanMatch> scan_matches(const Bytes& file, Scan scan) {
    switch (scan) {
        case Scan::nav: return nav_matches(file);
        case Scan::runway: return runway_matches(file);
        case Scan::tower: return tower_matches(file);
        case Scan::mountain: return mountain_matches(file);
    }
    return {};
}

std::optional<ScanMatch> first_misreading(const Bytes& file, Scan scan,
                                          const std::vector<std::size_t>& expected) {
    const std::vector<ScanMatch> found = scan_matches(file, scan);
    for (std::size_t i = 0; i < found.size() || i < expected.size(); ++i) {
        if (i < found.size() && i < expected.size() && found[i].at == expected[i]) continue;
        if (i < found.size() && (i >= expected.size() || found[i].at < expected[i]))
            return found[i];
        return ScanMatch{expected[i],
                         {expected[i]}};  // passed over: nothing in the file can bring it back
    }
    return std::nullopt;
}

}  // namespace sc1
