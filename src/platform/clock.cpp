// The two clocks: the machine's time of day in the window, a virtual one headless.
#include <ctime>

#include "platform/host_parts.h"

namespace platform::detail {

std::string today_text() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

double RealClock::seconds_since_midnight() {
    // The polls between drawn elements ask many times a second. The coarse clock, a few
    // milliseconds fine, costs a fraction of the precise one and still ticks far more often
    // than the 18.2 times a second of the time of day the system was made for; the local time
    // of day changes its whole seconds only once a second.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    if (ts.tv_sec != whole_s_) {
        std::time_t whole = ts.tv_sec;
        std::tm local{};
        localtime_r(&whole, &local);
        whole_s_ = ts.tv_sec;
        of_day_s_ = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    }
    return of_day_s_ + ts.tv_nsec / 1e9;
}

}  // namespace platform::detail
