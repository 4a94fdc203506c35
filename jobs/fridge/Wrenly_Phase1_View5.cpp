#include "jobs/fridge/Wrenly_Phase1_View5.hpp"

#include "shell/Globals.hpp"

kiln::Scene* Wrenly_Phase1_View5::createScene() {
    return makeScene<Wrenly_Phase1_View5>(kClassName);
}

kiln::Vec2 Wrenly_Phase1_View5::plugStart() {
    return {kPlugHome.x * POSX() - static_cast<float>(I5_Width / 2), kPlugHome.y * POSY()};
}

kiln::Vec2 Wrenly_Phase1_View5::plugHome() {
    return designPoint(kPlugHome);
}

kiln::Vec2 Wrenly_Phase1_View5::plugInSocket() {
    return {kPlugRest.x * POSX() - static_cast<float>(I5_Width) / 2.5f, kPlugRest.y * POSY()};
}

bool Wrenly_Phase1_View5::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    // The finger holding the plug may have lifted unheard (the pause popup, opened by another finger,
    // took its lift; or the system cancelled its touch): the plug then goes home as on a lift, rather
    // than hanging where that finger left it and jumping to whichever finger moves next.
    return beganAfterUnheardLift(
        touch, [this] { return view().plugHeld; },
        [&] { return SocketOnScene::onTouchesBegan(touch, event); }, [this] { letGoPlug(); });
}
