// The Host both displays share, and make_host. Script commands are taken only when the
// program waits, like a user who acts on what the screen shows; `after N` is the one way a
// script reaches the polls between drawn elements.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>

#include "platform/host_parts.h"

namespace platform::detail {

namespace {
// A click that no mouse read takes within this many turns of a wait loop is lost: the
// program is not reading the mouse (-M-), as a click on a machine without a driver would be.
constexpr int k_unread_click_turns = 500;
}  // namespace

HostBase::HostBase(const HostSettings& settings, std::ostream& terminal, bool terminal_is_tty)
    : mouse_(*this, !settings.mouse_absent),
      text_(*this, terminal, terminal_is_tty),
      snapshot_path_(settings.snapshot_path),
      ends_when_used_up_(settings.display == HostSettings::Display::headless) {}

void HostBase::load_script(ScriptPlayer script) {
    script_loaded_ = true;
    script_ = std::move(script);
    rearm_quiet();
}

void HostBase::start_poll() {
    poll_host();
    poll_time_step();
    take_scheduled();
}

void HostBase::take_scheduled() {
    // Most polls have nothing scheduled: they cost the drawing loops nothing more.
    if (script_.has_scheduled()) {
        for (const ScriptCommand& c : script_.poll()) inject(c);
        rearm_quiet();
    }
}

std::string HostBase::read_key() {
    start_poll();
    return next_key();
}

std::string HostBase::next_key() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    rearm_quiet();
    return key;
}

void HostBase::inject(const ScriptCommand& c) {
    switch (c.kind) {
        case ScriptCommand::Kind::key:
        case ScriptCommand::Kind::type:
            // A typist's second key comes after the program has taken the first: the rest wait
            // for the program's next waits, one each.
            for (std::size_t i = 0; i < c.keys.size(); ++i)
                (i == 0 ? keys_ : typing_).push_back(c.keys[i]);
            break;
        case ScriptCommand::Kind::click:
            mouse_.move_logical(c.x, c.y);
            pointer_placed();
            if (mouse_.installed()) mouse_.latch(c.buttons);
            unread_click_turns_ = 0;
            break;
        case ScriptCommand::Kind::move:
            mouse_.move_logical(c.x, c.y);
            pointer_placed();
            break;
        case ScriptCommand::Kind::wait:
            if (real_time())
                hold_until_ = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(c.seconds));
            else
                pass_time(c.seconds);
            break;
        case ScriptCommand::Kind::snapshot: snapshot(c.path); break;
        case ScriptCommand::Kind::after: script_.schedule(c); break;
    }
}

bool HostBase::holding() {
    if (!hold_until_) return false;
    if (std::chrono::steady_clock::now() < *hold_until_) return true;
    hold_until_.reset();
    return false;
}

void HostBase::take_script_commands() {
    while (!input_pending() && !holding()) {
        if (!typing_.empty()) {
            keys_.push_back(std::move(typing_.front()));
            typing_.pop_front();
            break;
        }
        const ScriptCommand* c = script_.next();
        if (!c) break;
        inject(*c);
    }
    rearm_quiet();
}

void HostBase::idle(bool has_time_limit, double wake_in_s, double mouse_read_in_s) {
    pump_events();
    if (mouse_.press_unread() && ++unread_click_turns_ > k_unread_click_turns) {
        mouse_.drop_presses();
        unread_click_turns_ = 0;
    }
    take_script_commands();
    // A wait shows the finished screen; one that ends at once, on an input typed ahead,
    // leaves it to the next picture the drawing shows.
    if (!input_pending()) present(true);
    bool used_up = script_.used_up() && !script_.has_scheduled() && !holding();
    if (ends_when_used_up_ || script_loaded_) {
        if (!has_time_limit && used_up && !input_pending()) throw EndOfRun{3};
    }
    // Keys are taken at the next poll; a press that no mouse read will take is dropped after
    // a few turns, not slept on.
    if (!keys_.empty() || (mouse_.press_unread() && !(mouse_read_in_s < k_no_deadline)))
        wake_in_s = 0;
    if (mouse_.changed_since_read()) wake_in_s = std::min(wake_in_s, mouse_read_in_s);
    rest(has_time_limit, std::max(0.0, std::min(wake_in_s, script_due_in())));
}

double HostBase::script_due_in() {
    // The script's next commands: after its wait, or at the polls that `after N` counts.
    if (script_.has_scheduled() || !typing_.empty()) return 0;
    if (!hold_until_) return k_no_deadline;
    return std::chrono::duration<double>(*hold_until_ - std::chrono::steady_clock::now()).count();
}

bool HostBase::wait_text_key(double timeout_s) {
    std::optional<RawTerminal> raw;
    if (terminal_keyboard()) raw.emplace();
    double waited = 0;
    double last = clock().seconds_since_midnight();
    for (;;) {
        pump_events();
        take_script_commands();
        start_poll();
        if (!keys_.empty()) {
            keys_.pop_front();
            rearm_quiet();
            return true;
        }
        if (raw && raw->key_within(0.05)) return true;
        double now = clock().seconds_since_midnight();
        waited += now >= last ? now - last : now + 86400.0 - last;
        last = now;
        if (waited >= timeout_s) return false;
        if (!raw) rest(true, std::max(0.0, std::min(timeout_s - waited, script_due_in())));
    }
}

void HostBase::set_mode(int mode) {
    surface.set_mode(mode);
    mouse_.screen_changed();
    if (surface.mode() != 0) show_display(true);
}

void HostBase::use_text_screen() { show_display(false); }

void HostBase::snapshot(const std::string& path) {
    if (!write_png(path, surface.pixels(), surface.width(), surface.height()))
        std::cerr << "topovu: cannot write the snapshot " << path << "\n";
}

int HostBase::run_shell() {
    show_display(false);
    text_.flush();
    std::cout.flush();
    return run_command_interpreter(run_shell_interactive());
}

void HostBase::release_host() {
    restore_terminal();
    close_display();
}

void HostBase::finish() {
    if (finished_) return;
    finished_ = true;
    if (!snapshot_path_.empty()) snapshot(snapshot_path_);
    text_.flush();
    release_host();
}

}  // namespace platform::detail

namespace platform {

std::unique_ptr<Host> make_host(const HostSettings& settings, std::ostream& terminal) {
    // A file-size limit (ulimit -f) must fail the write that passes it, like a full disk, so
    // that the writer says so and removes its temporary; by default the host ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    ScriptPlayer script;
    bool has_script = !settings.input_script_text.empty() || !settings.input_script_path.empty();
    if (has_script) {
        std::string source = settings.input_script_path.empty()
                                 ? std::string("input script")
                                 : "input script " + settings.input_script_path;
        script = ScriptPlayer(settings.input_script_text, source);
    }
    bool tty = &terminal == &std::cout && detail::stdout_is_terminal();
    std::unique_ptr<detail::HostBase> host;
    if (settings.display == HostSettings::Display::window) {
        try {
            host = detail::make_window_host(settings, terminal, tty);
        } catch (const HostSettingError&) {
            if (settings.display_explicit) throw;
        }
    }
    if (!host) {
        HostSettings headless = settings;
        headless.display = HostSettings::Display::headless;
        host = detail::make_headless_host(headless, terminal, tty);
    }
    if (has_script) host->load_script(std::move(script));
    host->surface = Surface(settings.video_modes);
    host->serial_ports = make_serial_ports(settings.com1, settings.com2);
    try {
        host->drives = Drives(settings.drive_map);
    } catch (const std::exception& e) {
        throw HostSettingError("TOPOVU_DRIVES=" + settings.drive_map + ": " + e.what());
    }
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) host->drives.enter_host_directory(cwd);
    host->printer = make_printer(settings.printer, &host->drives);
    return host;
}

}  // namespace platform
