// The input script: commands that play a user at the keyboard and the mouse, checked up front,
// and the player that hands them out at the program's waits and counts polls for `after N`.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptCommand {
    enum class Kind { key, type, click, move, wait, snapshot, after };
    Kind kind = Kind::key;
    int line = 0;                     // line number in the script, from 1
    std::vector<std::string> keys;    // key, type: the key texts, one per key
    int x = 0, y = 0;                 // click, move: logical 640 x 480 screen
    int buttons = 0;                  // click: bit 0 left, bit 1 right, bit 2 middle
    double seconds = 0;               // wait
    std::string path;                 // snapshot
    int polls = 0;                    // after: the command comes at this poll from here
    std::vector<ScriptCommand> then;  // after: the one command it schedules
};

// The key text for a script key name: a printable character as it is, or ENTER ESC TAB
// BACKSPACE SPACE UP DOWN LEFT RIGHT HOME END PGUP PGDN, or ALT+letter (names in any case).
// Empty for a name that is none of these.
std::string key_text_for_name(std::string_view name);

// Hands the commands out in order and keeps the `after N` schedule. It keeps the script's text
// and reads each command when it comes, so a long script costs its text and no more.
class ScriptPlayer {
public:
    ScriptPlayer() = default;
    // Checks the whole script first: a line that cannot be used throws HostSettingError naming
    // it. source names the script in messages (its file, or "input script").
    ScriptPlayer(std::string text, std::string_view source);

    // The next command in order, valid until the next call, or nullptr when the script is used up.
    const ScriptCommand* next();
    // Start counting polls for an `after` command.
    void schedule(const ScriptCommand& after);
    // One poll happened: the scheduled commands that fall due at it, in the order scheduled.
    std::vector<ScriptCommand> poll();
    bool used_up() const { return next_ >= text_.size(); }
    bool has_scheduled() const { return !scheduled_.empty(); }

private:
    struct Scheduled {
        int polls_left;
        ScriptCommand command;
    };
    // The line at next_ without its blanks; end is set to the offset of its line end.
    std::string_view line_at_next(std::size_t& end) const;
    // Moves next_ past blank and comment lines to the next command's line.
    void skip_blank_lines();

    std::string text_;
    std::string source_;
    std::size_t next_ = 0;  // offset of the next command's line in text_
    int line_ = 0;          // lines before next_
    ScriptCommand current_;
    std::vector<Scheduled> scheduled_;
};

}  // namespace platform
