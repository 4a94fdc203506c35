/*
 * Switches a screen's key and touch listeners on and off, doing nothing while a listener is null,
 * and ties a carried part to one finger. For the carry, the listener's handlers are replaced by
 * wrappers that ask `hears` before a move, lift or cancel goes through, and that record the holder
 * when `holdsPart` turns true.
 */
#include "toolkit/ScreenLayer.hpp"

#include "kiln/input.hpp"

#include <utility>

void ScreenLayer::EnabledKeyBack(float) {
    if (keyListener) keyListener->setEnabled(true);
}

void ScreenLayer::DisableKeyBack() {
    if (keyListener) keyListener->setEnabled(false);
}

void ScreenLayer::EnableTouch() {
    if (touchListener) touchListener->setEnabled(true);
}

void ScreenLayer::EnableTouch(float) {
    EnableTouch();
}

void ScreenLayer::DisableTouch() {
    if (touchListener) touchListener->setEnabled(false);
}

void ScreenLayer::TouchMethod(float delay) {
    DisableTouch();
    // The typed pointer picks the timer overload, so `unschedule` and `scheduleOnce` name the same
    // timer. Called with 2 and again 1 s later, touch comes back 3 s after the first call.
    void (ScreenLayer::*on)(float) = &ScreenLayer::EnableTouch;
    unschedule(on);
    scheduleOnce(on, delay);
}

void ScreenLayer::keepCarryToItsFinger() {
    if (!touchListener) return;
    kiln::TouchListener& l = *touchListener;
    if (l.onBegan)
        l.onBegan = [this, began = std::move(l.onBegan)](kiln::Touch* t, kiln::TouchEvent* e) {
            // Read before and after the handler, so only a change from false to true names a
            // holder; a second finger landing during a carry takes nothing over.
            const bool was = holdsPart();
            const bool claimed = began(t, e);
            if (!was && holdsPart()) holdBy(t);
            return claimed;
        };
    if (l.onMoved)
        l.onMoved = [this, moved = std::move(l.onMoved)](kiln::Touch* t, kiln::TouchEvent* e) {
            if (!hears(t)) return;
            const bool was = holdsPart();
            moved(t, e);
            if (!was && holdsPart()) holdBy(t);
        };
    for (auto* last : {&l.onEnded, &l.onCancelled})
        if (*last) *last = keptToHolder(std::move(*last));
}

void ScreenLayer::setCancel(std::function<void(kiln::Touch*, kiln::TouchEvent*)> cancel) {
    if (touchListener) touchListener->onCancelled = keptToHolder(std::move(cancel));
}

std::function<void(kiln::Touch*, kiln::TouchEvent*)>
ScreenLayer::keptToHolder(std::function<void(kiln::Touch*, kiln::TouchEvent*)> last) {
    return [this, last = std::move(last)](kiln::Touch* t, kiln::TouchEvent* e) {
        if (!hears(t)) return;
        last(t, e);
        // Cleared after the handler, which still runs with its holder on record.
        lifted(t);
    };
}

bool ScreenLayer::hears(const kiln::Touch* touch) const {
    // A holder that lifted unheard (the pause popup took its lift) no longer keeps the others out:
    // the screen's own handling of that case decides what becomes of the part.
    return !holderKnown_ || touch->id() == holder_ || !holderDown() || !holdsPart();
}

void ScreenLayer::lifted(const kiln::Touch* touch) {
    if (holderKnown_ && touch->id() == holder_) holderKnown_ = false;
}

bool ScreenLayer::holderDown() const {
    // The finger number finds the touch, and the id tells the holder from a later touch on the
    // same finger.
    const kiln::Touch* holder = kiln::input().activeTouch(holderFinger_);
    return holderKnown_ && holder && holder->id() == holder_;
}

void ScreenLayer::holdBy(const kiln::Touch* touch) {
    holderKnown_ = true;
    holder_ = touch->id();
    holderFinger_ = touch->finger();
}
