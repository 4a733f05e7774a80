#include "app/error_handler.h"

#include <array>

#include "app/main_loop.h"
#include "output/format.h"
#include "settings/environ.h"
#include "ui/mouseuse.h"

namespace app {

namespace {

// The two attribution lines are kept scrambled in the program and opened at start-up.
constexpr unsigned char k_key = 0x5A;
constexpr std::array<unsigned char, 10> k_line1{'L' ^ k_key, 'I' ^ k_key, 'N' ^ k_key, 'U' ^ k_key,
                                                'X' ^ k_key, ' ' ^ k_key, 'C' ^ k_key, 'R' ^ k_key,
                                                'E' ^ k_key, 'W' ^ k_key};
constexpr std::array<unsigned char, 20> k_line2{
    'T' ^ k_key, 'O' ^ k_key, 'P' ^ k_key, 'O' ^ k_key, 'V' ^ k_key, 'U' ^ k_key, ' ' ^ k_key,
    'F' ^ k_key, 'O' ^ k_key, 'R' ^ k_key, ' ' ^ k_key, 'L' ^ k_key, 'I' ^ k_key, 'N' ^ k_key,
    'U' ^ k_key, 'X' ^ k_key, ' ' ^ k_key, '1' ^ k_key, '.' ^ k_key, '0' ^ k_key};

template <std::size_t N>
std::string unscramble(const std::array<unsigned char, N>& bytes) {
    std::string s;
    // XOR with the same key undoes itself: 'L' is 0x4C, stored as 0x16, and 0x16 ^ 0x5A gives 0x4C
    // again.
    for (unsigned char b : bytes) s += static_cast<char>(b ^ k_key);
    return s;
}

}  // namespace

void install_error_handler(state::Program& p) {
    p.errors.attribution_lines = {unscramble(k_line1), unscramble(k_line2)};
    p.attribution = p.errors.attribution_lines[0].substr(0, 20);
    p.errors.illegal_call_allowance = 3;
    p.errors.video_failure = false;
    // The hook keeps a reference to p, so p must outlive the surface's use of it. It either
    // returns true or does not return at all.
    p.host.surface.refused_hook = [&p] {
        if (absorb_refused(p)) return true;
        fatal_error(p, platform::err::refused);
    };
}

bool absorb_refused(state::Program& p) {
    // Starting from 3, the values 3, 2, 1 and 0 each absorb one refusal. The fifth finds -1 and is
    // fatal.
    if (p.errors.illegal_call_allowance > -1) {
        p.errors.video_failure = true;
        p.errors.illegal_call_allowance -= 1;
        return true;
    }
    return false;
}

void recover_overflow(state::Program& p) {
    // Before the first zoom change there is no earlier factor to go back to: keep the current.
    if (p.view.previous_zoom != 0) p.view.zoom = p.view.previous_zoom;
    p.host.set_mode(state::mode_number(p.screen.mode));
    p.view.redraw = true;
}

void fatal_error(state::Program& p, int code) {
    ui::hide_pointer(p);
    auto& t = p.host.text();
    p.host.use_text_screen();
    t.clear();
    t.set_colour(7);
    for (const char* line : {"", "", "Oh really ... what do we have here???", ""})
        t.write_line(line);
    // The allowance is -1 only after four absorbed refusals, so these lines appear for any fatal
    // error that comes after them.
    if (p.errors.illegal_call_allowance == -1) {
        t.write_line("Look's like you're not up to date... your PC does not support");
        t.write_line("my VGA or EGA commands (and who knows what else)!");
        t.write_line("");
    }
    t.write_line("Please note this number and let me know about this bug ... ");
    t.write_line("if you want to.");
    t.write_line("");
    // The number shown is three times the code, so code 7 reads "AFFR:21"; divide by 3 to get the
    // code back. Widening first keeps the product from overflowing an int.
    t.write_line("AFFR:" + output::plain_int(static_cast<long long>(code) * 3));
    t.write_line("");
    t.write_line(p.errors.attribution_lines[0]);
    t.write_line(p.errors.attribution_lines[1]);
    t.write_line("");
    t.write_line("Sorry for the trouble...");
    t.write_line("");
    settings::make_drive_current(p, p.settings.working_dir);
    // end_of_run finishes by throwing EndOfRun itself. That one is swallowed so that the run ends
    // with status 1 instead.
    try {
        settings::end_of_run(p);
    } catch (const platform::EndOfRun&) {}
    throw platform::EndOfRun{1};
}

void shell(state::Program& p) {
    auto& t = p.host.text();
    p.host.use_text_screen();
    t.clear();
    t.set_colour(15);
    t.write_line("TYPE EXIT TO RETURN TO " + p.program_name);
    t.set_colour(7);
    p.host.run_shell();
    settings::make_drive_current(p, p.settings.scenery_dir);
    p.host.set_mode(state::mode_number(p.screen.mode));
    full_rebuild(p);
}

}  // namespace app
