// Headless: no window, the pixels stay in the surface for snapshots; a virtual clock that
// moves a little at every poll and only by the script's `wait`, so every run repeats exactly
// (or, with TOPOVU_CLOCK=real, the machine's time, for a run beside a real device).
#include "platform/host_parts.h"

namespace platform::detail {

namespace {

constexpr double k_timed_turn_s = 0.1;
constexpr double k_real_turn_s = 0.002;

class HeadlessHost final : public HostBase {
public:
    HeadlessHost(const HostSettings& settings, std::ostream& terminal, bool tty)
        : HostBase(settings, terminal, tty),
          clock_(settings.fixed_date.empty() ? today_text() : settings.fixed_date),
          real_clock_(settings.fixed_date),
          real_(settings.real_clock) {
        if (!real_) allow_quiet_polls(clock_.time_of_day());
    }
    ~HeadlessHost() override { release_host(); }
    // The poll between every two drawn elements: start_poll's steps, with the headless host's
    // share known here (no events, nothing to show, the clock's step), then the key.
    std::string read_key() override {
        if (!real_) clock_.advance(k_poll_step_s);
        take_scheduled();
        return next_key();
    }
    Clock& clock() override { return real_ ? static_cast<Clock&>(real_clock_) : clock_; }

protected:
    bool real_time() const override { return real_; }
    // No events and nothing to show: a poll between drawn elements costs its clock step only.
    void poll_host() override {}
    void poll_time_step() override {
        if (!real_) clock_.advance(k_poll_step_s);
    }
    void pass_time(double s) override { clock_.advance(s); }
    // A wait with a time limit must end even when nothing else moves the clock; on the real
    // clock a turn gives the machine a little time back.
    void rest(bool has_time_limit, double) override {
        if (real_)
            sleep_seconds(k_real_turn_s);
        else if (has_time_limit)
            clock_.advance(k_timed_turn_s);
    }
    // Nobody sits at a headless run's terminal: the shell gets no input and ends at once.
    bool run_shell_interactive() const override { return false; }

private:
    VirtualClock clock_;
    RealClock real_clock_;
    bool real_;
};

}  // namespace

std::unique_ptr<HostBase> make_headless_host(const HostSettings& settings, std::ostream& terminal,
                                             bool terminal_is_tty) {
    return std::make_unique<HeadlessHost>(settings, terminal, terminal_is_tty);
}

}  // namespace platform::detail
