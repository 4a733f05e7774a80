// The command table. Key rows run in their order here, so a key that a row changes (ESC's
// answer, Alt and a letter) reaches the rows below it; entry rows are found by their menu and
// label. Rows are grouped by menu, in the order of the menu tree.
#include "app/commands.h"

#include <array>

#include "app/dispatch.h"
#include "app/error_handler.h"
#include "app/info_commands.h"
#include "app/key_commands.h"
#include "app/paper_commands.h"
#include "app/view_commands.h"
#include "export/ascii.h"
#include "export/dxf.h"
#include "export/eps.h"
#include "export/hpgl.h"
#include "labels/labels.h"
#include "mode/mode_commands.h"
#include "platform/keys.h"
#include "scenery/scenery_commands.h"
#include "serial/serial_link.h"
#include "state/menu_tree.h"

namespace app {
namespace {

using platform::keys::alt, platform::keys::extended;
namespace keys = platform::keys;

using state::menu::view, state::menu::scenery, state::menu::mode, state::menu::find,
    state::menu::info, state::menu::comm, state::menu::output, state::menu::exit;
// Short names for the fourth field of a row. A row that leaves the field out is at_once, the
// default in CommandRow.
constexpr When late = When::after_menus, late_with_sceneries = When::after_menus_with_sceneries;

constexpr CommandRow k_table[] = {
    // Keys typed in the main loop.
    {k_keys, "\x1b", escape_key},
    {k_keys, "U", save_and_exit},
    {k_keys, "H", help_key},
    {k_keys, extended(keys::left), pan_west},
    {k_keys, extended(keys::right), pan_east},
    {k_keys, extended(keys::up), pan_north},
    {k_keys, extended(keys::down), pan_south},
    {k_keys, extended(alt('R')), alt_repeat_key},
    {k_keys, extended(alt('D')), alt_menu_key},
    {k_keys, extended(alt('V')), alt_menu_key},
    {k_keys, extended(alt('S')), alt_menu_key},
    {k_keys, extended(alt('M')), alt_menu_key},
    {k_keys, extended(alt('F')), alt_menu_key},
    {k_keys, extended(alt('I')), alt_menu_key},
    {k_keys, extended(alt('C')), alt_menu_key},
    {k_keys, extended(alt('O')), alt_menu_key},
    {k_keys, extended(alt('E')), alt_menu_key},
    {k_keys, "+", zoom_in},
    {k_keys, "-", zoom_out},
    {k_keys, "1", zoom_preset},
    {k_keys, "2", zoom_preset},
    {k_keys, "3", zoom_preset},
    {k_keys, "4", zoom_preset},
    {k_keys, "5", zoom_preset},
    {k_keys, "6", zoom_preset},
    {k_keys, "7", zoom_preset},
    {k_keys, "8", zoom_preset},
    {k_keys, "9", zoom_preset},
    {k_keys, "0", zoom_one},
    {k_keys, "\r", distance_step},
    {k_keys, "D", display_menu},
    {k_keys, "S", scenery_menu},
    {k_keys, "M", mode_menu},
    {k_keys, "I", info_menu},
    {k_keys, "F", find_menu},
    {k_keys, "C", comm_menu},
    {k_keys, "V", view_menu},
    {k_keys, "O", output_menu},
    {k_keys, "E", exit_menu},
    {k_keys, " ", full_view, late},

    // [D]ISPLAY holds switches and its help only.

    // [V]IEW
    {view, "[X] ZOOM", zoom_factor_input},
    {view, "[R]EDRAW", redraw_command},
    {view, "[C]ENTER", view_reset},
    {view, "[W]INDOW", window_command, late},
    {view, "[F]ULL", full_view, late},

    // [S]CENERY
    {scenery, "[P]UT LABEL", labels::put_label, late},
    {scenery, "[C]ENTER", ::scenery::centre_command, late_with_sceneries},
    {scenery, "[D]ELETE", ::scenery::delete_command, late_with_sceneries},
    {scenery, "[A]REA", ::scenery::area_command, late},
    {scenery, "A[L]L", ::scenery::all_command, late},
    {scenery, "[R]ADIUS", ::scenery::radius_command, late_with_sceneries},

    // [M]ODE
    {mode, "[A]LTITUDE", ::mode::altitude_input},
    {mode, "H[E]ADING", ::mode::heading_input},
    {mode, "[P]LANE", plane_command},
    {mode, "[T]HROTTLE", ::mode::throttle_input},
    {mode, "[N]AME", ::mode::name_input},
    {mode, "[S]AVE", ::mode::save_mode_file},

    // [F]IND
    {find, "[M]ODE", centre_on_mode},
    {find, "[S]ERIAL", serial::goto_received_position},
    {find, "[R]EPEAT", repeat_search, late},
    {find, "[G]OTO", scenery_search, late},

    // [I]NFO
    {info, "[G]ENERAL", [](state::Program& p) { information_screen(p, 1); }},
    {info, "[S]CENERY", [](state::Program& p) { information_screen(p, 2); }},
    {info, "[N]AV-AID", [](state::Program& p) { information_screen(p, 3); }},
    {info, "[C]OM/ATIS", [](state::Program& p) { information_screen(p, 4); }},
    {info, "[R]UNWAY", [](state::Program& p) { information_screen(p, 5); }},
    {info, "[M]ODE", [](state::Program& p) { information_screen(p, 6); }},

    // [C]OMM
    {comm, "[O]NLINE", serial::test_link},
    {comm, "[S]END", serial::send_text},

    // [O]UTPUT
    {output, "HARDCO[P]Y", print_hardcopy},
    {output, "[D]XF", exports::write_dxf},
    {output, "[E]PS", exports::write_eps},
    {output, "HP[G]L", exports::write_hpgl},
    {output, "[A]SCII", exports::write_ascii},
    {output, "[R]EPORT", write_report},
    {output, "[L]IST", write_scenery_list},
    {output, "[F]ILENAME", output_file_name_input},

    // [E]XIT/SAVE
    {exit, "[E]XIT", exit_without_saving},
    {exit, "[S]AVE", save_and_exit},
    {exit, "SHE[L]L", shell},
};

}  // namespace

// The span refers to the constant array itself, so it stays valid for the whole run and callers
// may keep references to its rows.
std::span<const CommandRow> command_table() { return k_table; }

}  // namespace app
