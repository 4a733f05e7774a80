/*
 * Builds the menu tables of the Program from literal lists and answers two questions about them:
 * which key picks a label, and how many entries a menu has. build_menu_tables blanks both tables
 * and writes the menus through fill, which numbers entries from 1 and closes the list with "..";
 * entry_count relies on that mark. An entry's place in its list is its number, so a list and the
 * header constants for it must change together, or a switch test reads a neighbouring entry.
 */
#include "state/menu_tree.h"

#include <initializer_list>
#include <utility>

namespace state {

namespace {

using Entry = std::pair<const char*, std::int16_t>;

constexpr std::int16_t on = entry::on, off = entry::off, cmd = entry::command, info = entry::info;

// Slot 0 stays blank and the closing ".." needs a slot of its own, so the 25 slots hold at most 23
// entries. The display menu uses them up: [H]ELP is entry 23 and ".." lands in slot 24.
void fill(Program& p, int m, std::initializer_list<Entry> entries) {
    int e = 1;
    for (const auto& [label, state] : entries) {
        p.menus.labels[m][e] = label;
        p.menus.states[m][e] = state;
        ++e;
    }
    p.menus.labels[m][e] = "..";
}

}  // namespace

void build_menu_tables(Program& p) {
    // fill touches just the slots it writes, so earlier labels and states are wiped first. Menu
    // numbers without a list, such as 0 and 9, keep blank labels and no end mark.
    for (auto& row : p.menus.labels) row.fill(std::string());
    for (auto& row : p.menus.states) row.fill(entry::off);

    // The display switches 1 to 22 are what the settings file keeps; their order is its layout.
    fill(p, menu::display,
         {{"[S]CENERY", on}, {"[F]ILENAME", on}, {"[M]ODE", off},      {"[L]ABEL", off},
          {"[D]ETAIL", off}, {"[N]DB", on},      {"[V]OR", on},        {"[I]LS", on},
          {"[C]OM", on},     {"[R]UNWAY", on},   {"[+]SCN-DATA", off}, {"[P]OLYGON", off},
          {"[2]RIVER", off}, {"[3]ROAD", off},   {"[4]LINE", off},     {"[5]MOUNTAIN", off},
          {"[6]TOWER", off}, {"[7]FUEL", off},   {"[K]M/NM", on},      {"CAN[T]", off},
          {"[A]IM", on},     {"H[E]ADER", on},   {"[H]ELP", cmd}});
    // Entries 1 to 4 exclude one another; exactly one starts on, as view_mode and set_view_mode
    // expect.
    fill(p, menu::view,
         {{"[P]OSITION", on},
          {"[Z]OOM", off},
          {"[W]INDOW", off},
          {"[D]ISTANCE", off},
          {"[F]ULL", cmd},
          {"[C]ENTER", cmd},
          {"[X] ZOOM", cmd},
          {"[R]EDRAW", cmd},
          {"[H]ELP", cmd}});
    fill(p, menu::scenery,
         {{"[D]ELETE", cmd},
          {"[C]ENTER", cmd},
          {"[R]ADIUS", cmd},
          {"[A]REA", cmd},
          {"A[L]L", cmd},
          {"[S]HOW ALL", off},
          {"[P]UT LABEL", cmd},
          {"[U]SE CANT", on},
          {"[H]ELP", cmd}});
    // Entries 8 to 12 are display lines that the main loop rewrites from the mode record.
    fill(p, menu::mode,
         {{"[A]LTITUDE", cmd},
          {"H[E]ADING", cmd},
          {"[P]LANE", cmd},
          {"[T]HROTTLE", cmd},
          {"PA[U]SE", on},
          {"S[L]EW", on},
          {"[N]AME", cmd},
          {"MODE", info},
          {"PLA", info},
          {"ALT", info},
          {"HEA", info},
          {"THR", info},
          {"[1] GROUND", on},
          {"[2] AIR", off},
          {"[S]AVE", cmd},
          {"[H]ELP", cmd}});
    fill(p, menu::find,
         {{"[L]ABEL", info},
          {"[G]OTO", cmd},
          {"[R]EPEAT", cmd},
          {"[M]ODE", cmd},
          {"[S]ERIAL", cmd},
          {"[H]ELP", cmd}});
    fill(p, menu::info,
         {{"[G]ENERAL", cmd},
          {"[S]CENERY", cmd},
          {"[N]AV-AID", cmd},
          {"[C]OM/ATIS", cmd},
          {"[R]UNWAY", cmd},
          {"[M]ODE", cmd},
          {"[H]ELP", cmd}});
    // The entries that start on, COM1 and 9600, agree with the initial port text "COM1:9600" of
    // SerialLink.
    fill(p, menu::comm,
         {{"[O]NLINE", off},
          {"[A] COM1", on},
          {"[B] COM2", off},
          {"[3]00", off},
          {"[1]200", off},
          {"[2]400", off},
          {"[4]800", off},
          {"[9]600", on},
          {"[S]END", cmd},
          {"[F]OLLOW", off},
          {"[H]ELP", cmd}});
    fill(p, menu::output,
         {{"HARDCO[P]Y", cmd},
          {"[D]XF", cmd},
          {"[E]PS", cmd},
          {"HP[G]L", cmd},
          {"[A]SCII", cmd},
          {"[R]EPORT", cmd},
          {"[L]IST", cmd},
          {"[1] FILE", on},
          {"[2] PRINTER", off},
          {"[F]ILENAME", cmd},
          {"[H]ELP", cmd}});
    fill(p, menu::exit, {{"[E]XIT", cmd}, {"[S]AVE", cmd}, {"SHE[L]L", cmd}, {"[H]ELP", cmd}});
}

char hot_key(const std::string& label) {
    const auto open = label.find('[');
    // "H[E]ADER" gives 'E' and "MODE" gives 'M'; an empty label, or one that ends in "[", gives
    // '\0'.
    if (open != std::string::npos) return open + 1 < label.size() ? label[open + 1] : '\0';
    return label.empty() ? '\0' : label[0];
}

int entry_count(const Program& p, int menu) {
    if (menu < 0 || menu >= static_cast<int>(p.menus.labels.size())) return 0;
    const auto& labels = p.menus.labels[static_cast<std::size_t>(menu)];
    for (std::size_t e = 1; e < labels.size(); ++e)
        if (labels[e] == "..") return static_cast<int>(e) - 1;
    // A menu with no end mark, such as one without a list, counts as empty, just like a number
    // outside the table.
    return 0;
}

}  // namespace state
