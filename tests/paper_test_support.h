// A program on a temporary drive for the list, report and hardcopy tests: the scenery directory
// C:\FS\ (current) with SC1 files written from sc1 descriptions, the report directory C:\OUT\,
// the menu tables, mode 12 and a recording printer.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "description.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "recording_printer.h"
#include "sc1.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"

namespace paper_test {

namespace fs = std::filesystem;

class PaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenery_dir = tmp.path() / "FS";
        out_dir = tmp.path() / "OUT";
        fs::create_directories(scenery_dir);
        fs::create_directories(out_dir);
        host = std::make_unique<test::FakeHost>("C=" + tmp.str(), scenery_dir.string());
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        host->surface.set_mode(12);
        p->screen.mode = state::VideoMode::lines_480;
        p->settings.startup_dir = p->settings.working_dir = "C:\\";
        p->settings.scenery_dir = "C:\\FS\\";
        p->settings.report_dir = "C:\\OUT\\";
        output::world_window(*p);
        auto rec = std::make_unique<test::RecordingPrinter>();
        printer = rec.get();
        host->printer = std::move(rec);
        host->on_idle = [this] {
            boxes.push_back(box_text_length());
            if (answers.empty())
                throw std::runtime_error("the program waits for a key no test gave");
            host->keys.push_back(answers.front());
            answers.pop_front();
        };
    }

    // The length of the text in the one-line box at the bottom of the screen, -1 for none.
    int box_text_length() const {
        const std::uint8_t* row = host->surface.pixels() + 450 * 640;
        if (row[9] != 8) return -1;
        int x = 9;
        while (x + 1 < 640 && row[x + 1] == 8) ++x;
        return (x - 9 - 6) / 6;
    }
    static int length(const std::string& text) { return static_cast<int>(text.size()); }

    // An SC1 file from an sc1 description, padded with zero bytes to `size` when given.
    void scenery(const std::string& name, const std::string& description, std::size_t size = 0) {
        const sc1::Bytes b = sc1::write_sc1(sc1::parse_scenery(description));
        std::string bytes(b.begin(), b.end());
        if (size > bytes.size()) bytes.resize(size, '\0');
        test::write_bytes(scenery_dir / name, bytes);
    }

    // Each wait of the program takes the next answer; `boxes` notes the box shown at each wait.
    std::deque<std::string> answers;
    std::vector<int> boxes;
    test::RecordingPrinter* printer = nullptr;

    test::TempDir tmp;
    fs::path scenery_dir, out_dir;
    std::unique_ptr<test::FakeHost> host;
    std::unique_ptr<state::Program> p;
};

}  // namespace paper_test
