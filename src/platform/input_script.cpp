// Input script parsing and the player: the whole script is checked before the run starts, so
// a typo shows up at once and not minutes into a scenario; each command is read again when it
// comes, so that the run holds the script's text and not a parsed copy of all of it.
#include "platform/input_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/host.h"
#include "platform/keys.h"

namespace platform {

namespace {

// Turns script text into ScriptCommand values, one line at a time. next() takes the line at next_,
// passes it to parse_command and moves next_ on to the following command's line. The constructor
// walks that same path to the end and then rewinds, so checking and playing share one parser. The
// parsers throw LineError without a position, and next() adds the source and line number. An
// `after` command takes a second path: schedule() stores its inner command and poll() counts it
// down and hands it back.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits off the first blank-separated word.
std::string_view take_word(std::string_view& rest) {
    rest = trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
    std::string_view word = rest.substr(0, end);
    // Both ends are trimmed again, so callers can take an empty rest to mean that nothing more
    // stands on the line.
    rest = trim(rest.substr(end));
    return word;
}

// What follows the arguments may only be a comment.
bool only_comment(std::string_view rest) {
    rest = trim(rest);
    return rest.empty() || rest.front() == '#';
}

bool parse_int(std::string_view word, int& value) {
    if (word.empty()) return false;
    // from_chars takes a minus sign but no plus, and reports overflow through ec. Comparing ptr
    // with the end refuses a tail, as in "12px".
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && ptr == word.data() + word.size();
}

bool parse_seconds(std::string_view word, double& value) {
    if (word.empty() || word.size() > 32) return false;
    // Digits and dots only: strtod alone would also take signs, exponents, hex, "inf" and "nan".
    // The value can therefore not be negative.
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    std::string s(word);
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    // strtod stops early on "1.2.3" and takes nothing from ".", so both fail the end test.
    return end == s.c_str() + s.size() && std::isfinite(value);
}

struct LineError {
    std::string what;
};

ScriptCommand parse_command(std::string_view rest, int line, bool nested);

ScriptCommand parse_pointer(ScriptCommand::Kind kind, std::string_view rest, int line) {
    ScriptCommand c;
    c.kind = kind;
    c.line = line;
    const char* name = kind == ScriptCommand::Kind::click ? "click" : "move";
    // The declarators are evaluated left to right, so X is taken off rest before Y.
    std::string_view xs = take_word(rest), ys = take_word(rest);
    if (!parse_int(xs, c.x) || !parse_int(ys, c.y))
        throw LineError{std::string(name) + " needs two whole numbers X Y"};
    if (c.x < 0 || c.x > 639 || c.y < 0 || c.y > 479)
        throw LineError{std::string(name) + " point lies outside the 640 x 480 screen"};
    if (kind == ScriptCommand::Kind::click) {
        c.buttons = 1;
        // The button is optional: in "click 10 20 # menu" the rest is a comment and left stays.
        // Any other word must name a button.
        if (!only_comment(rest)) {
            std::string b = upper(take_word(rest));
            if (b == "LEFT")
                c.buttons = 1;
            else if (b == "RIGHT")
                c.buttons = 2;
            else if (b == "MIDDLE")
                c.buttons = 4;
            else
                throw LineError{"click button must be left, right or middle"};
        }
    }
    if (!only_comment(rest)) throw LineError{std::string("unexpected text after ") + name};
    return c;
}

ScriptCommand parse_command(std::string_view rest, int line, bool nested) {
    using Kind = ScriptCommand::Kind;
    std::string word = upper(take_word(rest));
    ScriptCommand c;
    c.line = line;
    if (word == "KEY") {
        c.kind = Kind::key;
        // The word is taken before comments are looked for, so "key #" presses the # key.
        std::string_view name = take_word(rest);
        if (name.empty()) throw LineError{"key needs a key name"};
        std::string text = key_text_for_name(name);
        if (text.empty()) throw LineError{"unknown key '" + std::string(name) + "'"};
        if (!only_comment(rest)) throw LineError{"unexpected text after key"};
        c.keys.push_back(text);
        return c;
    }
    if (word == "TYPE") {
        // The text runs to the end of the line as written: a '#' in it is typed.
        c.kind = Kind::type;
        // rest has lost its outer blanks by now; only blanks inside the text are typed, and a text
        // of blanks alone counts as empty.
        if (rest.empty()) throw LineError{"type needs a text"};
        for (char ch : rest) {
            unsigned char u = static_cast<unsigned char>(ch);
            if (u < 32 || u > 126) throw LineError{"type takes printable characters only"};
            c.keys.emplace_back(1, ch);
        }
        return c;
    }
    if (word == "CLICK") return parse_pointer(Kind::click, rest, line);
    if (word == "MOVE") return parse_pointer(Kind::move, rest, line);
    // The order of the tests is the rule here: what is matched above may follow `after`, while
    // wait, snapshot and a second `after` are refused. Recursion thus stops one level down.
    if (nested) throw LineError{"after takes key, type, click or move"};
    if (word == "WAIT") {
        c.kind = Kind::wait;
        if (!parse_seconds(take_word(rest), c.seconds) || c.seconds > 86400)
            throw LineError{"wait needs a number of seconds (0 to 86400)"};
        if (!only_comment(rest)) throw LineError{"unexpected text after wait"};
        return c;
    }
    if (word == "SNAPSHOT") {
        c.kind = Kind::snapshot;
        // The whole rest is the name, so it may hold blanks or a '#', and no comment can follow
        // it.
        c.path = std::string(rest);
        if (c.path.empty()) throw LineError{"snapshot needs a file name"};
        return c;
    }
    if (word == "AFTER") {
        c.kind = Kind::after;
        if (!parse_int(take_word(rest), c.polls) || c.polls < 1)
            throw LineError{"after needs a number of polls from 1 up"};
        if (rest.empty()) throw LineError{"after needs a command"};
        // The inner command is checked with the outer one and carries the same line number. "after
        // 3 key ENTER" gives polls 3 and one key command in then.
        c.then.push_back(parse_command(rest, line, true));
        return c;
    }
    throw LineError{"unknown command '" + word + "'"};
}

}  // namespace

std::string key_text_for_name(std::string_view name) {
    if (name.size() == 1) {
        unsigned char u = static_cast<unsigned char>(name[0]);
        // A single character keeps its case, unlike the names below. The blank is excluded here
        // and has to be written SPACE.
        if (u > 32 && u < 127) return std::string(name);
        return "";
    }
    const std::string n = upper(name);
    struct Named {
        const char* name;
        std::string_view text;
    };
    using namespace keys;
    static constexpr Named k_named[] = {
        {"ENTER", "\r"},
        {"ESC", "\x1b"},
        {"TAB", "\t"},
        {"BACKSPACE", "\b"},
        {"SPACE", " "},
        {"UP", extended(up)},
        {"DOWN", extended(down)},
        {"LEFT", extended(left)},
        {"RIGHT", extended(right)},
        {"HOME", extended(home)},
        {"END", extended(end)},
        {"PGUP", extended(page_up)},
        {"PGDN", extended(page_down)},
    };
    for (const Named& k : k_named)
        if (n == k.name) return std::string(k.text);
    // The letter test also keeps alt() inside its table of 26. "alt+x" becomes character 0
    // followed by scan code 45.
    if (n.size() == 5 && n.compare(0, 4, "ALT+") == 0 && n[4] >= 'A' && n[4] <= 'Z')
        return extended_text(alt(n[4]));
    return "";
}

ScriptPlayer::ScriptPlayer(std::string text, std::string_view source)
    : text_(std::move(text)), source_(source) {
    skip_blank_lines();
    // The rewind goes to the first command, not to offset 0, so a script of comments alone is used
    // up from the start.
    const std::size_t first = next_;
    const int first_line = line_;
    while (next()) {}
    next_ = first;
    line_ = first_line;
}

std::string_view ScriptPlayer::line_at_next(std::size_t& end) const {
    end = text_.find('\n', next_);
    if (end == std::string::npos) end = text_.size();
    // Trimming also removes the '\r' of a CRLF line end.
    return trim(std::string_view(text_).substr(next_, end - next_));
}

void ScriptPlayer::skip_blank_lines() {
    while (next_ < text_.size()) {
        std::size_t end = 0;
        const std::string_view body = line_at_next(end);
        if (!body.empty() && body.front() != '#') return;
        // After a last line without '\n' this is one past the size, which is why used_up() tests
        // with >=. For "# hi\nkey a" next_ goes 0, 5, 11 with a size of 10.
        next_ = end + 1;
        ++line_;
    }
}

const ScriptCommand* ScriptPlayer::next() {
    if (used_up()) return nullptr;
    std::size_t end = 0;
    const std::string_view body = line_at_next(end);
    ++line_;
    try {
        current_ = parse_command(body, line_, false);
    } catch (const LineError& e) {
        throw HostSettingError(source_ + " line " + std::to_string(line_) + ": " + e.what);
    }
    next_ = end + 1;
    skip_blank_lines();
    return &current_;
}

void ScriptPlayer::schedule(const ScriptCommand& after) {
    if (after.then.empty()) return;
    // The inner command is copied, because the next call of next() overwrites current_.
    scheduled_.push_back({after.polls, after.then.front()});
}

std::vector<ScriptCommand> ScriptPlayer::poll() {
    std::vector<ScriptCommand> due;
    for (std::size_t i = 0; i < scheduled_.size();) {
        // Counted down before the test, so "after 1" falls due at the very next poll and "after 3"
        // at the third.
        if (--scheduled_[i].polls_left <= 0) {
            due.push_back(std::move(scheduled_[i].command));
            // i stays put after an erase, since the following entry has moved into its place.
            scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return due;
}

}  // namespace platform
