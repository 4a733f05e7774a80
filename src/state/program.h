// The one state of a run, read and written directly by every command. Grouped by subsystem;
// each group is created at its first capacity when the Program is built.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace output {
class PlotFormat;  // what an export makes of the drawn elements (output/plot_format.h)
}

namespace state {

enum class ViewMode { position, zoom, window, distance };

// Map units: the plane's points are (east, north) in units of 0.256 km, centred on 16384.
constexpr double k_km_per_unit = 0.256;
constexpr double k_km_per_nm = 1.852;
constexpr double k_plane_centre = 16384;

// Menu numbers of the menu bar.
namespace menu {
constexpr int display = 1, view = 2, scenery = 3, mode = 4, find = 5, info = 6, comm = 7,
              output = 8, exit = 10;
}
// Entry states of the menu tables.
namespace entry {
constexpr std::int16_t on = -1, off = 0, command = 2, info = 3;
}

// A screen colour of the 16-colour palette, 0 to 15.
using Colour = std::uint8_t;

// The graphics modes, by their mode numbers: 640 x 480, 640 x 400 and 640 x 350 pixels.
enum class VideoMode : std::int16_t { lines_480 = 12, lines_400 = 4, lines_350 = 9 };
constexpr int mode_number(VideoMode m) { return static_cast<int>(m); }

struct Screen {
    VideoMode mode = VideoMode::lines_480;
    std::string resolution_text;  // "RESOLUTION 640 X 480" ...
    float logical_width = 640, logical_height = 480;
    Colour text_colour = 0;                   // colour of the graphic-text writer
    platform::BlockBuffer save_under{7001};   // under one dialog box or pull-down menu
    platform::BlockBuffer save_under2{2501};  // under the remote aircraft symbol
};

struct Input {
    std::string key;     // upper-cased key text, "$" for a click, empty for none
    float x = 0, y = 0;  // pointer in the logical screen
    std::int16_t left = 0, right = 0, middle = 0;
    float last_poll = 0;       // seconds since midnight of the last mouse read
    bool mouse_switch = true;  // off with -M- or when no mouse is found
    bool presence_decided = false;
    bool mouse_present = false;
};

struct View {
    double centre_east = k_plane_centre, centre_north = k_plane_centre;  // map units
    double zoom = 1;  // world window is 20000 x zoom map units high
    double previous_zoom = 0;
    double east_min = 0, east_max = 0, north_min = 0, north_max = 0;  // world window
    bool redraw = false;                                              // redraw request
    bool bar_refresh = false;                                         // bar refresh request
    bool leave_dispatch = false;             // the screen was rebuilt: the loop top follows at once
    double first_east = 0, first_north = 0;  // first distance point; 0, 0 = none
    double second_east = 0, second_north = 0;
    // Held with four decimals: counts of ten-thousandths of a km and of a NM.
    std::int64_t distance_km = 0, distance_nm = 0;
    std::int16_t heading = 0;
    bool first_point_prompt = false;
    std::string search_key;
    std::int16_t search_start = 1;
    float saved_east = 0, saved_north = 0;  // aircraft position of the mode file, 0 = none
};

struct Menus {
    // Indexed [menu 0..11][entry 0..24]; ".." ends a menu.
    std::array<std::array<std::string, 25>, 12> labels{};
    std::array<std::array<std::int16_t, 25>, 12> states{};
    std::string chosen;   // label of the entry chosen last, empty when none
    int chosen_menu = 0;  // the menu of that entry
    bool queued = false;
    std::string queued_key;
    std::int16_t& state(int menu, int entry) { return states[menu][entry]; }
    std::int16_t state(int menu, int entry) const { return states[menu][entry]; }
    const std::string& label(int menu, int entry) const { return labels[menu][entry]; }
};

// Directories and switches of the run (command line and environment).
struct RunSettings {
    std::string startup_dir, working_dir, scenery_dir, ram_drive;
    std::string dxf_dir, eps_dir, hpgl_dir, report_dir, label_dir;
    std::string file_selection;
    std::string command_line;  // upper-cased, options removed
    std::string map_name = "EUR";
    std::string mode_file_name;  // empty: the default TOPOVU.MOD
    bool hpgl = false, pcl_printer = false, postscript = false, square_circles = false;
    std::string output_name = "OUT";
};

struct ErrorState {
    float illegal_call_allowance = 3;
    bool video_failure = false;
    std::array<std::string, 2> attribution_lines;
};

struct CatalogueRecord {
    std::string name;  // 8-character base name, a blank, the description
    float east = 0, north = 0;
    std::int16_t radius = 0;
    float size = 0;
};

struct Catalogue {
    std::vector<CatalogueRecord> records = std::vector<CatalogueRecord>(2);  // from index 1
    std::int16_t count = 0;
    std::int32_t total_bytes = 0;
    std::int16_t active = 1;
    std::int16_t loaded = 0;
    double area_east_min = 0, area_north_min = 0, area_east_max = 0, area_north_max = 0;
};

// What a nav table entry is; the numbers are the order of the information screens.
enum class NavKind : std::uint8_t { none = 0, ndb = 1, vor = 2, ils = 3, com = 4 };

struct NavEntry {
    float east = 0, north = 0;
    std::string text;
    NavKind kind = NavKind::none;
};

struct RunwayEntry {
    float east = 0, north = 0;
    std::string designator;  // three blanks, then e.g. 9L/27R
    float width = 0, length = 0, heading = 0, altitude = 0;
};

struct Segment {
    float east1 = 0, north1 = 0, east2 = 0, north2 = 0;
    Colour colour = 0;
};

struct ObjectTables {
    std::vector<NavEntry> nav = std::vector<NavEntry>(2);  // from index 1
    std::int16_t nav_count = 0;
    std::vector<RunwayEntry> runways = std::vector<RunwayEntry>(2);
    std::int16_t runway_count = 0;
    std::array<std::vector<Segment>, 6> caches;  // classes 1..5
    std::array<std::int16_t, 6> cache_counts{};
    std::vector<std::uint8_t> file;  // the loaded scenery's SC1 bytes, read once per load
};

struct MapSegment {
    float east1, north1, east2, north2;
};
struct MapBeacon {
    std::string label;
    float east, north;
};
struct VariationZone {
    float east_low, east_high, variation;
};

struct BackgroundMap {
    std::vector<MapSegment> segments;  // [0] is the extent record
    std::vector<MapBeacon> beacons;
    std::vector<VariationZone> variations;
    float current_variation = 0;
};

struct DriverState {
    std::string shown_status;     // status line text last written
    std::string shown_active;     // active-scenery line text last written
    std::string current_scenery;  // base name + ".SC1" of the scenery whose objects load
};

struct Exports {
    // The vector formats that are on (a writer switches its own on); empty while none runs.
    std::vector<output::PlotFormat*> formats;
    platform::ByteSink* file = nullptr;  // the open export file (or printer job) of the writer
    std::int64_t written = 0;            // bytes written to it so far
    int failed_code = 0;  // the code of the first write to it that failed, even one a
                          // primitive went past; 0 while none did
};

// What the next save of the mode file writes besides the view centre. Pause, slew and ground
// or air are the states of their [M]ODE menu entries; the saved position is in View.
struct ModeRecord {
    std::int32_t altitude = 0;  // feet
    float heading = 0;          // degrees as shown: the file's heading minus the variation
    std::int16_t throttle = 0;  // percent
    std::string aircraft;       // 8 characters, blank padded; empty before a file is read
    std::string description = std::string(30, ' ');
};

struct SerialLink {
    std::string port_text = "COM1:9600";
    bool have_remote = false;  // a position message was parsed (cleared by a failure)
    double remote_east = 0, remote_north = 0;  // four decimals
    std::int32_t remote_altitude = 0;          // hundreds of feet
    std::int16_t remote_heading = 0;           // degrees
    float symbol_east = 0, symbol_north = 0;   // where the remote symbol was drawn; east 0 = none
    std::string symbol_label;
};

struct Program {
    explicit Program(platform::Host& host_) : host(host_) {}
    // The host outlives the state (main ends the display after it): a hook into the state, the
    // error handler's, goes with it.
    ~Program() { host.surface.refused_hook = nullptr; }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    platform::Host& host;

    // Fixed texts.
    std::string program_name = "TOPOVU";
    std::string version_text = "V 0.92";
    std::string attribution;
    static constexpr const char* k_crlf = "\r\n";

    Screen screen;
    Input input;
    View view;
    Menus menus;
    RunSettings settings;
    ErrorState errors;
    Catalogue catalogue;
    ObjectTables objects;
    BackgroundMap map;
    std::array<std::string, 256> glyphs{};
    // The glyphs read into turtle moves once, when the table is built; an empty entry where a
    // glyph must go through the command language each time.
    std::array<std::vector<platform::TurtleMove>, 256> glyph_moves{};
    DriverState driver;
    Exports exports;
    ModeRecord mode;
    SerialLink serial;

    // Screen colour for an SC1 colour index, and DXF colour for a screen colour.
    static constexpr std::array<std::int16_t, 17> scenery_colours{7,  2, 9,  3, 12, 7,  9,  11, 6,
                                                                  14, 7, 10, 4, 14, 15, 15, 0};
    std::array<std::int16_t, 17> export_colours{7, 5, 3, 5, 1, 6, 7, 7, 7, 5, 3, 4, 1, 6, 2, 7, 0};

    bool switch_on(int menu, int entry_index) const {
        return menus.state(menu, entry_index) == entry::on;
    }
};

// Switch on the view mode's entry of the [V]IEW menu, the other three off.
void set_view_mode(Program& p, ViewMode mode);

}  // namespace state
