/*
 * Hands the vertical scale over at each scene switch, reading the store anew, so a changed ratio
 * shows from the next switch on.
 */
#include "shell/SceneScaleHook.hpp"

#include "shell/StoredKeys.hpp"

#include "kiln/director.hpp"

#include <cmath>

float storedSceneScale() {
    const float ratio = storedFloat(keys::Scale_Ratio, 1.f);
    return std::isfinite(ratio) && ratio > 0.f ? ratio : 1.f;
}

void applySceneScale(kiln::Scene* running, kiln::Scene* incoming) {
    // Either scene may be null, and each side is then skipped on its own.
    if (running != nullptr) {
        running->stopAllActions();
        running->setScaleY(1.f);
    }
    const float ratio = storedSceneScale();
    if (incoming != nullptr && incoming->scaleY() != ratio) {
        incoming->setScaleY(1.f);
        incoming->setScaleY(ratio);
    }
}

void installSceneScaleHook() {
    kiln::director().setAfterSwitchHook([](kiln::Scene* running, kiln::Scene* incoming, kiln::SceneSwitch) {
        applySceneScale(running, incoming);
    });
}
