// The start of a run: state, command line and settings, the video mode and the mouse, the
// intro screen while the sceneries are scanned and the map is loaded, then the main loop.
#include "app/startup.h"

#include <new>
#include <string>

#include "app/error_handler.h"
#include "app/exit.h"
#include "app/main_loop.h"
#include "mode/mode_commands.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "render/background_map.h"
#include "scenery/catalogue.h"
#include "settings/environ.h"
#include "settings/settings_file.h"
#include "state/menu_tree.h"
#include "ui/mouseuse.h"

namespace app {

namespace {

const std::string k_crlf = state::Program::k_crlf;
constexpr double k_margin_x = 20;
constexpr double k_top_y = 10;

void choose_video_mode(state::Program& p) {
    struct Mode {
        state::VideoMode mode;
        const char* resolution;
    };
    using state::VideoMode;
    static constexpr Mode k_modes[] = {{VideoMode::lines_480, "RESOLUTION 640 X 480"},
                                       {VideoMode::lines_400, "RESOLUTION 640 X 400"},
                                       {VideoMode::lines_350, "RESOLUTION 640 X 350"}};
    for (const Mode& m : k_modes) {
        p.errors.video_failure = false;
        p.host.set_mode(state::mode_number(m.mode));
        // The last mode is taken as it comes.
        if (!p.errors.video_failure || m.mode == VideoMode::lines_350) {
            p.screen.mode = m.mode;
            p.screen.resolution_text = m.resolution;
            p.screen.logical_width = 640;
            p.screen.logical_height = 480;
            return;
        }
    }
}

// Both need the mouse, so without one they are only shown.
void grey_mouse_entries(state::Program& p) {
    const std::pair<int, const char*> entries[] = {{state::menu::view, "[W]INDOW"},
                                                   {state::menu::scenery, "[A]REA"}};
    for (const auto& [m, label] : entries)
        for (int e = 0; e < 25; ++e)
            if (p.menus.label(m, e) == label) p.menus.state(m, e) = state::entry::info;
}

// Every intro line begins at the left margin; the writer's line breaks are measured from
// where its call began, so the pen is brought back there first.
void to_margin(state::Program& p) {
    double x = 0, y = 0;
    p.host.surface.cursor(x, y);
    p.host.surface.set_cursor(k_margin_x, y);
}

void intro_screen(state::Program& p) {
    platform::Surface& s = p.host.surface;
    const state::RunSettings& rs = p.settings;
    s.set_cursor(k_margin_x, k_top_y);
    p.screen.text_colour = 15;
    output::write_text(p, k_crlf + k_crlf);

    std::string line = "VIDEO MODE " + p.screen.resolution_text;
    if (!p.input.mouse_switch) {
        line += " ... MOUSE DISABLED";
    } else if (p.input.presence_decided && p.input.mouse_present) {
        line += " ... MOUSE FOUND";
    } else {
        line += " ... MOUSE NOT FOUND";
        p.input.mouse_switch = false;
    }
    if (!p.input.mouse_switch) grey_mouse_entries(p);
    line += rs.ram_drive.empty() ? " ... NO RAM-DRIVE" : " ... RAM-DRIVE " + rs.ram_drive;
    output::write_text(p, line + k_crlf);

    line = p.program_name + " DIRECTORY " + rs.scenery_dir;
    if (!rs.file_selection.empty()) line += "... FILE SELECTION ARGUMENT: " + rs.file_selection;
    if (rs.mode_file_name != "TOPOVU.MOD") line += "... MODE FILE WILL BE: " + rs.mode_file_name;
    output::write_text(p, line + k_crlf);

    line = "PRINTER OPTIONS: ";
    line += rs.pcl_printer ? "HEWLETT PACKARD PCL " : "EPSON/IBM HARDCOPY ";
    if (rs.postscript) line += "... POSTSCRIPT";
    if (rs.hpgl) line += "... HPGL";
    output::write_text(p, line + k_crlf + k_crlf + k_crlf);

    double title_x = 0, title_y = 0;
    s.cursor(title_x, title_y);
    s.draw("S12");
    p.screen.text_colour = 14;
    output::write_text(p, p.program_name + " " + p.version_text);
    s.draw("S4");
    // Twelve pixels down from the title's start, in every video mode (the turtle's measure).
    double px = 0, py = 0, wx = 0, wy = 0;
    s.to_pixel(title_x, title_y, px, py);
    s.to_world(px, py + 12, wx, wy);
    s.set_cursor(wx, wy);

    p.screen.text_colour = 14;
    output::write_text(p, k_crlf + k_crlf + "Now we will have a look at your sceneries ... ");
}

// The catalogue scan's dots and messages go on the intro screen, from the pen.
void intro_text(state::Program& p, std::string_view text) { output::write_text(p, text); }

void fetch_map(state::Program& p) {
    platform::Surface& s = p.host.surface;
    to_margin(p);
    output::write_text(p, k_crlf + "Fetching the map ...");
    double x = 0, y = 0;
    s.cursor(x, y);
    render::load_background_map(p);
    try {
        mode::correct_heading(p);
    } catch (const platform::RuntimeError& e) {
        // A variation zone without a value is an overflow, which is always absorbed: the run
        // goes on after the correction, with the heading as the mode file gave it.
        if (e.code != platform::err::overflow) throw;
    }
    output::set_text_frame(p);
    s.set_cursor(x, y);
    p.screen.text_colour = 14;
    output::write_text(p, std::string(33, ' ') + "done");
    s.set_cursor(k_margin_x, y);
    output::write_text(p, k_crlf + k_crlf + k_crlf + std::string(43, ' ') +
                              "<Press any key to continue ... [ESC] to abort>");
}

void wait_at_intro(state::Program& p) {
    p.input.key.clear();
    for (;;) {
        ui::button_poll(p);
        if (!p.input.key.empty()) break;
        ui::wait_turn(p);
    }
    if (p.input.right != 0) state::set_view_mode(p, state::ViewMode::zoom);
}

// The video mode, the intro with the scan and the map, then the main loop.
void graphics_start(state::Program& p) {
    p.errors.illegal_call_allowance = 3;
    p.errors.video_failure = false;
    choose_video_mode(p);

    p.host.surface.clear_screen();
    output::set_text_frame(p);
    // The first mouse request of the run: it decides whether there is a mouse.
    ui::set_full_pointer_range(p);

    intro_screen(p);
    ui::show_pointer(p);
    scenery::startup_scan(p, intro_text);
    fetch_map(p);
    wait_at_intro(p);

    if (p.catalogue.count == 0 && !p.settings.command_line.empty()) {
        p.settings.file_selection.clear();
        scenery::catalogue_scan(p, intro_text);
    }

    ui::hide_pointer(p);
    if (p.input.key == "\x1b") {
        p.host.use_text_screen();
        platform::TextScreen& t = p.host.text();
        t.clear();
        t.set_colour(7);
        t.write_line("So long ...");
        settings::make_drive_current(p, p.settings.working_dir);
        settings::end_of_run(p);
    }
    p.input.key.clear();
    p.input.right = 0;
    p.host.surface.clear_screen();
    output::world_window(p);
    run_main_loop(p);
}

}  // namespace

void start(state::Program& p) {
    // The fixed texts and arrays come with the Program; the tables are filled here.
    output::build_glyph_table(p);
    state::build_menu_tables(p);
    p.catalogue.active = 1;
    state::set_view_mode(p, state::ViewMode::position);
    p.view.redraw = false;

    settings::read_environment(p);
    settings::startup_check(p);
    settings::make_drive_current(p, p.settings.scenery_dir);
    mode::load_mode_file(p);

    p.host.text().clear();
    install_error_handler(p);
    try {
        graphics_start(p);
    } catch (const ui::WindowClosed&) {
        p.input.key = "E";
        exit_run(p);
    } catch (const platform::RuntimeError& e) {
        // From here on every error that no operation handled itself ends on the final screen.
        fatal_error(p, e.code);
    } catch (const std::bad_alloc&) {
        fatal_error(p, platform::err::out_of_memory);
    }
}

}  // namespace app
