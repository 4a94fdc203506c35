/*
 * Feeds script text to play::parseScript and checks what comes back: one step with its fields for
 * a good line, a numbered message for a bad one. Two tables hold the single-line cases, and a loop
 * parses each row by itself. The remaining tests cover what one line cannot show: numbering across
 * blanks and comments, several errors in one script, and a file that cannot be read. Steps are
 * only inspected here, never run, so no harness is booted.
 */
#include "play/script.hpp"

#include <gtest/gtest.h>

using play::Op;

namespace {

// Rows fill these members by position, so a new member belongs at the end with a default, as
// finger has. GoodLines compares every member for every command, so a row must also give the empty
// name, zero point or 0 that its command leaves untouched.
struct Good {
    const char* line;
    Op op;
    const char* name;
    kiln::Vec2 from, to;
    double seconds;
    int level;
    int finger = 1;
};

// Every command of the grammar, with its defaults and the forms a script writer may use.
const Good kGood[] = {
    {"wait 2.5", Op::Wait, "", {}, {}, 2.5, 0},
    {"wait 0", Op::Wait, "", {}, {}, 0, 0},
    {"wait-scene LevelScreen", Op::WaitScene, "LevelScreen", {}, {}, play::kDefaultSceneBudget, 0},
    {"wait-scene LevelScreen 12", Op::WaitScene, "LevelScreen", {}, {}, 12, 0},
    {"tap 512 384", Op::Tap, "", {512, 384}, {}, 0, 0},
    {"tap -70.5 +3e2", Op::Tap, "", {-70.5f, 300}, {}, 0, 0},
    {"tap-picture UI_Menu.png", Op::TapPicture, "UI_Menu.png", {}, {}, 0, 0},
    {"tap-picture \"Level Button 1.png\"", Op::TapPicture, "Level Button 1.png", {}, {}, 0, 0},
    {"press 10 20", Op::Press, "", {10, 20}, {}, 0, 0},
    {"move 30 40", Op::Move, "", {30, 40}, {}, 0, 0},
    {"press 10 20 2", Op::Press, "", {10, 20}, {}, 0, 0, 2},
    {"move 30 40 1", Op::Move, "", {30, 40}, {}, 0, 0, 1},
    {"jump 50 -60", Op::Jump, "", {50, -60}, {}, 0, 0, 1},
    {"jump 50 60 2", Op::Jump, "", {50, 60}, {}, 0, 0, 2},
    {"release", Op::Release, "", {}, {}, 0, 0},
    {"release 2", Op::Release, "", {}, {}, 0, 0, 2},
    {"cancel", Op::Cancel, "", {}, {}, 0, 0},
    {"cancel 2", Op::Cancel, "", {}, {}, 0, 0, 2},
    {"drag 1 2 3 4", Op::Drag, "", {1, 2}, {3, 4}, play::kDefaultDragSeconds, 0},
    {"drag 1 2 3 4 1.5", Op::Drag, "", {1, 2}, {3, 4}, 1.5, 0},
    {"back", Op::Back, "", {}, {}, 0, 0},
    {"background", Op::Background, "", {}, {}, 0, 0},
    {"foreground", Op::Foreground, "", {}, {}, 0, 0},
    {"level 6", Op::Level, "", {}, {}, 0, 6},
    {"expect-scene Wrenly_MainScreen", Op::ExpectScene, "Wrenly_MainScreen", {}, {}, 0, 0},
    {"  \ttap 1 2   # a trailing comment\r", Op::Tap, "", {1, 2}, {}, 0, 0},
};

TEST(Script, GoodLines) {
    for (const Good& g : kGood) {
        SCOPED_TRACE(g.line);
        play::Script s = play::parseScript(g.line);
        // Stops the whole test, since steps[0] below needs a parsed line; errors[0] is read only
        // when this check fails.
        ASSERT_TRUE(s.ok()) << play::describe(s.errors[0]);
        ASSERT_EQ(s.steps.size(), 1u);
        const play::Step& step = s.steps[0];
        EXPECT_EQ(step.op, g.op);
        EXPECT_EQ(step.line, 1);
        EXPECT_EQ(step.name, g.name);
        EXPECT_EQ(step.from, g.from);
        EXPECT_EQ(step.to, g.to);
        EXPECT_DOUBLE_EQ(step.seconds, g.seconds);
        EXPECT_EQ(step.level, g.level);
        EXPECT_EQ(step.finger, g.finger);
    }
}

TEST(Script, CommentsAndBlankLinesKeepLineNumbers) {
    play::Script s = play::parseScript("# set-up\n\n   \nwait 1\r\n# again\nback   # key\n");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].line, 4);
    EXPECT_EQ(s.steps[1].line, 6);
    // The source kept for a step ends before the trailing comment and the blanks in front of it.
    EXPECT_EQ(s.steps[1].source, "back");
}

struct Bad {
    const char* line;
    const char* says; // a piece of the message
};

// Near misses matter here: "1e400" overflows a double and is not a number, while "99999" is one
// but exceeds the cap. Finger "02" is refused though its value is 2, and a level too big for a
// 32-bit int must get the range message, not wrap round.
const Bad kBad[] = {
    {"hop 1 2", "unknown command \"hop\""},
    {"Tap 1 2", "unknown command"},
    {"wait", "wait SECONDS"},
    {"wait 1 2", "wait SECONDS"},
    {"wait soon", "not a number"},
    {"wait -1", "0 or more"},
    {"wait nan", "not a number"},
    {"wait inf", "not a number"},
    {"wait 1e400", "not a number"},
    {"wait 99999", "at most 3600"},
    {"wait 1.5s", "not a number"},
    {"wait-scene", "wait-scene NAME [BUDGET]"},
    {"wait-scene LevelScreen 0", "more than 0"},
    {"wait-scene LevelScreen 5 6", "wait-scene NAME [BUDGET]"},
    {"tap 1", "tap X Y"},
    {"tap x 2", "numbers"},
    {"tap 1 2 3", "tap X Y"},
    {"tap 1e9 0", "out of range"},
    {"tap-picture", "tap-picture NAME"},
    {"tap-picture two words", "tap-picture NAME"},
    {"tap-picture \"unterminated", "unterminated"},
    {"tap-picture \"\"", "empty quoted name"},
    {"tap-picture \"a\"b", "followed by a blank"},
    {"release now", "1 or 2"},
    {"release 1 2", "release [FINGER]"},
    {"cancel 3", "1 or 2"},
    {"cancel 1 2", "cancel [FINGER]"},
    {"press 1 2 3", "1 or 2"},
    {"press 1 2 0", "1 or 2"},
    {"jump 1 2 02", "1 or 2"},
    {"move 1 2 2 2", "move X Y [FINGER]"},
    {"jump 1", "jump X Y [FINGER]"},
    {"drag 1 2 3", "drag X1 Y1 X2 Y2 [SECONDS]"},
    {"drag 1 2 3 4 0", "more than 0"},
    {"level 0", "1 to 6"},
    {"level 7", "1 to 6"},
    {"level 2.5", "1 to 6"},
    {"level 99999999999", "1 to 6"},
    {"expect-scene", "expect-scene NAME"},
    {"back 1", "back"},
    {"tap-picture a\x01z", "control character"},
};

TEST(Script, BadLinesNameTheLine) {
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.line);
        play::Script s = play::parseScript(std::string("wait 1\n") + b.line + "\n");
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 2);
        EXPECT_NE(s.errors[0].message.find(b.says), std::string::npos) << s.errors[0].message;
        // rfind from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(play::describe(s.errors[0]).rfind("line 2: ", 0), 0u);
    }
}

TEST(Script, EveryBadLineIsReportedAndAMissingFileIsAnError) {
    play::Script s = play::parseScript("bogus\nwait 1\nlevel 9\n");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].line, 1);
    EXPECT_EQ(s.errors[1].line, 3);

    play::Script missing = play::loadScript(WRENLY_BINARY_DIR "/no/such/script.txt");
    ASSERT_EQ(missing.errors.size(), 1u);
    // Script lines count from 1, so 0 marks an error that belongs to no line.
    EXPECT_EQ(missing.errors[0].line, 0);
    EXPECT_NE(missing.errors[0].message.find("cannot read"), std::string::npos);
}

} // namespace
