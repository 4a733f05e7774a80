// The scenery commands. The header writes change only their named bytes of an existing file;
// every failure of a file is reported in the message box and leaves catalogue and file as
// they were.
#include "scenery/scenery_commands.h"

#include <cmath>
#include <cstdint>

#include "output/coords.h"
#include "output/format.h"
#include "output/plot.h"
#include "output/stroke_font.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace scenery {

namespace {

// User commands change the radius or centre of the active scenery, delete its file, or reload the
// catalogue for an area or in full. The two edits write the file first and the catalogue record
// only afterwards, so a failed write leaves both alike. Errors raised by the file layer are caught
// in the commands, which show them in a message box. Commands that put something on the screen
// also ask for a redraw, even when the user gives up.
constexpr std::int64_t k_centre_at = 26, k_radius_at = 34;
using state::k_km_per_nm, state::k_km_per_unit;

// Records are numbered from 1, so have_active must have been true first; at() throws for a number
// outside the table.
state::CatalogueRecord& active_record(state::Program& p) {
    return p.catalogue.records.at(static_cast<std::size_t>(p.catalogue.active));
}

// The commands that act on the active scenery do nothing without one.
bool have_active(const state::Program& p) {
    const state::Catalogue& c = p.catalogue;
    return c.count > 0 && c.active >= 1 && c.active <= c.count;
}

bool in_km(const state::Program& p) {
    return p.switch_on(state::menu::display, state::display::km_nm);
}

// Bytes written in place into the active scenery's file, which must already hold them: a file
// shorter than the header is not made longer.
void patch(state::Program& p, std::int64_t at, const unsigned char* bytes, std::size_t n) {
    platform::File f(p.host.drives, record_file_name(active_record(p)),
                     platform::File::Mode::update);
    // The radius ends at byte 36, so a file of 35 bytes is refused before anything is written.
    if (f.length() < at + static_cast<std::int64_t>(n))
        throw platform::RuntimeError(platform::err::input_past_end,
                                     "header too short in " + f.host_path());
    f.write_at(at, bytes, n);
    f.close();
}

// Lowest byte first, the order in which the catalogue reads the header: 300 is stored as 2C 01 in
// hexadecimal.
void put_le(unsigned char* b, std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

void file_problem(state::Program& p, const std::string& file) {
    p.host.text().bell();
    ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + file);
}

// One second, or less when a key comes; the key is used up.
void pause_one_second(state::Program& p) {
    platform::Clock& clock = p.host.clock();
    const double start = clock.seconds_since_midnight();
    for (;;) {
        const double now = clock.seconds_since_midnight();
        // Past midnight the clock starts again from 0: the pause is over then too.
        if (now - start >= 1 || now < start) return;
        if (!p.host.read_key().empty()) return;
        // Waits for no more than what is left of the second.
        ui::wait_turn(p, true, 1 - (now - start));
    }
}

// Both ends are excluded. The test applies to the number in the unit shown to the user, before any
// conversion to map units.
bool in_range(double v) { return v > 0 && v < 3000; }

// A rescan shows its progress dots where the pen stands.
void on_screen(state::Program& p, std::string_view text) { output::write_text(p, text); }

}  // namespace

// Takes the value in the unit now displayed and stores whole map units. The caller checks the
// range and handles the file error.
void write_radius(state::Program& p, const std::string& value) {
    double km = ui::numeric_value(value);
    if (!in_km(p)) km *= k_km_per_nm;
    const double units = std::nearbyint(km / k_km_per_unit);
    // The limits come before the cast because converting a double outside the 16-bit range is
    // undefined.
    const auto radius = static_cast<std::int16_t>(std::fmax(-32768.0, std::fmin(32767.0, units)));
    unsigned char b[2];
    put_le(b, static_cast<std::uint16_t>(radius), 2);
    // This throws on failure, so the record below changes only after the file did.
    patch(p, k_radius_at, b, sizeof b);
    active_record(p).radius = radius;
}

void write_centre(state::Program& p, double east, double north) {
    const std::int32_t raw_east = raw_from_map_units(east), raw_north = raw_from_map_units(north);
    unsigned char b[8];
    put_le(b, static_cast<std::uint32_t>(raw_east), 4);
    put_le(b + 4, static_cast<std::uint32_t>(raw_north), 4);
    // East and north are adjacent in the header, so one write of 8 bytes from 26 to 33 covers both
    // and stops just before the radius.
    patch(p, k_centre_at, b, sizeof b);
    state::CatalogueRecord& r = active_record(p);
    // Converting back from the stored numbers gives the record the same rounding and limits that a
    // rescan would read.
    r.east = map_units_from_raw(raw_east);
    r.north = map_units_from_raw(raw_north);
    p.view.redraw = true;
}

// Returns the distance from the scenery's centre to the pointer as text in the displayed unit, or
// an empty text when the user aborts or does not confirm.
std::string pick_radius(state::Program& p) {
    state::Input& in = p.input;
    for (;;) {
        if (in.key == "\x1b") return "";
        // A click on the menu bar does not count; the key is cleared and the wait goes on.
        if (in.key == "$" && in.y >= ui::k_bar_bottom) break;
        in.key.clear();
        for (;;) {
            ui::full_poll(p);
            // Tested before waiting, so a key found by the poll is handled at once.
            if (!in.key.empty()) break;
            ui::wait_turn(p);
        }
    }
    double east = 0, north = 0;
    ui::pointer_map_position(p, east, north);
    const state::CatalogueRecord& r = active_record(p);
    const double candidate = std::hypot(east - r.east, north - r.north);
    ui::hide_pointer(p);
    output::set_map_view(p);
    // Previews the new radius on the map before the question. The circle stays there until the
    // redraw that radius_command asks for.
    output::circle(p, r.east, r.north, static_cast<float>(candidate), 15);
    output::set_text_frame(p);
    ui::show_pointer(p);
    // Both held with four decimals, the miles taken from the kilometres so held.
    const long long km = output::ten_thousandths(candidate * k_km_per_unit);
    const long long nm = output::ten_thousandths(static_cast<double>(km) / 10000 / k_km_per_nm);
    const long long shown = in_km(p) ? km : nm;
    const std::string question =
        "new RADIUS IS " +
        output::number_text_int(std::llround(static_cast<double>(shown) / 10000)) +
        (in_km(p) ? " KM " : " NM ") + "... CONFIRM [Y/N]: ";
    if (ui::yes_no(p, question) != "Y") return "";
    return output::number_text_fixed4(shown);
}

// Asks again while the number is out of range. An empty answer, a finished write or a reported
// file error ends the loop.
void radius_command(state::Program& p) {
    if (!have_active(p)) return;
    const std::string prompt = in_km(p) ? "ENTER new RADIUS IN KM [ESC to ABORT]: "
                                        : "ENTER new RADIUS IN NM [ESC to ABORT]: ";
    for (;;) {
        std::string value;
        if (p.input.mouse_switch) {
            ui::message_box(p, "CLICK ON NEW RADIUS [ESC to ABORT]");
            value = pick_radius(p);
        } else {
            value = ui::number_input(p, prompt, 4, 0, true);
        }
        if (value.empty()) break;
        if (!in_range(ui::numeric_value(value))) continue;
        try {
            write_radius(p, value);
        } catch (const platform::RuntimeError&) {
            file_problem(p, record_file_name(active_record(p)));
        }
        break;
    }
    // Reached after an abort too, since the box and the preview circle have to go in either case.
    p.view.redraw = true;
}

void centre_command(state::Program& p) {
    if (!have_active(p)) return;
    ui::message_box(p, "CLICK ON NEW CENTER [ESC to ABORT]");
    const std::string picked = ui::centre_pick(p);
    // Set before the abort test so that the message box is cleared in both cases.
    p.view.redraw = true;
    if (picked.empty()) return;
    try {
        // The pick comes as one text: the first 12 characters are the east position, the rest is
        // the north.
        write_centre(p, ui::numeric_value(picked.substr(0, 12)),
                     ui::numeric_value(picked.substr(12)));
    } catch (const platform::RuntimeError&) {
        file_problem(p, record_file_name(active_record(p)));
    }
}

void delete_command(state::Program& p) {
    if (!have_active(p)) return;
    // The name is taken once, before the questions, so both questions, the removal and any error
    // message speak of the same file.
    const std::string file = record_file_name(active_record(p));
    // A record with a blank name has no file to delete.
    if (file == ".SC1") return;
    p.view.redraw = true;
    if (ui::yes_no(p, "Do you really want to delete " + file + "? [Y/N]") != "Y") return;
    p.screen.text_colour = 15;
    if (ui::yes_no(p, "RE-confirm deletion of " + file + " [Y/N]: ") != "Y") return;
    try {
        p.host.drives.remove(file);
    } catch (const platform::RuntimeError&) {
        file_problem(p, file);
        // The file is still there, so the catalogue is left without a rescan.
        return;
    }
    p.screen.text_colour = 15;
    output::write_text(p, " ... DELETED");
    pause_one_second(p);
    output::write_text(p, " ... LOADING SC1-FILES");
    // The records after the deleted one move up, so the numbers are built anew from the directory.
    catalogue_scan(p, on_screen);
    p.catalogue.loaded = 0;
}

void area_command(state::Program& p) {
    state::Catalogue& c = p.catalogue;
    p.settings.file_selection.clear();
    ui::prompt_box(p, "SELECT FIRST CORNER OF SC1-AREA");
    const ui::Rectangle r = ui::rectangle_selection(p);
    // A zero east edge means no rectangle was chosen; area_set likewise takes 0 as no area. The
    // old area and catalogue then stay, though the file selection is already cleared.
    if (r.east_min != 0) {
        c.area_east_min = r.east_min;
        c.area_north_min = r.north_min;
        c.area_east_max = r.east_max;
        c.area_north_max = r.north_max;
        ui::message_box(p, "LOADING SELECTED SC1-FILE(S)");
        c.count = 0;
        // The active and loaded numbers point into the old list and would name other files after
        // the scan.
        c.active = 0;
        c.loaded = 0;
        catalogue_scan(p, on_screen);
    }
    pause_one_second(p);
    p.view.redraw = true;
}

void all_command(state::Program& p) {
    state::Catalogue& c = p.catalogue;
    p.settings.file_selection.clear();
    // All zero means no area, so the scan goes back to keeping each file with a radius other than
    // 0. This has to precede the scan, which reads the area for every record.
    c.area_east_min = c.area_north_min = c.area_east_max = c.area_north_max = 0;
    ui::message_box(p, "RE-LOADING ALL SC1-FILES");
    catalogue_scan(p, on_screen);
    c.loaded = 0;
    pause_one_second(p);
    p.view.redraw = true;
}

}  // namespace scenery
