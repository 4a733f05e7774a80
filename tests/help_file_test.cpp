// The help file as the viewer draws it: its columns line up in the stroke font and no line runs
// off the screen.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "output/stroke_font.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr double k_left = 20;  // where the viewer starts every line
constexpr double k_gap = 8;    // two blanks: the narrowest gap that starts a column

std::vector<std::string> help_lines() {
    std::ifstream in(fs::path(TOPOVU_SOURCE_DIR) / "data" / "TOPOVU.HLP", std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < raw.size();) {
        std::size_t end = raw.find("\r\n", at);
        if (end == std::string::npos) end = raw.size();
        lines.push_back(raw.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool is_number_line(const std::string& line) {
    std::size_t i = line.find_first_not_of(' ');
    return i != std::string::npos && line[i] >= '1' && line[i] <= '9';
}

TEST(HelpFile, ColumnsLineUpInTheStrokeFont) {
    test::TempDir tmp;
    test::FakeHost host("C=" + tmp.str(), tmp.str());
    state::Program p(host);
    output::build_glyph_table(p);
    // Each character's advance, measured by drawing its glyph: what the viewer's pen does.
    std::array<double, 256> advance{};
    host.surface.set_mode(12);
    for (int c = 0; c < 256; ++c) {
        const int shown = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        if (!output::has_glyph(p, static_cast<unsigned char>(shown))) continue;
        host.surface.set_cursor(300, 200);
        host.surface.draw(output::glyph(p, static_cast<unsigned char>(shown)));
        double x = 0, y = 0;
        host.surface.cursor(x, y);
        advance[c] = x - 300;
    }
    auto spacer = [](char c) { return c == ' ' || c == '}'; };

    const std::vector<std::string> lines = help_lines();
    std::size_t i = 0;
    while (i < lines.size() && !is_number_line(lines[i])) ++i;
    ASSERT_LT(i, lines.size());
    int sections = 0;
    while (i < lines.size()) {
        const std::string number = lines[i];
        ++sections;
        i += 3;                        // number line, title and subtitle
        std::vector<double> column_x;  // where the k-th column of this section starts
        for (; i < lines.size() && !is_number_line(lines[i]); ++i) {
            const std::string& line = lines[i];
            SCOPED_TRACE("section " + number + ": " + line);
            double x = k_left;
            std::size_t column = 0;
            for (std::size_t j = 0; j < line.size();) {
                if (!spacer(line[j])) {
                    x += advance[static_cast<unsigned char>(line[j++])];
                    continue;
                }
                std::size_t k = j;
                double run = 0;
                while (k < line.size() && spacer(line[k]))
                    run += advance[static_cast<unsigned char>(line[k++])];
                x += run;
                if (run >= k_gap && k < line.size()) {
                    ++column;
                    if (column_x.size() < column) column_x.push_back(x);
                    EXPECT_EQ(x, column_x[column - 1])
                        << "column " << column + 1 << " at character " << k;
                }
                j = k;
            }
            EXPECT_LE(x, 640) << "runs off the screen";
        }
    }
    EXPECT_EQ(sections, 10);
}

// Every entry of a menu, switch or command, is explained in the help section of its menu: it
// stands in a line that, past the menu's labels, says what it does (a list of labels alone
// explains none of them).
TEST(HelpFile, EveryEntryIsExplainedInItsMenusSection) {
    test::FakeHost host("", "/");
    state::Program p(host);
    state::build_menu_tables(p);
    std::map<int, std::vector<std::string>> sections;  // body lines by section number
    const std::vector<std::string> lines = help_lines();
    for (std::size_t i = 0; i < lines.size();) {
        if (!is_number_line(lines[i])) {
            ++i;
            continue;
        }
        auto& body = sections[std::stoi(lines[i])];
        for (i += 3; i < lines.size() && !is_number_line(lines[i]); ++i) {
            std::string line = lines[i];
            for (char& c : line)
                if (c == '}') c = ' ';
            body.push_back(line);
        }
    }
    for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
        std::vector<std::string> labels;
        for (int e = 1; e <= state::entry_count(p, m); ++e)
            if (p.menus.state(m, e) != state::entry::info && p.menus.label(m, e) != "[H]ELP")
                labels.push_back(p.menus.label(m, e));
        for (const std::string& label : labels) {
            bool explained = false;
            for (const std::string& line : sections[m]) {
                const std::size_t at = line.find(label);
                if (at == std::string::npos) continue;
                std::string rest = line.substr(at + label.size());
                for (const std::string& other : labels)
                    for (std::size_t o; (o = rest.find(other)) != std::string::npos;)
                        rest.erase(o, other.size());
                explained |= rest.find_first_not_of(" -") != std::string::npos;
            }
            EXPECT_TRUE(explained) << "menu " << m << ": " << label;
        }
    }
}

}  // namespace
