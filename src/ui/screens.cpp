// The information screens. Each is a box of lines written with the stroke font from the pen; the
// nav-aid and runway screens first take a point on the map and show the nearest object. The
// scenery screen is too large for the save-under buffer and has the map redrawn instead.
#include "ui/screens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"
#include "platform/drives.h"
#include "settings/environ.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/mouseuse.h"

namespace ui {
namespace {

// Used for runway sizes and altitudes, which are held in metres; the mode record holds its
// altitude in feet and is converted by 0.3048 instead.
constexpr double k_feet_per_metre = 3.280715198;
const std::string k_degree(1, static_cast<char>(248));

using Line = ScreenLine;

// x and y are the pen position of the first line, not the corner of the frame, which draw_box puts
// 6 further left and 4 higher. The line count must match the rows the text takes, since draw_box
// does not fit the height to the text.
struct Box {
    double x, y;
    int width;  // characters
    int lines;
};

bool km(const state::Program& p) {
    return p.switch_on(state::menu::display, state::display::km_nm);
}

std::string coordinate(double v) { return output::fixed(v, 5, 4, true); }
std::string whole(double v) {
    return output::number_text_int(static_cast<long long>(std::nearbyint(v)));
}

// Keeps the box on the screen: its right edge before x = 630, its bottom before y = 470.
Box limited(double x, double y, int width, int lines) {
    // Reckons 6 pixels a character and 15 a line, one more than draw_box uses: a box of 25
    // characters and 4 lines starts no further than x = 480, y = 410.
    return {std::min(x, 630.0 - 6 * width), std::min(y, 470.0 - 15 * lines), width, lines};
}

// Boxes sit at fixed places of the whole screen, whatever viewport the map left.
void draw_box(state::Program& p, const Box& b, bool save, const std::vector<Line>& lines) {
    output::set_screen_frame(p);
    const double x1 = b.x - 6, y1 = b.y - 4, w = 6.0 * b.width + 6, h = 14.0 * b.lines;
    platform::Surface& s = p.host.surface;
    // Both ways fill with 7 and frame with 8, but open_box also stores the pixels below for
    // wait_and_close to put back. The save flag here and the saved flag there must therefore agree
    // for one box.
    if (save) {
        open_box(p, x1, y1, w, h);
    } else {
        s.fill_box(x1, y1, x1 + w, y1 + h, 7);
        s.box(x1, y1, x1 + w, y1 + h, 8);
    }
    s.set_cursor(b.x, b.y);
    for (const Line& l : lines) {
        p.screen.text_colour = static_cast<state::Colour>(l.colour);
        output::write_text(p, l.text + "\r\n");
    }
}

// Any key or click closes the box; the saved block goes back, or the map is drawn again.
void wait_and_close(state::Program& p, bool saved) {
    p.input.key.clear();
    show_pointer(p);
    for (;;) {
        full_poll(p);
        // A view-mode step by TAB or the middle button leaves the key empty, so the box stays
        // open.
        if (!p.input.key.empty()) break;
        wait_turn(p);
    }
    hide_pointer(p);
    if (saved)
        p.host.surface.restore_block(p.screen.save_under);
    else
        p.view.redraw = true;
    // Whatever closed the box is reported as a click, so an ESC pressed here does not reach the
    // caller as an abort.
    p.input.key = "$";
}

std::vector<Line> general_lines(state::Program& p) {
    const state::RunSettings& s = p.settings;
    return {
        {0, "TOPOVU GENERAL INFORMATION"},
        {14, p.program_name + " " + p.version_text + " by " + p.attribution},
        {15, "BYTES FREE:" + output::number_text_int(platform::Drives::free_memory())},
        {15, p.input.mouse_switch ? "MOUSE  _______  PRESENT" : "MOUSE  _______  NOT USED"},
        {15, s.ram_drive.empty() ? "RAM_DRIVE  ___  INACTIVE"
                                 : "RAM_DRIVE  ___  ACTIVE ON " + s.ram_drive},
        {15, "SCENERIES  ___  " + s.scenery_dir},
        {15, "NORTH  _______  " + coordinate(p.view.centre_north)},
        {15, "EAST  ________  " + coordinate(p.view.centre_east)},
    };
}

// The label file's header display follows the LABELS line when the file exists; it is drawn
// from the pen by the labels module, so the lines before and after it come apart here.
ScreenTexts scenery_lines(state::Program& p, const ScreenSources& from) {
    const state::CatalogueRecord& r =
        p.catalogue.records[static_cast<std::size_t>(p.catalogue.active)];
    const std::string& name = p.driver.current_scenery;
    // Drops the four characters of the extension: DEMO.SC1 gives DEMO, and a name of fewer than
    // four characters gives an empty stem.
    const std::string stem = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
    // One unit of the radius is 0.256 km: 100 gives 25.6 KM, or 25.6 / 1.852 = 13.82 NM.
    const float radius_km = static_cast<float>(r.radius) * 0.256f;
    ScreenTexts out;
    out.labels = settings::file_exists(p, p.settings.label_dir + stem + ".lbl");
    out.before = {
        {0, "SCENERY FILE INFORMATION"},
        {15, from.active_scenery_text(p)},
        {15, "SIZE  ________ " + output::number_text_single(r.size)},
        {15, "RADIUS  ______ " + (km(p) ? output::number_text_single(radius_km) + " KM"
                                        : output::number_text_single(radius_km / 1.852f) + " NM")},
        {15, settings::file_exists(p, stem + ".dy1") ? "DY1  _________  FOUND"
                                                     : "DY1  _________  NOT FOUND"},
        {15, out.labels ? "LABELS  ______  FOUND" : "LABELS  ______  NOT FOUND"},
    };
    static constexpr const char* k_kinds[] = {"NDB  _________ ", "VOR  _________ ",
                                              "ILS  _________ ", "COM  _________ "};
    const state::ObjectTables& t = p.objects;
    // The kinds are numbered 1 to 4 in the order of the labels above; a kind without entries gets
    // no line.
    for (int kind = 1; kind <= 4; ++kind) {
        int n = 0;
        for (int i = 1; i <= t.nav_count; ++i)
            n += t.nav[static_cast<std::size_t>(i)].kind == static_cast<state::NavKind>(kind);
        if (n > 0) out.after.push_back({15, k_kinds[kind - 1] + output::number_text_int(n)});
    }
    if (t.runway_count > 0)
        out.after.push_back({15, "RUNWAYS  _____ " + output::number_text_int(t.runway_count)});
    out.after.push_back({15, "NORTH  _______  " + coordinate(r.north)});
    out.after.push_back({15, "EAST  ________  " + coordinate(r.east)});
    return out;
}

void scenery_screen(state::Program& p, const ScreenSources& from) {
    const ScreenTexts lines = screen_texts(p, 2, 0, from);
    // The height is fixed at 21 lines: six entries come before the label header and at most seven
    // after it, and the header has to fit into what is left.
    draw_box(p, {50, 50, 80, 21}, false, lines.before);
    if (lines.labels) {
        p.screen.text_colour = 15;
        // The header is drawn from where the pen stands after the LABELS line, so it has to come
        // between the two groups. The text frame is then set again for the lines that follow.
        from.label_header(p);
        output::set_text_frame(p);
    }
    for (const Line& l : lines.after) {
        p.screen.text_colour = static_cast<state::Colour>(l.colour);
        output::write_text(p, l.text + "\r\n");
    }
    wait_and_close(p, false);
}

// The entry nearest to the picked point; 0 when none lies within 100000 map units. The first of
// equally near entries wins.
template <class Entry, class Take>
int nearest(const std::vector<Entry>& table, int count, const Point& at, Take take) {
    double best = 100000;
    int chosen = 0;
    // Entries are numbered from 1, which leaves 0 free to mean that nothing was found; the table
    // needs at least count + 1 elements.
    for (int i = 1; i <= count; ++i) {
        const Entry& e = table[static_cast<std::size_t>(i)];
        if (!take(e)) continue;
        const double d = std::sqrt((e.east - at.east) * (e.east - at.east) +
                                   (e.north - at.north) * (e.north - at.north));
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    return chosen;
}

// i must name an NDB, VOR or ILS entry, as nearest_object delivers: the label table has three
// places, and the kind of a COM entry would index past it.
std::vector<Line> nav_aid_lines(const state::Program& p, int i) {
    const state::NavEntry& e = p.objects.nav[static_cast<std::size_t>(i)];
    static constexpr const char* k_kinds[] = {"NDB ", "VOR ", "ILS "};
    return {
        {0, "NAV-AID INFORMATION"},
        {14, k_kinds[static_cast<int>(e.kind) - 1] + e.text + "   (#" + output::number_text_int(i) +
                 ")"},
        {15, "NORTH  __  " + coordinate(e.north)},
        {15, "EAST  ___  " + coordinate(e.east)},
    };
}

// The argument is in metres: 30 is shown as 30 M or, after 98.42 is rounded, as 98 FT.
std::string metres_or_feet(const state::Program& p, float metres) {
    return km(p) ? whole(metres) + " M" : whole(metres * k_feet_per_metre) + " FT";
}

std::vector<Line> runway_lines(state::Program& p, int i) {
    const state::RunwayEntry& r = p.objects.runways[static_cast<std::size_t>(i)];
    const int v = output::variation_lookup(p, r.east);
    // The true heading less the variation, shown as it comes out (2.3 less 5 is -3).
    const long long heading = static_cast<long long>(std::nearbyint(r.heading)) - v;
    return {
        {0, "RUNWAY INFORMATION"},
        {14, "RUNWAY " + r.designator + " " + output::number_text_int(heading) + k_degree},
        {14, "LENGTH  ______  " + metres_or_feet(p, r.length)},
        {14, "WIDTH  _______  " + metres_or_feet(p, r.width)},
        {14, "ALTITUDE  ____  " + metres_or_feet(p, r.altitude)},
        {15, "NORTH  _______  " + coordinate(r.north)},
        {15, "EAST  ________  " + coordinate(r.east)},
    };
}

// A station name of many hundred characters (only a damaged file has one) would make a box
// taller than the save-under buffer holds: 15 line breaks at most, a box of 19 lines.
constexpr int k_com_breaks = 15;

// The position walks from break to break; after 15 rounds it stands on the sixteenth, where the
// text is cut, so 15 breaks remain. With 3 breaks it runs out in the third round and the whole
// text is kept, less the blanks trimmed at its ends.
std::string com_text(const std::string& text) {
    std::size_t at = text.find("\r\n");
    for (int breaks = 1; at != std::string::npos && breaks <= k_com_breaks; ++breaks)
        at = text.find("\r\n", at + 2);
    return output::trim(at == std::string::npos ? text : text.substr(0, at));
}

std::vector<Line> com_lines(const state::Program& p, int i) {
    const state::NavEntry& e = p.objects.nav[static_cast<std::size_t>(i)];
    return {
        {0, "COM-FREQUENCY INFORMATION"},
        {14, "COM " + com_text(e.text)},
        {15, "NORTH  __  " + coordinate(e.north)},
        {15, "EAST  ___  " + coordinate(e.east)},
    };
}

// One box per COM item in table order, each closed by any key or click.
void com_frequencies(state::Program& p, const ScreenSources& from) {
    const state::ObjectTables& t = p.objects;
    // s is where the next search starts, one past the last entry shown. Running past nav_count
    // ends the loop, at once when there is no COM entry.
    for (int s = 1;;) {
        int i = s;
        while (i <= t.nav_count && t.nav[static_cast<std::size_t>(i)].kind != state::NavKind::com)
            ++i;
        if (i > t.nav_count) break;
        const std::string text = com_text(t.nav[static_cast<std::size_t>(i)].text);
        // Counted in the same shortened text that com_lines writes, so the height fits: 2 breaks
        // make 3 rows of text and, with the title and the two coordinates, a box of 6 lines.
        int breaks = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2))
            ++breaks;
        draw_box(p, limited(100, 100, 31, breaks + 4), true, screen_texts(p, 4, i, from).before);
        wait_and_close(p, true);
        s = i + 1;
    }
    // Set here as well for the case that no box was shown and wait_and_close never ran.
    p.input.key = "$";
}

std::vector<Line> mode_lines(const state::Program& p) {
    const state::ModeRecord& m = p.mode;
    // One turn is added or taken away, which suits headings from -360 to below 720: -10 is shown
    // as 350 and 370 as 10.
    double heading = m.heading;
    if (heading < 0) heading += 360;
    if (heading >= 360) heading -= 360;
    // The altitude is in feet here, so 1000 is shown as 1000 FT or 305 M.
    const std::string altitude =
        km(p) ? whole(m.altitude * 0.3048) + " M" : whole(m.altitude) + " FT";
    const std::string name =
        p.settings.mode_file_name.empty() ? "TOPOVU.MOD" : p.settings.mode_file_name;
    // The position is the view's saved one, whereas the general screen shows the map centre. The
    // nine lines match the box height given in show_information_screen.
    return {
        {0, "MODE FILE INFORMATION"},
        {14, "MODE  __________  " + name},
        {15, "PLANE_FILE  ____  " + m.aircraft},
        {15, "ALTITUDE  ______ " + altitude},
        {15, "HEADING  _______  " + output::fixed(heading, 3, 2, true) + k_degree},
        {15, "THROTTLE  ______ " + output::number_text_single(m.throttle) + "%"},
        {15, p.switch_on(state::menu::mode, state::mode::pause) ? "PAUSE  _________  ON"
                                                                : "PAUSE  _________  OFF"},
        {15, "NORTH  _________  " + coordinate(p.view.saved_north)},
        {15, "EAST  __________  " + coordinate(p.view.saved_east)},
    };
}

bool esc(const state::Program& p) { return p.input.key == "\x1b"; }

void boxed(state::Program& p, const Box& b, const std::vector<Line>& lines) {
    draw_box(p, b, true, lines);
    wait_and_close(p, true);
}

}  // namespace

int nearest_object(const state::Program& p, int n, double east, double north) {
    const state::ObjectTables& t = p.objects;
    const Point at{east, north};
    if (n == 3)
        return nearest(t.nav, t.nav_count, at, [](const state::NavEntry& e) {
            return e.kind != state::NavKind::none && e.kind != state::NavKind::com;
        });
    if (n == 5)
        return nearest(t.runways, t.runway_count, at,
                       [](const state::RunwayEntry&) { return true; });
    return 0;
}

// i is used by screens 3, 4 and 5 as an index into their table and is not checked here. An n
// outside 1 to 6 gives empty texts.
ScreenTexts screen_texts(state::Program& p, int n, int i, const ScreenSources& from) {
    if (n == 2) return scenery_lines(p, from);
    ScreenTexts out;
    switch (n) {
        case 1: out.before = general_lines(p); break;
        case 3: out.before = nav_aid_lines(p, i); break;
        case 4: out.before = com_lines(p, i); break;
        case 5: out.before = runway_lines(p, i); break;
        case 6: out.before = mode_lines(p); break;
        default: break;
    }
    return out;
}

void show_information_screen(state::Program& p, int n, const ScreenSources& from) {
    const state::Catalogue& c = p.catalogue;
    // The scenery name is rebuilt from the active record before any screen is shown, since
    // scenery_lines derives its file names from it: a record named DEMO with trailing blanks gives
    // DEMO.SC1. Without a valid active record the former name stays.
    if (c.count > 0 && c.active >= 1 && c.active <= c.count)
        p.driver.current_scenery =
            output::trim_right(c.records[static_cast<std::size_t>(c.active)].name.substr(0, 8)) +
            ".SC1";
    Point picked;
    if (n == 3 || n == 5) {
        prompt_box(p, n == 3 ? "SELECT NAV-AID" : "SELECT RUNWAY");
        picked = point_pick(p);
        hide_pointer(p);
    }
    // An aborted pick returns 0, 0, which would be searched like a real point; the ESC in the
    // input key tells the two apart. The test also holds for the screens without a pick.
    if (esc(p)) return;
    int i = 0;
    switch (n) {
        case 1: boxed(p, {50, 50, 50, 8}, screen_texts(p, 1, 0, from).before); break;
        case 2:
            if (c.count > 0) scenery_screen(p, from);
            break;
        case 3:
            // The result is kept in i for the box text; 0 means that no entry was near enough, and
            // no box appears. The box opens at the pointer position, moved left or up where it
            // would not fit.
            if ((i = nearest_object(p, 3, picked.east, picked.north)) > 0)
                boxed(p, limited(p.input.x, p.input.y, 25, 4), screen_texts(p, 3, i, from).before);
            break;
        case 4: com_frequencies(p, from); break;
        case 5:
            if ((i = nearest_object(p, 5, picked.east, picked.north)) > 0)
                boxed(p, limited(p.input.x, p.input.y, 25, 7), screen_texts(p, 5, i, from).before);
            break;
        case 6: boxed(p, {100, 100, 30, 9}, screen_texts(p, 6, 0, from).before); break;
        default: break;
    }
}

}  // namespace ui
