// The program's own files, the settings file "topovu.ini" and the file copy.
#include "settings/settings_file.h"

#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "settings/environ.h"
#include "state/menu_tree.h"

namespace settings {

namespace {

constexpr std::size_t k_ini_size = 101;
constexpr std::size_t k_zoom_at = 88;     // 0-based: byte 89
constexpr std::size_t k_version_at = 97;  // 0-based: byte 98
constexpr std::size_t k_block = 10000;

float numeric_version(const state::Program& p) { return std::stof(p.version_text.substr(1)); }

template <typename T>
T get(const std::array<unsigned char, k_ini_size>& bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);  // the host is little-endian like the file
    return v;
}

template <typename T>
void put(std::array<unsigned char, k_ini_size>& bytes, std::size_t at, T v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

void missing_files_page(state::Program& p) {
    platform::TextScreen& t = p.host.text();
    p.host.use_text_screen();
    t.clear();
    t.set_colour(15);
    t.write_line("SOME FILES ARE MISSING");
    t.write_line("");
    t.set_colour(7);
    t.write_line("The " + p.program_name + " directory should include:");
    t.write_line("- .MAP files (at least EUR.MAP)");
    t.write_line("- TOPOVU.HLP (help file)");
    end_of_run(p);
}

void read_settings(state::Program& p) {
    std::array<unsigned char, k_ini_size> bytes{};
    std::size_t got = 0;
    {
        platform::File f(p.host.drives, k_settings_file_name, platform::File::Mode::raw_read);
        got = f.read_at(0, bytes.data(), bytes.size());
        f.close();
    }
    // What lies beyond the end of a short file keeps the value the run started with.
    for (int i = 1; i <= state::display::saved_switches; ++i) {
        const std::size_t at = 4 * static_cast<std::size_t>(i) - 4;
        if (at + 2 > got) break;
        const auto state = get<std::int16_t>(bytes, at);
        // The program writes only -1 and 0 here; anything else would turn a switch into a
        // command or an information line.
        if (state == state::entry::on || state == state::entry::off)
            p.menus.state(state::menu::display, i) = state;
    }
    p.view.zoom = 1;
    if (k_zoom_at + 8 <= got) {
        const double zoom = get<double>(bytes, k_zoom_at);
        if (std::isfinite(zoom) && zoom >= 0.00001 && zoom <= 2) p.view.zoom = zoom;
    }
    const float version = k_version_at + 4 <= got ? get<float>(bytes, k_version_at) : 0.0f;
    // A file of another version is used once and then goes, so the next save writes ours.
    // A file that cannot go (a write-protected disk) stays as it is and the run goes on.
    if (version != numeric_version(p)) {
        try {
            p.host.drives.remove(k_settings_file_name);
        } catch (const platform::RuntimeError&) {}
    }
}

}  // namespace

void save_settings(state::Program& p) {
    std::array<unsigned char, k_ini_size> bytes{};
    for (int i = 1; i <= state::display::saved_switches; ++i)
        put<std::int16_t>(bytes, 4 * static_cast<std::size_t>(i) - 4,
                          p.menus.state(state::menu::display, i));
    put<double>(bytes, k_zoom_at, p.view.zoom);
    put<float>(bytes, k_version_at, numeric_version(p));

    // The old settings stay until the new ones are completely on the disk.
    platform::ReplacementFile f(p.host.drives, k_settings_file_name);
    f.file().write_at(0, bytes.data(), bytes.size());
    if (f.file().length() != static_cast<std::int64_t>(k_ini_size))
        throw platform::RuntimeError(platform::err::disk_full, "settings file incomplete");
    f.commit();
}

void startup_check(state::Program& p) {
    make_drive_current(p, p.settings.working_dir);
    if (!file_exists(p, p.settings.working_dir + "EUR.MAP") ||
        !file_exists(p, p.settings.working_dir + "TOPOVU.HLP"))
        missing_files_page(p);
    make_drive_current(p, p.settings.scenery_dir);
    if (!file_exists(p, k_settings_file_name)) return;
    read_settings(p);
}

void copy_file(state::Program& p, const std::string& source, const std::string& destination) {
    platform::Drives& d = p.host.drives;
    // Raw-byte opening creates a missing file, which a source must never be.
    if (!file_exists(p, source))
        throw platform::RuntimeError(platform::err::file_not_found, "cannot find " + source);
    // The copy takes the destination's name only when it is complete, so a failed copy never
    // leaves a half-written file behind.
    platform::File s(d, source, platform::File::Mode::raw_read);
    platform::ReplacementFile t(d, destination);
    const std::int64_t length = s.length();
    std::vector<unsigned char> buffer(k_block);
    for (std::int64_t pos = 0; pos < length;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::int64_t>(k_block, length - pos));
        if (s.read_at(pos, buffer.data(), n) != n)
            throw platform::RuntimeError(platform::err::device_io, "short read " + source);
        t.file().write_at(pos, buffer.data(), n);
        pos += static_cast<std::int64_t>(n);
    }
    if (t.file().length() != length)
        throw platform::RuntimeError(platform::err::disk_full, "copy incomplete " + destination);
    t.commit();
    s.close();
}

}  // namespace settings
