// The input script parser: every command, the key names, and lines it must refuse.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/input_script.h"

namespace {

using platform::ScriptCommand;

// Every command of a script, as the player hands them out.
std::vector<ScriptCommand> commands_of(const std::string& text) {
    platform::ScriptPlayer player(text, "input script");
    std::vector<ScriptCommand> out;
    while (const ScriptCommand* c = player.next()) out.push_back(*c);
    return out;
}
using Kind = platform::ScriptCommand::Kind;

// Extended keys are two characters: NUL, then the scan code. UP is NUL and 72, the letter H. The
// NUL is built with a count, as the literal "\0" would make an empty string.
std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(KeyNames, EveryClassGivesTheSystemsKeyText) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Names such as ENTER and ALT+Q match in either case, while a single character stands for
    // itself and keeps its case. The ALT codes run along the keyboard rows: Q to P are 16 to 25, A
    // to L 30 to 38, Z to M 44 to 50.
    const Case cases[] = {
        {"a", "a"},          {"A", "A"},         {"+", "+"},         {"#", "#"},
        {"ENTER", "\r"},     {"enter", "\r"},    {"ESC", "\x1b"},    {"TAB", "\t"},
        {"BACKSPACE", "\b"}, {"SPACE", " "},     {"UP", ext(72)},    {"LEFT", ext(75)},
        {"RIGHT", ext(77)},  {"DOWN", ext(80)},  {"HOME", ext(71)},  {"END", ext(79)},
        {"PGUP", ext(73)},   {"PGDN", ext(81)},  {"ALT+Q", ext(16)}, {"alt+w", ext(17)},
        {"ALT+E", ext(18)},  {"ALT+R", ext(19)}, {"ALT+T", ext(20)}, {"ALT+Y", ext(21)},
        {"ALT+U", ext(22)},  {"ALT+I", ext(23)}, {"ALT+O", ext(24)}, {"ALT+P", ext(25)},
        {"ALT+A", ext(30)},  {"ALT+S", ext(31)}, {"ALT+D", ext(32)}, {"ALT+F", ext(33)},
        {"ALT+G", ext(34)},  {"ALT+H", ext(35)}, {"ALT+J", ext(36)}, {"ALT+K", ext(37)},
        {"ALT+L", ext(38)},  {"ALT+Z", ext(44)}, {"ALT+X", ext(45)}, {"ALT+C", ext(46)},
        {"ALT+V", ext(47)},  {"ALT+B", ext(48)}, {"ALT+N", ext(49)}, {"ALT+M", ext(50)},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::key_text_for_name(c.name), c.text) << c.name;
    // An unknown name gives an empty string, so a caller has to test for it. The whole name must
    // match: ENTERX is not ENTER, and ALT+1 is refused although ALT works with letters.
    for (const char* bad : {"", "ALT+1", "ALT+", "F1", "ENTERX", "\x01", "\xe4"})
        EXPECT_EQ(platform::key_text_for_name(bad), "") << bad;
}

TEST(ScriptParser, ReadsEveryCommand) {
    const auto cmds = commands_of(
        "# a scenario\n"
        "\n"
        "key ENTER   # comment after a key\n"
        "type ab #c\n"
        "click 10 20\n"
        "click 639 479 right\n"
        "click 1 2 MIDDLE\n"
        "move 320 240\n"
        "wait 1.5\n"
        "snapshot out dir/shot one.png\n"
        "after 7 key ESC\n"
        "  after 2 click 5 6 left\r\n");
    // Twelve lines less a comment and a blank one make ten commands. The assertion stops the test
    // before the indexing below could run past the end.
    ASSERT_EQ(cmds.size(), 10u);
    EXPECT_EQ(cmds[0].kind, Kind::key);
    EXPECT_EQ(cmds[0].keys, std::vector<std::string>{"\r"});
    // Lines are counted from 1 and skipped ones count too.
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[1].kind, Kind::type);
    // type takes the rest of its line as text, one key per character, so # starts no comment here,
    // unlike after key.
    EXPECT_EQ(cmds[1].keys, (std::vector<std::string>{"a", "b", " ", "#", "c"}));
    EXPECT_EQ(cmds[2].kind, Kind::click);
    EXPECT_EQ(cmds[2].x, 10);
    EXPECT_EQ(cmds[2].y, 20);
    // Buttons are bits: 1 left, which is also the default, 2 right, 4 middle.
    EXPECT_EQ(cmds[2].buttons, 1);
    EXPECT_EQ(cmds[3].buttons, 2);
    EXPECT_EQ(cmds[3].x, 639);
    EXPECT_EQ(cmds[4].buttons, 4);
    EXPECT_EQ(cmds[5].kind, Kind::move);
    EXPECT_EQ(cmds[5].y, 240);
    EXPECT_EQ(cmds[6].kind, Kind::wait);
    EXPECT_DOUBLE_EQ(cmds[6].seconds, 1.5);
    EXPECT_EQ(cmds[7].kind, Kind::snapshot);
    EXPECT_EQ(cmds[7].path, "out dir/shot one.png");
    EXPECT_EQ(cmds[8].kind, Kind::after);
    EXPECT_EQ(cmds[8].polls, 7);
    // The delayed command is carried inside then, parsed as if it stood on a line of its own.
    ASSERT_EQ(cmds[8].then.size(), 1u);
    EXPECT_EQ(cmds[8].then[0].keys, std::vector<std::string>{"\x1b"});
    EXPECT_EQ(cmds[9].then[0].kind, Kind::click);
    EXPECT_EQ(cmds[9].then[0].x, 5);
    EXPECT_EQ(cmds[9].line, 12);
}

TEST(ScriptParser, RefusesBadLinesNamingThem) {
    // The screen is 640 by 480, so 639 and 479 are the last valid coordinates. after needs at
    // least one poll and refuses wait, snapshot and another after.
    const char* bad[] = {
        "jump 3",
        "key",
        "key F1",
        "key A B",
        "type",
        "click 10",
        "click x 20",
        "click 640 10",
        "click 10 480",
        "click -1 0",
        "click 1 2 thumb",
        "move 1 2 3",
        "wait",
        "wait -1",
        "wait soon",
        "wait 1e9",
        "wait 100000",
        "snapshot",
        "after 0 key A",
        "after 3",
        "after 2 wait 1",
        "after 2 snapshot x",
        "after 2 after 1 key A",
        "after x key A",
        "type caf\xc3\xa9",
    };
    for (const char* line : bad) {
        // The blank line before the bad one makes the difference between counting lines, which
        // gives 3, and counting commands, which would give 2.
        const std::string script = std::string("key A\n\n") + line + "\nkey B\n";
        try {
            // The constructor checks the whole script, so a bad line is refused before the first
            // command is handed out.
            platform::ScriptPlayer player(script, "input script demo.txt");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const platform::HostSettingError& e) {
            EXPECT_NE(std::string(e.what()).find("demo.txt line 3:"), std::string::npos)
                << line << " -> " << e.what();
        }
    }
}

// The player reads each command when it comes: blank and comment lines around and after the
// last one leave nothing to hand out, and a last line without its line end still counts.
TEST(ScriptPlayer, UsedUpWhenOnlyBlankAndCommentLinesRemain) {
    const struct {
        const char* text;
        std::size_t commands;
    } cases[] = {
        {"", 0},
        {"\n\n# only a comment\n   \n", 0},
        {"key A", 1},
        {"\r\n# start\nkey A\r\n\n  # end\n\n", 1},
        {"key A\n#\ntype BC\n# tail", 2},
    };
    for (const auto& c : cases) {
        platform::ScriptPlayer player(c.text, "s");
        std::size_t n = 0;
        while (!player.used_up()) {
            // Were used_up() to stay false with nothing left, this assertion would end the loop.
            ASSERT_NE(player.next(), nullptr) << c.text;
            ++n;
        }
        EXPECT_EQ(player.next(), nullptr) << c.text;
        EXPECT_EQ(n, c.commands) << c.text;
    }
}

TEST(ScriptPlayer, AfterFallsDueAtTheNthPollInScheduleOrder) {
    platform::ScriptPlayer player("after 3 key A\nafter 1 key B\nafter 3 key C\n", "s");
    for (int i = 0; i < 3; ++i) player.schedule(*player.next());
    EXPECT_TRUE(player.used_up());
    // Used up concerns the script text alone: scheduled commands may still be waiting, so both
    // questions are needed to know that nothing is left.
    EXPECT_TRUE(player.has_scheduled());
    // Each poll counts for all scheduled commands at once: the first releases B, the second
    // nothing, the third A and C in the order they were scheduled.
    auto first = player.poll();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].keys[0], "B");
    EXPECT_TRUE(player.poll().empty());
    auto third = player.poll();
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].keys[0], "A");
    EXPECT_EQ(third[1].keys[0], "C");
    EXPECT_FALSE(player.has_scheduled());
}

}  // namespace
