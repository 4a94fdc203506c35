/*
 * Switches a screen's key and touch listeners on and off, doing nothing for a listener that is
 * still null.
 */
#include "toolkit/ScreenLayer.hpp"

#include "kiln/input.hpp"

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
    // EnableTouch is overloaded; the typed pointer picks the timer form, and unschedule and
    // scheduleOnce must name the same one.
    void (ScreenLayer::*on)(float) = &ScreenLayer::EnableTouch;
    unschedule(on);
    scheduleOnce(on, delay);
}
