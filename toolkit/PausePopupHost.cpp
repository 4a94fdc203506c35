#include "toolkit/PausePopupHost.hpp"

#include "menus/ExitPopup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/input.hpp"
#include "kiln/ref.hpp"

void pressPauseButton(kiln::Node* button, std::function<void()> open) {
    kiln::audio().stopAllEffects();
    TapButtonSound();
    kiln::input().setEnabled(false);
    button->runAction(kiln::Sequence::create(kiln::FadeTo::create(0.2f, 150), kiln::FadeTo::create(0.2f, 255),
                                             kiln::Callback::create(std::move(open))));
}

ExitPopup* showPausePopup(kiln::Node* host, int z) {
    kiln::input().setEnabled(true);
    auto* popup = kiln::makeAuto<ExitPopup>();
    if (!popup) return nullptr;
    host->addChild(popup, z);
    popup->PauseMethod();
    return popup;
}
