// A program on a temporary drive for the list, report and hardcopy tests: the scenery directory
// C:\FS\ (current) with SC1 files written from sc1 descriptions, the report directory C:\OUT\,
// the menu tables, mode 12 and a recording printer.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "state/menu_tree.h"
#include "state/program.h"
#include "description.h"
#include "render/coords.h"
#include "render/stroke_font.h"
#include "sc1.h"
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
        render::build_glyph_table(*p);
        host->surface.set_mode(12);
        p->screen.mode = 12;
        p->settings.startup_dir = p->settings.working_dir = "C:\\";
        p->settings.scenery_dir = "C:\\FS\\";
        p->settings.report_dir = "C:\\OUT\\";
        render::world_window(*p);
    }

    // An SC1 file from an sc1 description, padded with zero bytes to `size` when given.
    void scenery(const std::string& name, const std::string& description, std::size_t size = 0) {
        const sc1::Bytes b = sc1::write_sc1(sc1::parse_scenery(description));
        std::string bytes(b.begin(), b.end());
        if (size > bytes.size()) bytes.resize(size, '\0');
        test::write_bytes(scenery_dir / name, bytes);
    }

    test::TempDir tmp;
    fs::path scenery_dir, out_dir;
    std::unique_ptr<test::FakeHost> host;
    std::unique_ptr<state::Program> p;
};

}  // namespace paper_test
