// The line-based scripts that `wrenly run --script` plays: one command a line, `#` starts a
// comment, names with spaces go in double quotes. The grammar is described in README.md.
#pragma once

#include "kiln/geometry.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace play {

enum class Op {
    Wait,        // wait SECONDS
    WaitScene,   // wait-scene NAME [BUDGET]
    Tap,         // tap X Y
    TapPicture,  // tap-picture NAME
    Press,       // press X Y [FINGER]
    Move,        // move X Y [FINGER]
    Jump,        // jump X Y [FINGER]
    Release,     // release [FINGER]
    Cancel,      // cancel [FINGER]
    Drag,        // drag X1 Y1 X2 Y2 [SECONDS]
    Back,        // back
    Background,  // background
    Foreground,  // foreground
    Level,       // level N
    ExpectScene, // expect-scene NAME
};

struct Step {
    Op op = Op::Wait;
    int line = 0;       // 1-based line of the script
    std::string source; // the command as written, without comment and outer blanks
    std::string name;   // scene or picture name
    kiln::Vec2 from;    // tap, press, move point; drag start
    kiln::Vec2 to;      // drag end
    double seconds = 0; // wait length, drag duration, wait-scene budget
    int level = 0;
    int finger = 1; // press, move, jump, release, cancel: 1 or 2
};

struct ScriptError {
    int line = 0; // 0 when the script could not be read at all
    std::string message;
};

struct Script {
    std::vector<Step> steps;
    std::vector<ScriptError> errors;
    bool ok() const { return errors.empty(); }
};

// Limits that keep a script's waits bounded and its numbers sane.
constexpr double kMaxScriptWait = 3600.0; // one virtual hour
constexpr double kDefaultSceneBudget = 30.0;
constexpr double kDefaultDragSeconds = 0.5;
constexpr double kMaxCoordinate = 100000.0;
constexpr int kLevels = 6;
constexpr int kScriptFingers = 2;

Script parseScript(std::string_view text);
// A file that cannot be read gives one error with line 0.
Script loadScript(const std::string& path);

std::string opName(Op op);
// "line 3: ..." (or the message alone for line 0).
std::string describe(const ScriptError& e);

} // namespace play
