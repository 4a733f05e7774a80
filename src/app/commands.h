// The command table: which function answers a key typed in the main loop, and which answers an
// entry chosen from a menu. A feature adds its rows to the table and its functions to its own
// module; the dispatch walks the table and needs no change.
#pragma once
#include <span>
#include <string_view>

#include "state/program.h"

namespace app {

using Command = void (*)(state::Program&);

// The menu number of the rows that answer a key typed in the main loop.
inline constexpr int k_keys = 0;

// A key row at_once runs in table order, before any late row; an entry row at_once runs in its
// menu's own step. Late rows run after every menu step, in table order.
enum class When {
    at_once,
    after_menus,
    after_menus_with_sceneries,  // late, and only while the catalogue is not empty
};

struct CommandRow {
    int menu;               // k_keys, or the menu whose entry the row answers
    std::string_view name;  // the key text, or the entry's label
    Command run;  // never empty
    When when = When::at_once;
};

std::span<const CommandRow> command_table();

}  // namespace app
