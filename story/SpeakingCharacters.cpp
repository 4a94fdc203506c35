/*
 * Shared steps for animating people who talk: tell when a skeleton's animation has finished, pick
 * the next name from a list, queue it, and show timed text in a bubble. A scene polls
 * TrackPlayedThrough and, once it passes, gives the name from NextInCycle to QueueAnimation. No
 * state is kept here: the caller owns the counter, and a bubble's timer is an action on its
 * sprite.
 */
#include "story/SpeakingCharacters.hpp"

#include "toolkit/SceneHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/label.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

bool TrackPlayedThrough(const kiln::SkeletonNode* skeleton) {
    if (!skeleton) return false;
    const kiln::AnimationState& state = skeleton->animationState();
    if (state.trackCount() < 1) return false;
    const kiln::TrackEntry* entry = state.current(0);
    return entry && entry->animationDuration() <= entry->trackTime();
}

void QueueAnimation(kiln::SkeletonNode* skeleton, const std::string& animation) {
    if (skeleton) skeleton->addAnimation(0, animation, false, 0.f);
}

const char* NextInCycle(const char* const* names, int count, int& counter) {
    // Lists of different lengths may share a counter, so it can arrive well past this end: 7 with
    // 4 names gives the first name and leaves 1.
    if (counter >= count || counter < 0) counter = 0;
    const char* name = names[counter];
    ++counter;
    return name;
}

void SpeechBubble::show(const std::string& text, float seconds, float dx, float dy) {
    if (!bubble) return;
    if (label) {
        kiln::Size box = bubble->contentSize();
        label->setPosition(box.width / 2 + dx, box.height / 2 - 50 + dy);
        label->setText(text);
    }
    bubble->setVisible(true);
    // Drops the previous text's pending Hide. Otherwise a 4 s text shown 3 s into a 5 s one would
    // vanish after 2 s.
    bubble->stopAllActions();
    bubble->runAction(kiln::Sequence::create(kiln::Delay::create(seconds), kiln::Hide::create()));
}

void SpeechBubble::hide() {
    if (bubble) bubble->setVisible(false);
}

SpeechBubble createSpeechBubble(kiln::Node* parent, kiln::Vec2 at, int z, bool mirrored,
                                std::optional<kiln::Vec2> labelAt) {
    SpeechBubble out;
    out.bubble = createSprite(parent, kBubblePicture, at, z);
    out.bubble->setFlippedX(mirrored);
    out.bubble->setVisible(false);
    out.label = kiln::Label::createWithTTF("hiiii", kBubbleFont, kBubbleFontSize, kBubbleTextBox,
                                           kiln::HAlign::Center);
    if (out.label) {
        kiln::Size box = out.bubble->contentSize();
        out.label->setOverflow(kiln::Overflow::Shrink);
        out.label->setTextColor(kiln::Color4{0, 0, 0, 255});
        out.label->setPosition(labelAt.value_or(kiln::Vec2(box.width / 2, box.height / 2 - 50)));
        out.bubble->addChild(out.label, 100);
    }
    return out;
}
