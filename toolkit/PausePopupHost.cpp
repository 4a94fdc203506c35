#include "toolkit/PausePopupHost.hpp"

#include "shell/Screens.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/ref.hpp"
#include "kiln/transition.hpp"

#include <memory>

namespace {
bool transitionRuns() {
    return dynamic_cast<kiln::Transition*>(kiln::director().running()) != nullptr;
}

// Goes with the press's last step. When that step goes without having run (the button's scene was
// popped or replaced during the press and its actions were dropped with it), input comes back:
// nothing else would switch it on for the scene that is shown now.
struct InputBackIfDropped {
    bool ran = false;
    ~InputBackIfDropped() {
        if (!ran && !transitionRuns()) kiln::input().setEnabled(true);
    }
};
} // namespace

void pressPauseButton(kiln::Node* button, kiln::Action* press, std::function<void()> open) {
    kiln::audio().stopAllEffects();
    TapButtonSound();
    kiln::input().setEnabled(false);
    auto guard = std::make_shared<InputBackIfDropped>();
    button->runAction(kiln::Sequence::create(press, kiln::Callback::create([guard, open = std::move(open)] {
                                                 guard->ran = true;
                                                 open();
                                             })));
}

void pressPauseButton(kiln::Node* button, std::function<void()> open) {
    pressPauseButton(button,
                     kiln::Sequence::create(kiln::FadeTo::create(0.2f, 150), kiln::FadeTo::create(0.2f, 255)),
                     std::move(open));
}

namespace {
const kiln::Node* rootOf(const kiln::Node* node) {
    while (node->parent())
        node = node->parent();
    return node;
}
} // namespace

kiln::Node* showPausePopup(kiln::Node* host, int z) {
    // The press lasts 0.4 s, and a push, pop or replace asked for meanwhile has begun to cover the
    // host. A popup over a covered scene would freeze a scene nobody sees and come back with it,
    // swallowing every touch; so none opens. A transition that runs keeps input off and switches
    // it on at its end; otherwise input comes back now.
    kiln::Director& director = kiln::director();
    if (!host || rootOf(host) != director.running() || director.pending()) {
        kiln::log("pause popup: the scene is no longer on top; no popup");
        if (!transitionRuns()) kiln::input().setEnabled(true);
        return nullptr;
    }
    kiln::input().setEnabled(true);
    return addPausePopup(host, z);
}
