// User labels: placing one, drawing a file's labels and showing its header.
#include "labels/labels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>

#include "labels/label_file.h"
#include "output/coords.h"
#include "output/format.h"
#include "output/plot.h"
#include "output/stroke_font.h"
#include "settings/environ.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace labels {

namespace {

constexpr char k_esc = 27;
constexpr std::size_t k_header_width = 70;
constexpr int k_label_colour = 10;
constexpr char k_end_of_text = 0x1A;

// The label file's new contents go to a fresh file beside it, which then takes its name: a
// full disk or a refused write leaves the old file exactly as it was.
void write_whole(state::Program& p, const std::string& file, const std::string& tail,
                 bool keep_old) {
    platform::Drives& d = p.host.drives;
    platform::ReplacementFile r(d, file);
    platform::File& t = r.file();
    std::int64_t length = 0;
    std::string out = tail;
    if (keep_old) {
        platform::File s(d, file, platform::File::Mode::raw_read);
        // The reader stops at the first end-of-text mark, so the old contents end there: a line
        // put after it would be written and never drawn. An unfinished last line would swallow
        // the new one: it is ended first.
        const std::int64_t size = s.length();
        char last = '\n';
        std::string block(64 * 1024, '\0');
        while (length < size) {
            const std::size_t want = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), size - length));
            std::size_t got = s.read_at(length, block.data(), want);
            if (got == 0)
                throw platform::RuntimeError(platform::err::device_io, "label file shrank");
            const std::size_t mark = std::string_view(block.data(), got).find(k_end_of_text);
            if (mark != std::string_view::npos) got = mark;
            if (got > 0) {
                t.write_at(length, block.data(), got);
                length += static_cast<std::int64_t>(got);
                last = block[got - 1];
            }
            if (mark != std::string_view::npos) break;
        }
        if (last != '\n' && last != '\r') out = "\r\n" + out;
        s.close();
    }
    // The new line goes out in one piece after everything the file held.
    t.write_at(length, out.data(), out.size());
    length += static_cast<std::int64_t>(out.size());
    if (t.length() != length)
        throw platform::RuntimeError(platform::err::disk_full, "label file incomplete");
    r.commit();
}

// The text of a label at (east, north), cut where its box (6 pixels a character and more,
// whatever the zoom) or its pen would leave the screen's 16-bit coordinates: beyond them every
// frame would overflow.
std::string fitting_text(state::Program& p, float east, float north, const std::string& text) {
    constexpr double k_last_pixel = 32766;
    platform::Surface& s = p.host.surface;
    output::set_map_view(p);
    const double z = p.view.zoom;
    double box_left = 0, pen = 0, step = 0, y = 0;
    s.to_pixel(east - 123 * z, north, box_left, y);
    s.to_pixel(east - 123 * z + 246 * z, north, step, y);
    step -= box_left;
    s.to_pixel(east, north, pen, y);
    std::size_t n = 0;
    for (; n < text.size(); ++n) {
        pen += output::text_advance(p, std::string_view(text).substr(n, 1));
        if (pen > k_last_pixel || box_left + static_cast<double>(n + 2) * step > k_last_pixel)
            break;
    }
    return text.substr(0, n);
}

// A double that a single can hold (beyond, the point lies outside every window anyway).
bool fits_single(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

}  // namespace

void put_label(state::Program& p) {
    // The caller's map shows the new label at the next frame.
    struct Done {
        state::Program& p;
        ~Done() {
            p.view.redraw = true;
            p.input.key = "$";
        }
    } done{p};
    state::RunSettings& s = p.settings;
    std::string& name = p.driver.current_scenery;
    // The label directory and a replaced scenery name come back however the command ends.
    struct Restore {
        state::Program& p;
        std::string dir;
        std::optional<std::string> name;
        ~Restore() {
            if (name) p.driver.current_scenery = *name;
            p.settings.label_dir = dir;
        }
    } restore{p, s.label_dir, std::nullopt};

    if (p.catalogue.count > 0) {
        if (ui::yes_no(p, "add to " + s.map_name + " ") == "Y") {
            restore.name = name;
            name = s.map_name + ".   ";
            s.label_dir = s.working_dir;
        }
    } else {
        name = s.map_name + ".   ";
        s.label_dir = s.working_dir;
    }
    const std::string f = s.label_dir + label_file_name(name);
    try {
        if (!settings::file_exists(p, f)) write_whole(p, f, header_lines(), false);
        // The file must take a line before the user is asked for one.
        platform::File(p.host.drives, f, platform::File::Mode::append).close();
        const std::string text = ui::text_input(p, "PLEASE ENTER LABEL TEXT: ", 50);
        if (text.empty()) return;
        ui::prompt_box(p, "SELECT POINT FOR NEW LABEL");
        const ui::Point at = ui::point_pick(p);
        ui::hide_pointer(p);
        if (p.input.key == std::string(1, k_esc)) return;
        write_whole(p, f, label_line(at.north, at.east, text) + "\r\n", true);
        p.menus.state(state::menu::display, state::display::label) = state::entry::on;
    } catch (const platform::RuntimeError&) {
        p.host.text().bell();
        ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + f);
    }
}

void draw_labels(state::Program& p, int mode) {
    const bool header = mode == 1;
    if (!header && !p.switch_on(state::menu::display, state::display::label)) return;
    const std::string f = p.settings.label_dir + label_file_name(p.driver.current_scenery);
    if (!settings::file_exists(p, f)) return;
    platform::File file(p.host.drives, f, platform::File::Mode::raw_read);
    ItemReader reader(file);
    std::string raw;
    while (reader.next(raw)) {
        std::string item = examined(raw);
        if (header) {
            // Lines below the bottom of the screen would not show; the pen stops there.
            double px = 0, py = 0;
            p.host.surface.cursor_px(px, py);
            if (py > p.host.surface.height()) break;
            p.screen.text_colour = 15;
            if (item.size() > k_header_width) item.resize(k_header_width);
            if (is_header_line(item)) output::write_text(p, item + "\r\n");
            continue;
        }
        if (item.empty() || item[0] != '@') continue;
        Label label;
        if (parse_label(item, label) && fits_single(label.east) && fits_single(label.north)) {
            const float east = static_cast<float>(label.east),
                        north = static_cast<float>(label.north);
            if (output::strictly_inside(p, east, north))
                output::text(p, east, north, fitting_text(p, east, north, label.text),
                             k_label_colour, 0, -1);
        }
        if (p.input.key.empty() && ui::full_poll(p)) ui::draw_menu_bar(p);
        if (!p.input.key.empty()) break;
    }
    file.close();
}

}  // namespace labels
