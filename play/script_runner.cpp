#include "play/script_runner.hpp"

namespace play {
namespace {

ScriptOutcome failure(const Step& s, const std::string& why) {
    return {false, s.line, "line " + std::to_string(s.line) + " (" + s.source + "): " + why};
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
                if (h.pressed()) return failure(s, "the finger is already down (release it first)");
                h.press(s.from);
                break;
            case Op::Move:
                if (!h.pressed()) return failure(s, "no finger is down (press first)");
                h.moveTo(s.from);
                break;
            case Op::Release:
                if (!h.pressed()) return failure(s, "no finger is down (press first)");
                h.release();
                break;
            case Op::Drag:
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
                if (!r.complete) return failure(s, r.message);
                break;
            }
            case Op::ExpectScene: {
                std::string running = h.runningClassName();
                if (running != s.name)
                    return failure(s, "expected the scene " + s.name + ", but " +
                                          (running.empty() ? std::string("no scene") : running) +
                                          " is running");
                break;
            }
            }
        } catch (const Stuck& stuck) {
            return failure(s, stuck.what());
        }
    }
    return {};
}

} // namespace play
