/*
 * Logs which hub and step it stands in for, waits out its stay and pops itself; touches are taken
 * but start no step.
 */
#include "jobs/RepairPlaceholderView.hpp"

#include "kiln/actions.hpp"
#include "kiln/log.hpp"

kiln::Scene* RepairPlaceholderView::createScene(const char* hub, int step) {
    kiln::log("%s: the repair is not built yet; placeholder step %d stands in for it", hub, step);
    return makeScene<RepairPlaceholderView>(kClassName);
}

void RepairPlaceholderView::createPlayArea() {
    // The callback captures nothing, so the pop does not depend on a pointer to this scene.
    runAction(
        kiln::Sequence::create(kiln::Delay::create(kStaySeconds), kiln::Callback::create([] { popStep(); })));
}

bool RepairPlaceholderView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    takeTouch(touch);
    return true;
}

void RepairPlaceholderView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    takeTouch(touch);
}
