// The command table against the menu tree: every command of every menu is answered by exactly
// one row, and no row names an entry its menu does not have (a misspelt label would never run).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/commands.h"
#include "state/menu_tree.h"
#include "test_support.h"

namespace {

struct CommandTable : ::testing::Test {
    test::FakeHost host{"", "/"};
    state::Program p{host};
    void SetUp() override { state::build_menu_tables(p); }
};

TEST_F(CommandTable, EveryCommandEntryHasExactlyOneRow) {
    std::map<std::pair<int, std::string>, int> rows;
    for (const app::CommandRow& r : app::command_table())
        if (r.menu != app::k_keys) ++rows[{r.menu, std::string(r.name)}];
    for (int m = 1; m < 12; ++m) {
        for (int e = 1; e <= state::entry_count(p, m); ++e) {
            const std::string& label = p.menus.label(m, e);
            // The pull-down menu shows the help of its own menu.
            if (p.menus.state(m, e) != state::entry::command || label == "[H]ELP") continue;
            EXPECT_EQ((rows[{m, label}]), 1) << "menu " << m << " " << label;
        }
    }
}

TEST_F(CommandTable, EveryEntryRowNamesAnEntryOfItsMenu) {
    for (const app::CommandRow& r : app::command_table()) {
        EXPECT_NE(r.run, nullptr) << r.name << ": the dispatch runs every row it matches";
        if (r.menu == app::k_keys) continue;
        bool found = false;
        for (int e = 1; e <= state::entry_count(p, r.menu); ++e)
            found |= p.menus.label(r.menu, e) == r.name;
        EXPECT_TRUE(found) << "menu " << r.menu << " " << r.name;
    }
}

TEST_F(CommandTable, EveryKeyHasOneRowAndEveryMenuLetterOpensItsMenu) {
    std::map<std::string, int> keys;
    for (const app::CommandRow& r : app::command_table())
        if (r.menu == app::k_keys) ++keys[std::string(r.name)];
    for (const auto& [key, n] : keys) EXPECT_EQ(n, 1) << "key code " << static_cast<int>(key[0]);
    for (const char* letter : {"D", "V", "S", "M", "F", "I", "C", "O", "E"})
        EXPECT_EQ(keys.count(letter), 1u) << letter;
}

}  // namespace
