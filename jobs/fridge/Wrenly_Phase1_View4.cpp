#include "jobs/fridge/Wrenly_Phase1_View4.hpp"

#include "kiln/actions.hpp"

kiln::Scene* Wrenly_Phase1_View4::createScene() {
    return makeScene<Wrenly_Phase1_View4>("Wrenly_Phase1_View4");
}

void Wrenly_Phase1_View4::createPlayArea() {
    createBlackOverlay(49, OpacityLive);
    fadeOverlay(0.3f, 0);
    runAction(kiln::Sequence::create(kiln::Delay::create(kStaySeconds),
                                     kiln::Callback::create([this] { fadeOverlay(0.5f, OpacityLive); }),
                                     kiln::Delay::create(0.5f), kiln::Callback::create([] { popPlain(); })));
}

bool Wrenly_Phase1_View4::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    return true;
}

void Wrenly_Phase1_View4::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
}
