/*
 * Stands in for a repair job that is not built: it plays the level's dialogue, then shows a hand
 * to tap. The update polls the dialogue until it reaches state 3, then stops itself and hands over
 * to the hand. A tap on the visible hand hides it and reports the running tap count, and a
 * placeholder scene can be pushed from there.
 */
#include "jobs/HubScaffold.hpp"

#include "jobs/RepairPlaceholderView.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

namespace {

// The hand's tap counts when this circle around the touch meets the hand's box.
constexpr float kTapRadius = 10.f;
// The hand's z-order: over the dialogue layer of every level.
constexpr int kHandZ = 200;

} // namespace

bool HubScaffold::init() {
    // Set before the base init, so whatever that calls already sees the level and the wish for
    // updates.
    if (setsLevel_) whichLevel = level_;
    wantsUpdate_ = true;
    if (!JobScene::init()) return false;
    kiln::log("%s: the %s repair (level %d) is not built yet; a placeholder repair stands in", className_,
              job_, level_);
    return true;
}

void HubScaffold::createPlayArea() {
    createPauseButton();
    dialogueLayer = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (dialogueLayer)
        addChild(dialogueLayer, dialogueZ_);
    else
        kiln::log("%s: the dialogue layer could not be built; this job cannot end", className_);
    // Built hidden; its visibility is the only record of whether a tap is awaited.
    repairTarget = createHintHand(this, kRepairAt, kHandZ);
    repairTarget->setVisible(false);
    restartPulse(repairTarget);
    narrowLayout(nullptr);
}

void HubScaffold::update(float dt) {
    (void)dt;
    // Without a dialogue layer this returns every frame, so the hand never appears through this
    // path.
    if (!dialogueLayer || dialogueLayer->dialogueState != 3) return;
    // Stopped first, so the handover does not repeat while the dialogue stays in state 3.
    unscheduleUpdate();
    handOver();
}

void HubScaffold::handOver() {
    showRepairTarget();
}

bool HubScaffold::awaitsRepairTap() const {
    return repairTarget && repairTarget->isVisible();
}

void HubScaffold::showRepairTarget() {
    if (repairTarget) repairTarget->setVisible(true);
}

bool HubScaffold::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    // Must come first: the hit test below reads touchPoint. The pause button then takes precedence
    // over the hand.
    takeTouch(touch);
    if (handlePauseButton()) return true;
    if (awaitsRepairTap() && repairTarget->boundingBox().intersectsCircle(touchPoint, kTapRadius)) {
        TapSound();
        // Hidden before the report, so a second tap counts only once the hand is shown again, and
        // the callee may show it at once. The first tap reports 1.
        repairTarget->setVisible(false);
        repairTapped(++repairTaps_);
    }
    return true;
}

void HubScaffold::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    takeTouch(touch);
}

// If a fade cannot be created, the step is pushed without one; if the step itself fails, nothing
// is pushed and the current scene stays.
void HubScaffold::pushPlaceholder(Via via) {
    kiln::Scene* step = RepairPlaceholderView::createScene(className_, repairTaps_);
    if (!step) {
        kiln::log("%s: the placeholder step could not be built", className_);
        return;
    }
    kiln::Scene* incoming = step;
    if (via == Via::RoundFade) {
        if (auto* fade = TransitionRoundFade::create(1.f, step)) incoming = fade;
    } else if (via == Via::PlainFade) {
        if (auto* fade = kiln::FadeTransition::create(1.f, step)) incoming = fade;
    }
    kiln::director().push(incoming);
}

// Null without a dialogue layer, which turns pausing and resuming into no-ops.
kiln::Sprite* HubScaffold::dialogueNode() const {
    return dialogueLayer ? dialogueLayer->dialogueNode : nullptr;
}

void HubScaffold::pauseDialogue() {
    if (kiln::Sprite* node = dialogueNode()) node->pause();
}

void HubScaffold::resumeDialogue() {
    if (kiln::Sprite* node = dialogueNode()) node->resume();
}
