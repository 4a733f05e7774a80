// The host services the program assumes, behind one Host object: graphics surface and display,
// keyboard, mouse driver, clock, text screen, drives and files, serial ports, printer, command
// interpreter, bell.
// A window backend (SDL2) and a headless one (PNG snapshots) show the same pixels; an input
// script can drive either. Nothing above platform/ includes SDL or POSIX headers.
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "platform/errors.h"
#include "platform/surface.h"

namespace platform {

// Host settings, from the TOPOVU_* environment variables (all optional).
struct HostSettings {
    enum class Display { window, headless };
    Display display = Display::headless;
    // TOPOVU_DISPLAY named the display: a window that cannot be had is then an error, where a
    // window only guessed from DISPLAY gives way to headless.
    bool display_explicit = false;
    std::vector<int> video_modes{12, 4, 9};  // TOPOVU_VIDEO
    std::string input_script_path;           // TOPOVU_INPUT
    std::string input_script_text;           // tests: the script itself instead of a file
    bool mouse_absent = false;               // TOPOVU_MOUSE=absent
    std::string snapshot_path;               // TOPOVU_SNAPSHOT
    std::string drive_map;                   // TOPOVU_DRIVES, e.g. "C=/;D=/srv/fs"
    std::string com1 = "/dev/ttyS0";         // TOPOVU_COM1
    std::string com2 = "/dev/ttyS1";         // TOPOVU_COM2
    std::string printer;                     // TOPOVU_PRN: a path, or "|command"
    std::string fixed_date;                  // TOPOVU_DATE, mm-dd-yyyy
    bool real_clock = false;                 // TOPOVU_CLOCK=real: headless on the machine's time
    // Reads the variables; an unusable value throws HostSettingError (exit status 2).
    static HostSettings from_environment(const std::map<std::string, std::string>& env);
};

struct HostSettingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Seconds since midnight and the date; virtual when headless (it moves only when polled or
// told), real in the window.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds_since_midnight() = 0;
    virtual std::string date_text() = 0;  // "mm-dd-yyyy"
};

// The mouse driver's requests. Buttons: bit 0 left, bit 1 right, bit 2 middle; x, y in pixels
// of the video mode. Show/hide count like the driver: a show without a preceding hide changes
// nothing; the pointer is visible while every hide is matched by a show.
class Mouse {
public:
    virtual ~Mouse() = default;
    virtual bool installed() const = 0;  // a driver is there (the first request decides use)
    virtual void reset() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    virtual void read(int& buttons, int& x, int& y) = 0;  // a press is held until read once
    virtual void set_range_x(int min_x, int max_x) = 0;   // clamps (and for one point, warps)
    virtual void set_range_y(int min_y, int max_y) = 0;
};

// The text screen (the terminal while the window is hidden): lines in colours 7 and 15.
struct TextLine {
    std::string text;
    int colour = 7;
    bool line_end = true;
};

class TextScreen {
public:
    virtual ~TextScreen() = default;
    virtual void clear() = 0;
    virtual void set_colour(int colour) = 0;  // 7 or 15
    virtual void write_line(const std::string& text) = 0;
    virtual void write(const std::string& text) = 0;  // without line end
    virtual void bell() = 0;
    // Wait until a key is pressed or timeout_s seconds have passed; true when a key came.
    virtual bool wait_key(double timeout_s) = 0;
    // What has been written since the start, for tests and the headless transcript.
    virtual const std::vector<TextLine>& transcript() const = 0;
    virtual int bells() const = 0;
};

// Serial ports COM1 and COM2. An open text in the device syntax ("COM1:9600,N,8,1,BIN,RS,
// TB2048,RB2048": port and speed, parity, data bits, stop bits, then options) says how a port
// is opened: BIN raw bytes, RS leaves RTS down, TBn and RBn the transmit and receive buffer
// sizes, CSn, DSn, CDn how many milliseconds to wait for the remote's CTS, DSR and carrier
// lines (CTS and DSR 1000 ms by default, 0 with RS; carrier 0).
struct SerialOptions {
    int port = 1;  // 1 or 2
    int speed = 300;
    char parity = 'E';  // N, E or O
    int data_bits = 7, stop_bits = 1;
    bool binary = true, raise_rts = true;
    int transmit_buffer = 512, receive_buffer = 512;
    int cts_wait_ms = 1000, dsr_wait_ms = 1000, carrier_wait_ms = 0;
    // A text it cannot use throws RuntimeError(err::bad_file_name).
    static SerialOptions parse(std::string_view open_text);
};

// An open port. Reads never wait; the failures throw RuntimeError with the device codes
// (err::device_io when the line went away or the device failed, err::device_timeout when the
// remote does not take what is sent).
class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Bytes that a read returns at once (at most the receive buffer's size).
    virtual int bytes_waiting() = 0;
    // Up to n of the waiting bytes.
    virtual std::string read(std::size_t n) = 0;
    virtual void write(std::string_view bytes) = 0;
    // Hands what is still buffered to the device and closes; a failure to send it is reported.
    virtual void close() = 0;
};

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // err::device_unavailable when the device cannot be opened or is no serial device,
    // err::device_timeout when the remote's lines do not come up in time.
    virtual std::unique_ptr<SerialPort> open(const SerialOptions& options) = 0;
};

// COM1 and COM2 on two host devices (termios: raw, the speed and framing of the options,
// non-blocking reads). A pseudo-terminal, which has no modem-control lines, is used at once.
std::unique_ptr<SerialPorts> make_serial_ports(const std::string& com1, const std::string& com2);
// Nothing on the line: every port opens, takes what is written and never receives a byte.
std::unique_ptr<SerialPorts> make_null_serial_ports();

// One print job on the first parallel printer (PRN, LPT1): raw bytes, no line-end translation,
// no line breaks added. A write the printer cannot take throws RuntimeError.
class PrinterJob : public ByteSink {
public:
    // Ends the job; throws RuntimeError when the printer failed it (a printer command that
    // exits non-zero, bytes that could not be delivered). A job dropped without close is
    // ended as well, its failure unreported; a printer that is a plain file drops its bytes.
    virtual void close() = 0;
};

class Printer {
public:
    virtual ~Printer() = default;
    // Starts a job; throws RuntimeError when the printer cannot be reached.
    virtual std::unique_ptr<PrinterJob> open_job() = 0;
};

// The printer of TOPOVU_PRN: a path (a device or a plain file, each job appended to it), or
// "|command" (started once per job, the job on its standard input, its standard output
// dropped). Empty: no printer, every job fails to open as with nothing connected. A plain file
// keeps whole jobs only; drives, when given, lend it their fault plan (tests).
std::unique_ptr<Printer> make_printer(const std::string& setting, const Drives* drives = nullptr);

class Host {
public:
    virtual ~Host() = default;

    Surface surface;
    Drives drives;
    std::unique_ptr<Printer> printer = make_printer("");
    std::map<std::string, std::string> environment;  // the system's own variables (TOPOVU ...)
    std::string command_line;                        // the arguments joined by blanks
    std::unique_ptr<SerialPorts> serial_ports = make_null_serial_ports();
    SerialPorts& serial() { return *serial_ports; }

    virtual Clock& clock() = 0;
    virtual Mouse& mouse() = 0;
    virtual TextScreen& text() = 0;

    // Non-blocking: the next key as the system's key text (one character; or character 0 and
    // the scan code), empty when none is waiting.
    virtual std::string read_key() = 0;
    // Every wait loop (a loop that polls until an input arrives) calls this once per turn:
    // it presents the screen, pumps window events, takes the input script's next commands
    // and lets time pass. With has_time_limit the wait ends by itself, so an exhausted script
    // only lets the clock run; otherwise it ends the run with status 3.
    // A turn with nothing to do sleeps until an input arrives, or wake_in_s seconds at most
    // (the wait's own deadline), or until the next timed read of the mouse (mouse_read_in_s)
    // when the pointer or a button changed since the last read.
    static constexpr double k_no_deadline = std::numeric_limits<double>::infinity();
    virtual void idle(bool has_time_limit = false, double wake_in_s = k_no_deadline,
                      double mouse_read_in_s = k_no_deadline) = 0;
    // The window's close button was pressed: the program ends the run as [E]XIT does.
    virtual bool close_requested() const = 0;

    // The polls between drawn elements mostly cannot find anything: no key waiting, nothing
    // scheduled, no close request, no events, a virtual clock. While that holds the host
    // points here at its clock's time of day, and such a poll, with no mouse read due, is
    // just the clock's step (quiet_step), taken without a call into the host.
    const double* quiet_time() const { return quiet_time_; }
    void quiet_step() { step_time_of_day(*quiet_time_, k_poll_step_s); }
    // The virtual clock's step at every poll, and the step itself, wrapping at midnight.
    static constexpr double k_poll_step_s = 0.01;
    static void step_time_of_day(double& seconds, double s) {
        if (s <= 0) return;
        seconds += s;
        while (seconds >= 86400.0) seconds -= 86400.0;
    }

    // Graphics mode switch (shows the window again after text-screen use) and the text screen
    // (hides the window while it is in use).
    virtual void set_mode(int mode) = 0;
    virtual void use_text_screen() = 0;
    // Write the screen as an indexed PNG with the 16-colour palette.
    virtual void snapshot(const std::string& path) = 0;
    // Run the user's command interpreter in the terminal and wait for it.
    virtual int run_shell() = 0;
    // Called once when the run ends: writes TOPOVU_SNAPSHOT, restores the terminal.
    virtual void finish() = 0;

protected:
    double* quiet_time_ = nullptr;  // set only by a host that keeps it true
};

// The host for a run: a window when settings.display is window and one can be opened (when
// none can, headless unless settings.display_explicit, which throws HostSettingError),
// otherwise headless.
// terminal receives the text screen. The drives are set up from settings.drive_map and the
// host's working directory becomes the current drive and directory.
std::unique_ptr<Host> make_host(const HostSettings& settings, std::ostream& terminal);

// The process environment as name -> value.
std::map<std::string, std::string> host_environment();

// The standard 16-colour palette as RGB.
extern const std::uint8_t k_palette[16][3];
// Write a 640 x H indexed PNG with the palette; false on failure.
bool write_png(const std::string& path, const std::uint8_t* pixels, int width, int height);

}  // namespace platform
