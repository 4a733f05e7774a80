// The mode file in the run: the load at start-up, the edit items and the save.
#include "mode/mode_commands.h"

#include <cmath>
#include <vector>

#include "mode/mode_file.h"
#include "output/coords.h"
#include "output/format.h"
#include "scenery/catalogue.h"
#include "settings/environ.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"

namespace mode {

namespace {

using state::entry::off;
using state::entry::on;
constexpr int k_pause = state::mode::pause, k_slew = state::mode::slew,
              k_ground = state::mode::ground, k_air = state::mode::air,
              k_first_line = state::mode::first_display_line;
constexpr const char* k_cf_fs4 = "cf.fs4";

// A directory text and a name joined; a root taken at start-up ends in two backslashes.
std::string in_scenery_dir(const state::Program& p, const std::string& name) {
    std::string path = p.settings.scenery_dir + name;
    for (std::size_t at; (at = path.find("\\\\")) != std::string::npos;) path.erase(at, 1);
    return path;
}

std::vector<std::uint8_t> read_whole(state::Program& p, const std::string& path) {
    platform::File f(p.host.drives, path, platform::File::Mode::raw_read);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(f.length()));
    bytes.resize(f.read_at(0, bytes.data(), bytes.size()));
    f.close();
    return bytes;
}

// The file's bytes, or nothing when there is no file of that name; a file that is there but
// cannot be read is an error, never taken for a missing one.
std::vector<std::uint8_t> existing_bytes(state::Program& p, const std::string& path, bool& found) {
    found = false;
    try {
        std::vector<std::uint8_t> bytes = read_whole(p, path);
        found = true;
        return bytes;
    } catch (const platform::RuntimeError& e) {
        if (e.code != platform::err::file_not_found) throw;
    }
    return {};
}

// A user's file is written whole beside the old one and takes its place only when complete.
void write_whole(state::Program& p, const std::string& path,
                 const std::vector<std::uint8_t>& bytes) {
    platform::ReplacementFile f(p.host.drives, path);
    f.file().write_at(0, bytes.data(), bytes.size());
    f.commit();
}

void set_switch(state::Program& p, int e, bool value) {
    p.menus.state(state::menu::mode, e) = value ? on : off;
}

void file_problem(state::Program& p, const std::string& name) {
    p.host.text().bell();
    ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + name);
}

// The current directory as the system names it: "C:\FS\SCENERY", or "C:\" for a root.
std::string current_directory(const state::Program& p) {
    const char drive = p.host.drives.current_drive();
    return std::string(1, drive) + ":" + p.host.drives.current_dir(drive);
}

// The first 9 bytes of "cf.fs4" name the mode file; the simulator's later bytes stay.
void write_cf_fs4(state::Program& p) {
    const std::string path = in_scenery_dir(p, k_cf_fs4);
    bool found = false;
    std::vector<std::uint8_t> bytes = existing_bytes(p, path, found);
    const std::string head = cf_fs4_head(p.settings.mode_file_name);
    if (bytes.size() < head.size()) bytes.resize(head.size(), 0);
    std::copy(head.begin(), head.end(), bytes.begin());
    write_whole(p, path, bytes);
}

// The number of an answer, asked again until it lies in the range; empty keeps the value.
bool ask_number(state::Program& p, const std::string& prompt, int digits, bool confirm,
                bool (*accepted)(double), bool bell_when_refused, double& value) {
    for (;;) {
        const std::string answer = ui::number_input(p, prompt, digits, 0, confirm);
        if (answer.empty()) return false;
        value = ui::numeric_value(answer);
        if (accepted(value)) return true;
        if (bell_when_refused) p.host.text().bell();
    }
}

}  // namespace

void load_mode_file(state::Program& p) {
    std::string& name = p.settings.mode_file_name;
    if (name.empty()) name = "TOPOVU";
    name += ".MOD";
    p.mode.description = std::string(30, ' ');
    const std::string path = in_scenery_dir(p, name);
    if (!settings::file_exists(p, path)) return;
    const std::vector<std::uint8_t> bytes = read_whole(p, path);
    const ModeFields m =
        read_mode_fields({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    p.view.centre_east = m.east;
    p.view.centre_north = m.north;
    p.mode.heading = m.heading;
    p.mode.description = m.description;
    p.mode.altitude = m.altitude_ft;
    p.mode.throttle = m.throttle;
    p.mode.aircraft = m.aircraft;
    set_switch(p, k_pause, m.pause);
    set_switch(p, k_slew, m.slew);
    set_switch(p, k_ground, m.ground);
    set_switch(p, k_air, !m.ground);
    p.view.saved_east = static_cast<float>(m.east);
    p.view.saved_north = static_cast<float>(m.north);
    refresh_mode_lines(p);
}

void correct_heading(state::Program& p) {
    // A map whose variation has no usable value is an overflow that the main loop absorbs; at
    // start-up, before the loop exists, the heading is then left uncorrected instead of ending
    // the run.
    try {
        p.mode.heading -= static_cast<float>(output::variation_lookup(p, p.view.saved_east));
    } catch (const platform::RuntimeError& e) {
        if (e.code != platform::err::overflow) throw;
    }
}

void refresh_mode_lines(state::Program& p) {
    auto& l = p.menus.labels[state::menu::mode];
    l[k_first_line] = p.settings.mode_file_name;
    l[k_first_line + 1] = p.mode.aircraft;
    l[k_first_line + 2] = output::trim(output::number_text_int(p.mode.altitude)) + " FT";
    l[k_first_line + 3] = output::trim(output::number_text_single(p.mode.heading)) + '\xF8';
    l[k_first_line + 4] = output::trim(output::number_text_int(p.mode.throttle)) + "%";
}

void altitude_input(state::Program& p) {
    double v = 0;
    if (!ask_number(
            p, "ENTER NEW ALTITUDE [" + output::fixed(p.mode.altitude, 5, 0, true) + "]: ", 5, true,
            [](double x) { return x > -1 && x < 99999; }, false, v))
        return;
    p.mode.altitude = static_cast<std::int32_t>(std::nearbyint(v));
    p.view.redraw = true;
}

void heading_input(state::Program& p) {
    double v = 0;
    if (!ask_number(
            p, "ENTER NEW HEADING [" + output::fixed(p.mode.heading, 3, 2, true) + "]: ", 5, true,
            [](double x) { return x >= 0 && x <= 360; }, true, v))
        return;
    p.mode.heading = static_cast<float>(v);
    p.view.redraw = true;
}

void throttle_input(state::Program& p) {
    double v = 0;
    if (!ask_number(
            p,
            "ENTER NEW THROTTLE SETTING IN % [" + output::fixed(p.mode.throttle, 3, 0, true) +
                "%]: ",
            3, false, [](double x) { return x > -1 && x < 101; }, false, v))
        return;
    // An answer just below 101 would round to a throttle beyond the file's full 16383.
    p.mode.throttle = static_cast<std::int16_t>(std::fmin(100.0, std::nearbyint(v)));
    p.view.redraw = true;
}

void name_input(state::Program& p) {
    std::string name = ui::text_input(
        p, "PLEASE ENTER NEW MODE FILE NAME [" + p.settings.mode_file_name + "]:", 8);
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    // A directory in the answer would put the mode file outside the scenery directory.
    if (auto sep = name.find_last_of("\\/:"); sep != std::string::npos) name.erase(0, sep + 1);
    name = output::trim(name);
    if (name.empty()) return;
    p.settings.mode_file_name = name + ".mod";
    ui::message_box(p, "mode file name changed to " + p.settings.mode_file_name);
}

void save_mode_file(state::Program& p) {
    const std::string& name = p.settings.mode_file_name;
    const float east = static_cast<float>(p.view.centre_east);
    const float north = static_cast<float>(p.view.centre_north);
    const bool ground = p.menus.state(state::menu::mode, k_ground) == on;

    ModeWrite w;
    w.east = east;
    w.north = north;
    w.ground = ground;
    w.altitude_ft = ground ? 0 : p.mode.altitude;
    w.throttle = ground ? std::int16_t{0} : p.mode.throttle;
    w.description = save_description(name);
    w.aircraft = p.mode.aircraft;
    w.heading = file_heading(p.mode.heading, output::variation_lookup(p, east));
    w.pause = p.menus.state(state::menu::mode, k_pause) == on;
    w.slew = p.menus.state(state::menu::mode, k_slew) == on;

    try {
        const std::string path = in_scenery_dir(p, name);
        bool found = false;
        std::vector<std::uint8_t> bytes = existing_bytes(p, path, found);
        if (!found) bytes.assign(default_image().begin(), default_image().end());
        write_mode_fields(bytes, w);
        write_whole(p, path, bytes);
    } catch (const platform::RuntimeError&) {
        file_problem(p, name);
        return;
    }
    p.view.saved_east = east;
    p.view.saved_north = north;
    p.mode.altitude = w.altitude_ft;
    p.mode.throttle = w.throttle;
    p.menus.state(state::menu::display, state::display::mode) = on;
    p.view.redraw = true;

    const state::Catalogue& c = p.catalogue;
    if (c.count > 0 && c.active >= 1 && c.active <= c.count) {
        try {
            scenery::file_order_swap(p, 1, c.active);
        } catch (const platform::RuntimeError&) {
            file_problem(p,
                         scenery::record_file_name(c.records[static_cast<std::size_t>(c.active)]));
            return;
        }
    }
    try {
        write_cf_fs4(p);
    } catch (const platform::RuntimeError&) {
        file_problem(p, k_cf_fs4);
        return;
    }
    ui::message_box(p, "MODE SETTINGS SAVED TO " + current_directory(p) + "\\" + name);
}

}  // namespace mode
