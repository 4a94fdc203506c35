/*
 * Shows a hand sprite as a blinking or gliding hint and puts it, or a ring sprite, away again.
 * Both sprites are made once in init and reused, so hint calls need init to have run. Each new
 * hint first stops the hand's running actions, so the latest call wins, and parking ends a hint
 * that would otherwise repeat forever.
 */
#include "toolkit/HintAnimation.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SceneHelpers.hpp"

#include <cstdint>

namespace {
constexpr kiln::Vec2 kParkedAtInit{1000000.f, 1000000.f};
constexpr kiln::Vec2 kParked{10000.f, 100000.f};
} // namespace

HintAnimation* HintAnimation::create() {
    return kiln::makeAuto<HintAnimation>();
}

kiln::Scene* HintAnimation::scene() {
    kiln::Scene* scene = kiln::Scene::create();
    if (!scene) return nullptr;
    scene->setClassName("HintAnimation");
    if (HintAnimation* layer = create()) scene->addChild(layer);
    return scene;
}

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    hand_ = createSprite(this, "Indication_Hand.png", kParkedAtInit);
    hand_->setAnchor({0.f, 1.f});
    ring_ = createSprite(this, "Round_Indication.png", kParkedAtInit);
    for (kiln::Sprite* s : {hand_, ring_}) {
        s->setScale(POSAVG());
        s->setOpacity(0);
    }
    return true;
}

bool HintAnimation::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint_ = toNodeSpace(touch->location());
    return true;
}

void HintAnimation::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint_ = toNodeSpace(touch->location());
}

void HintAnimation::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (touch) touchPoint_ = toNodeSpace(touch->location());
}

// Two actions run side by side on the hand: one shows it when the delay ends, the other makes it
// opaque at that moment and starts the rounds. Each round ends with the hand back at the start and
// shown, so after a finite repeat it stays there, visible. With moveTime 2 a round takes 2 + 0.2 =
// 2.2 s.
void HintAnimation::OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        int repeat, int moveTime) {
    const kiln::Vec2 from{fromX, fromY}, to{toX, toY};
    hand_->stopAllActions();
    hand_->setRotation(0.f);
    hand_->setPosition(from);
    // Hidden until the delay ends: a hand left visible by an earlier blink must not wait at the start.
    hand_->setVisible(false);
    hand_->runAction(kiln::Sequence::create(kiln::Delay::create(delay), kiln::Show::create()));
    kiln::Action* round =
        kiln::Sequence::create(kiln::MoveTo::create(static_cast<float>(moveTime), to), // glide
                               kiln::Hide::create(), kiln::Place::create(from),
                               kiln::Delay::create(0.2f), // pause at the start
                               kiln::Show::create());
    // The zero-length fade undoes the opacity 0 left by init or park. In the cast a repeat of -1
    // becomes 4294967295.
    hand_->runAction(kiln::Sequence::create(kiln::Delay::create(delay), kiln::FadeTo::create(0.f, 255),
                                            kiln::Repeat::create(round, static_cast<std::uint32_t>(repeat))));
}

void HintAnimation::blink(kiln::Vec2 point, float angle) {
    hand_->stopAllActions();
    hand_->setRotation(angle);
    // A glide may have been stopped between its Hide and its Show, which leaves the hand
    // invisible.
    hand_->setVisible(true);
    hand_->setPosition(point);
    hand_->setOpacity(255);
    hand_->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::FadeIn::create(0.5f),                                           // 0.0 - 0.5
        kiln::ScaleTo::create(0.3f, 0.9f), kiln::ScaleTo::create(0.3f, 1.0f), // 0.5 - 1.1
        kiln::ScaleTo::create(0.3f, 0.9f), kiln::ScaleTo::create(0.3f, 1.0f), // 1.1 - 1.7
        kiln::FadeOut::create(0.5f),                                          // 1.7 - 2.2
        kiln::Delay::create(0.5f))));                                         // 2.2 - 2.7
}

void HintAnimation::BlinkHint(kiln::Vec2 point) {
    blink(point, 0.f);
}

void HintAnimation::BlinkHintWithRotation(kiln::Vec2 point, float angle) {
    blink(point, angle);
}

// The actions are stopped first because a blink left running would fade the sprite in again. The
// visible flag is not touched, so each hint sets it for itself.
void HintAnimation::park(kiln::Node* node) {
    node->stopAllActions();
    node->setPosition(kParked);
    node->setOpacity(0);
}

void HintAnimation::Hide_All_Hint() {
    park(hand_);
    park(ring_);
}

void HintAnimation::HideHint() {
    park(hand_);
}

void HintAnimation::HideRoundHint() {
    park(ring_);
}
