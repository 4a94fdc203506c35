/*
 * Plays a parsed script's steps in order on the harness and stops at the first that fails. A
 * failure comes either from a check made here on finger state, level result or running scene, or
 * from a Stuck thrown during the step; both end as an outcome naming the line and its source.
 * Parse errors in the script are not looked at here, so the caller has to check ok() first.
 */
#include "play/script_runner.hpp"

namespace play {
namespace {

ScriptOutcome failure(const Step& s, const std::string& why) {
    return {false, s.line, "line " + std::to_string(s.line) + " (" + s.source + "): " + why};
}

// "the finger" while a script uses one, "finger 2" for the second.
std::string fingerName(const Step& s) {
    return s.finger == 1 ? "the finger" : "finger " + std::to_string(s.finger);
}
std::string notDown(const Step& s) {
    return s.finger == 1 ? "no finger is down (press first)"
                         : "finger " + std::to_string(s.finger) + " is not down (press it first)";
}

} // namespace

ScriptOutcome runScript(const Script& script, Harness& h, Player& player) {
    for (const Step& s : script.steps) {
        h.step("");
        try {
            switch (s.op) {
            case Op::Wait:
                h.advance(s.seconds);
                break;
            case Op::WaitScene:
                h.runUntilScene(s.name, s.seconds);
                break;
            case Op::Tap:
                h.tap(s.from);
                break;
            case Op::TapPicture:
                h.tapPicture(s.name);
                break;
            case Op::Press:
                // Finger state is asked of the harness before each gesture, so a misordered script
                // fails with its own line and a hint.
                if (h.pressed(s.finger))
                    return failure(s, fingerName(s) + " is already down (release it first)");
                h.press(s.from, s.finger);
                break;
            case Op::Move:
            case Op::Jump:
                if (!h.pressed(s.finger)) return failure(s, notDown(s));
                if (s.op == Op::Move)
                    h.moveTo(s.from, 0, s.finger);
                else
                    h.jumpTo(s.from, s.finger);
                break;
            case Op::Release:
                if (!h.pressed(s.finger)) return failure(s, notDown(s));
                h.release(s.finger);
                break;
            case Op::Cancel:
                if (!h.pressed(s.finger)) return failure(s, notDown(s));
                h.cancel(s.finger);
                break;
            case Op::Drag:
                // A drag names no finger, so pressed() is asked without one.
                if (h.pressed()) return failure(s, "the finger is already down (release it first)");
                h.drag(s.from, s.to, s.seconds);
                break;
            case Op::Back:
                h.back();
                break;
            case Op::Background:
                h.background();
                break;
            case Op::Foreground:
                h.foreground();
                break;
            case Op::Level: {
                PlayResult r = player.playToHub(s.level);
                // An incomplete level is reported through the result, not only by a throw, so it
                // has to be checked.
                if (!r.complete) return failure(s, r.message);
                break;
            }
            case Op::ExpectScene: {
                // Looks once and does not wait; wait-scene is the command that gives a scene time
                // to arrive. An empty name is reported as "no scene".
                std::string running = h.runningClassName();
                if (running != s.name)
                    return failure(s, "expected the scene " + s.name + ", but " +
                                          (running.empty() ? std::string("no scene") : running) +
                                          " is running");
                break;
            }
            }
        } catch (const Stuck& stuck) {
            // Caught inside the loop, where the step is still at hand to name its line. Other
            // exceptions pass through to the caller.
            return failure(s, stuck.what());
        }
    }
    // The default outcome stands for a script played to its end, an empty one included.
    return {};
}

} // namespace play
