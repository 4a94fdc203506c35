/*
 * Builds the driver's turn animation and the looping tap hint, and tests whether a part is held.
 */
#include "jobs/fan/FanScrewdriver.hpp"

#include "kiln/actions.hpp"
#include "kiln/node.hpp"

#include <cstdio>

namespace fan {

kiln::Action* driverTurn() {
    return kiln::Animate::create(kiln::Animation::create(
        {"Ph4_FanInner_Dissmis_2.png", "Ph4_FanInner_Dissmis_3.png", "Ph4_FanInner_Dissmis_1.png"}, 0.2f));
}

// Place opens each loop, so from 20 to -20 the node drops 40 units, jumps back and drops again.
kiln::Action* bobHint(kiln::Vec2 at, float from, float to) {
    return kiln::RepeatForever::create(kiln::Sequence::create(kiln::Place::create({at.x, at.y + from}),
                                                              kiln::MoveTo::create(0.5f, {at.x, at.y + to})));
}

bool held(const kiln::Node* n) {
    return marked(n, Carry::Held);
}

} // namespace fan
