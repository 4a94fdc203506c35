/*
 * Plays a level's two-person dialogue as timed steps: a script becomes one sequence of delays and
 * callbacks on the hidden dialogueNode, and its callbacks land in playStep(). Speaking steps
 * change dialogueState, set poses and voice, and fill a bubble; two scheduled callbacks read that
 * state to keep the speaker and the listener moving. At the midpoint, or when the walk arrives,
 * the script pauses its own node and goes on once that node is resumed from outside. Skip stops
 * the running sequence and, depending on its tag, starts the shorter script or opens the reward
 * panel.
 */
#include "story/Wrenly_ClassStoryView.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "story/RewardPanel.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* kIdleKey = "IDEAL";
constexpr const char* kLipKey = "LIPSING";
constexpr const char* kCarrierPicture = "StoryView_BesigndBG_6.png";
constexpr const char* kSkipPicture = "UI_Skip.png";
// The stand-in for the customer's walk when the customer could not be built: it runs on the layer
// under this tag, so that Skip can stop it like the real walk.
constexpr int kWalkTag = 4004;

constexpr const char* kHeroIdleCycle[] = {"Idle_EB", "Idle",    "Left",  "Random1",
                                          "Random2", "Random3", "Right", "Think"};
// Four names against the hero's eight, yet both lists are indexed by dialogueIdleTurn: a counter
// of 4 or more sends the customer back to "Left" and leaves the counter at 1.
constexpr const char* kCustomerIdleCycle[] = {"Left", "Random1", "Right", "Wow"};
constexpr const char* kHeroLipCycle[] = {"Lipsing",  "Lipsing1", "Lipsing2",
                                         "Lipsing3", "Lipsing4", "Lipsing5"};
constexpr const char* kCustomerLipCycle[] = {"Lipsing", "Lipsing1", "Lipsing2"};

// Where the two people stand, per level (design points; the customer's x scale mirrors it).
struct CharacterLayout {
    // Base name of the skeleton files: "Boy_2" makes buildCharacter() load Boy_2.json and
    // Boy_2.atlas.
    const char* customer;
    kiln::Vec2 customerAt;
    kiln::Vec2 customerScale;
    kiln::Vec2 heroAt;
};
// Indexed by level_ - 1, so the order is the level order and every level init() lets through needs
// an entry: level 4 reads index 3, "Boy_2" at (885, 12).
constexpr CharacterLayout kLayouts[] = {
    {"Alex", {600, 25}, {-0.6f, 0.6f}, {243, 2}},       {"Girl", {888, 71}, {-0.65f, 0.65f}, {546, 133}},
    {"Girl", {795, 4}, {-0.65f, 0.65f}, {344, 2}},      {"Boy_2", {885, 12}, {-0.65f, 0.65f}, {641, 42}},
    {"Boy_2", {795, -20}, {-0.65f, 0.65f}, {120, -20}}, {"Alex", {891, 3}, {-0.65f, 0.65f}, {120, -20}},
};
constexpr float kHeroScale = 0.5f;

// The level-4 walk: the customer leads the hero to the fridge.
constexpr float kCustomerWalkSeconds = 3.f;
// Positive in x, against -0.65 in the level-4 layout, so applying it on arrival turns the customer
// round.
constexpr float kCustomerTurnedScale = 0.65f;
// The hero is in place after 1.5 + 1 = 2.5 seconds, before the customer's 3 are over.
// walkArrived() reads the hero's position to place the bubble, so the sum must stay below
// kCustomerWalkSeconds.
constexpr float kHeroWalkDelay = 1.5f;
constexpr float kHeroWalkSeconds = 1.f;

// Scales each axis on its own: with POSX() at 0.5 and POSY() at 1, (888, 71) becomes (444, 71).
kiln::Vec2 design(kiln::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// Replaces what track 0 plays. A null skeleton is ignored, so the dialogue steps can pose a person
// who could not be built without checking first.
void setAnimation(kiln::SkeletonNode* skeleton, const char* name, bool loop) {
    if (skeleton) skeleton->setAnimation(0, name, loop);
}

} // namespace

kiln::Scene* Wrenly_ClassStoryView::createScene() {
    return sceneHolding<Wrenly_ClassStoryView>(kClassName);
}

Wrenly_ClassStoryView::~Wrenly_ClassStoryView() = default;

bool Wrenly_ClassStoryView::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    highFiveArmed = false;

    // kLayouts is indexed with this value, so it has to be in range before createPlayArea() runs:
    // 0 becomes 1 and 9 becomes 6.
    level_ = std::clamp(whichLevel, 1, 6);
    if (level_ != whichLevel)
        kiln::log("Wrenly_ClassStoryView: whichLevel %d is not a job; playing the lines of level %d",
                  whichLevel, level_);

    // This already starts the script, although the bubbles are made further down. That works
    // because the steps are callbacks of an action, which runs only when the node's actions are
    // stepped, after init() has finished.
    createPlayArea();
    scheduleOnce(&Wrenly_ClassStoryView::Start_Vocal, 1.f);

    // The bubbles hang over the two people's heads (the offsets are added to the scaled points).
    const CharacterLayout& layout = kLayouts[level_ - 1];
    wrenlySpeech_ = createSpeechBubble(this, design(layout.heroAt) + kPoints.heroBubble, 0, false);
    customerSpeech_ = createSpeechBubble(this, design(layout.customerAt) + kPoints.customerBubble, 0, true);
    // Second names for the nodes inside the two SpeechBubble members, not copies; walkArrived()
    // moves the bubbles through them and view() hands them out.
    wrenlyBubble = wrenlySpeech_.bubble;
    wrenlyLabel = wrenlySpeech_.label;
    customerBubble = customerSpeech_.bubble;
    customerLabel = customerSpeech_.label;
    // The casts give the braced list a single element type; sprite and label pointers together
    // would not let the loop deduce one.
    for (kiln::Node* node :
         {static_cast<kiln::Node*>(wrenlyBubble), static_cast<kiln::Node*>(wrenlyLabel),
          static_cast<kiln::Node*>(customerBubble), static_cast<kiln::Node*>(customerLabel)})
        if (node) node->setGlobalZ(kBubbleZ);

    keyListener = listenForBackKey(this, &Wrenly_ClassStoryView::EnabledKeyBack, 1.f);
    // Kept because DoneView() later makes this listener swallow touches.
    touchListener = listenForTouches(this);
    kiln::input().setEnabled(true);
    return true;
}

// Null covers both a create() that returns nothing and one that throws, so callers test the result
// before adding or placing the person.
kiln::SkeletonNode* Wrenly_ClassStoryView::buildCharacter(const char* name) {
    const std::string file(name);
    try {
        kiln::SkeletonNode* skeleton = kiln::SkeletonNode::create(file + ".json", file + ".atlas", 1.f);
        if (!skeleton) kiln::log("Wrenly_ClassStoryView: no skeleton data for \"%s\"", name);
        return skeleton;
    } catch (const std::exception& failure) {
        // The dialogue goes on without this person: every line still plays and the job can end.
        kiln::log("Wrenly_ClassStoryView: \"%s\" could not be built (%s)", name, failure.what());
        return nullptr;
    }
}

void Wrenly_ClassStoryView::createPlayArea() {
    kiln::Size window = kiln::director().windowSize();
    dialogueNode = createSprite(this, kCarrierPicture, window.width / 2, window.height / 2);
    // The picture is only a carrier for the script's action. Having a node of its own lets the
    // script be paused or stopped while the layer, its bubbles and both people carry on.
    dialogueNode->setVisible(false);

    const CharacterLayout& layout = kLayouts[level_ - 1];
    heroSkeleton = buildCharacter("Wrenly");
    if (heroSkeleton) {
        addChild(heroSkeleton);
        heroSkeleton->setScale(kHeroScale * POSX(), kHeroScale * POSY());
        heroSkeleton->setPosition(design(layout.heroAt));
    }
    customerSkeleton = buildCharacter(layout.customer);
    if (customerSkeleton) {
        addChild(customerSkeleton);
        customerSkeleton->setScale(layout.customerScale.x * POSX(), layout.customerScale.y * POSY());
        customerSkeleton->setPosition(design(layout.customerAt));
    }

    // Both callbacks stay scheduled throughout; dialogueState decides on each call whether they
    // queue anything.
    schedule(kLipKey, [this](float) { LipsingAnimation(heroSkeleton); });
    schedule(kIdleKey, [this](float) { IdealAnimation(heroSkeleton); });

    Conversition();

    // I5_Width is added after scaling, so it shifts the button by that amount whatever POSX() is.
    skipButton = createSprite(this, kSkipPicture, kPoints.skip.x * POSX() + static_cast<float>(I5_Width),
                              kPoints.skip.y * POSY());
    setSkipTag(SkipTag::Arrival);
}

// Any tag other than Closing counts as Arrival, and so does a missing button.
Wrenly_ClassStoryView::SkipTag Wrenly_ClassStoryView::skipTag() const {
    return skipButton && skipButton->tag() == static_cast<int>(SkipTag::Closing) ? SkipTag::Closing
                                                                                 : SkipTag::Arrival;
}

void Wrenly_ClassStoryView::setSkipTag(SkipTag tag) {
    if (skipButton) skipButton->setTag(static_cast<int>(tag));
}

// ---- Scripts ------------------------------------------------------------------------------------

void Wrenly_ClassStoryView::Conversition() {
    if (const DialogueScript* script = DialogueScriptFor(level_)) runScript(script->steps, false);
}

void Wrenly_ClassStoryView::ConversitionAfterPause() {
    // Set before the shorter script starts, so that the next Skip opens the reward panel instead
    // of starting this script again.
    setSkipTag(SkipTag::Closing);
    if (const DialogueScript* script = DialogueScriptFor(level_)) runScript(script->afterSkip, true);
}

// Each wait counts from the step before it, not from the start: waits of 1, 2 and 0.5 fire their
// steps at 1, 3 and 3.5 seconds of unpaused time.
void Wrenly_ClassStoryView::runScript(std::span<const DialogueStep> steps, bool afterSkip) {
    std::vector<kiln::Action*> parts;
    parts.reserve(steps.size() * 2);
    for (const DialogueStep& step : steps) {
        // The callbacks keep this pointer until their step is due, so the step table must outlive
        // the sequence; a script built in a temporary would leave them dangling.
        const DialogueStep* current = &step;
        parts.push_back(kiln::Delay::create(step.wait));
        parts.push_back(
            kiln::Callback::create([this, current, afterSkip] { playStep(*current, afterSkip); }));
    }
    dialogueNode->runAction(kiln::Sequence::create(parts));
}

void Wrenly_ClassStoryView::playStep(const DialogueStep& step, bool afterSkip) {
    switch (step.kind) {
    case DialogueStepKind::Line:
        if (step.line) sayLine(*step.line);
        break;
    case DialogueStepKind::FirstClosingLine:
        // The midpoint or the tap hid the button by scaling it to 0. It comes back here with its
        // new meaning already set, so a tap during the closing lines ends the job.
        if (skipButton) {
            setSkipTag(SkipTag::Closing);
            skipButton->setScale(1.f);
        }
        if (step.line) sayLine(*step.line);
        break;
    case DialogueStepKind::Midpoint:
        // After Skip the button is already hidden by the tap.
        midpoint(!afterSkip);
        break;
    case DialogueStepKind::Walk:
        walk(afterSkip);
        break;
    // Such a step only spends its wait, which delays the steps behind it.
    case DialogueStepKind::Nothing:
        break;
    case DialogueStepKind::End:
        end();
        break;
    }
}

void Wrenly_ClassStoryView::sayLine(const DialogueLine& line) {
    const bool hero = line.who == DialogueSpeaker::Hero;
    if (hero) {
        Wrenly_Speak(line.voice);
        WrenlyPopup(line.first.text, line.first.seconds, line.first.dx, line.first.dy);
    } else {
        Customer_Speak(line.voice);
        CustomerPopup(line.first.text, line.first.seconds, line.first.dx, line.first.dy);
    }
    if (!line.hasSecond()) return;
    // The second text waits on the layer, not on the script's node: pausing or stopping the script
    // does not hold it back.
    const DialogueText* second = &line.second;
    // The delay equals the first text's display time, so the second takes over as the first runs
    // out: with 2.5 seconds for the first, it appears at 2.5. The line is held by pointer here
    // too.
    runAction(after(line.first.seconds, [this, second, hero] {
        if (hero)
            WrenlyPopup(second->text, second->seconds, second->dx, second->dy);
        else
            CustomerPopup(second->text, second->seconds, second->dx, second->dy);
    }));
}

void Wrenly_ClassStoryView::midpoint(bool hideSkip) {
    setAnimation(customerSkeleton, "Idle_EB", false);
    setAnimation(heroSkeleton, "Idle", false);
    setDialogue(Dialogue::Waiting);
    // Pausing from inside the node's own sequence keeps the remaining steps; after a resume the
    // next step's wait begins to count.
    dialogueNode->pause();
    if (hideSkip && skipButton) skipButton->setScale(0.f);
}

// The script's clock keeps running during the walk and stops only in walkArrived(). A step that
// follows with a wait shorter than the walk would therefore play while the customer is still
// moving.
void Wrenly_ClassStoryView::walk(bool afterSkip) {
    setDialogue(Dialogue::Walking);
    auto arrived = [this, afterSkip] { walkArrived(afterSkip); };
    if (customerSkeleton) {
        customerSkeleton->setAnimation(0, "Walk", false);
        customerSkeleton->addAnimation(0, "Walk_EB", false, 0.f);
        customerSkeleton->addAnimation(0, "Walk", false, 0.f);
        customerSkeleton->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(kCustomerWalkSeconds, design(kPoints.customerWalkTo)),
            kiln::ScaleTo::create(0.f, kCustomerTurnedScale * POSX(), kCustomerTurnedScale * POSY()),
            kiln::Callback::create(arrived)));
    } else {
        // Without a customer the arrival still comes after the same 3 seconds, so the script
        // pauses on time and the job can go on.
        kiln::Action* stand = after(kCustomerWalkSeconds, arrived);
        stand->setTag(kWalkTag);
        runAction(stand);
    }
    if (heroSkeleton) {
        heroSkeleton->setAnimation(0, "Idle", false);
        heroSkeleton->addAnimation(0, "Idle", false, 0.f);
        // The zero-second scale mirrors the hero just before he sets off. "Walk" loops because the
        // move decides when it ends, and the last step replaces it with "Idle".
        heroSkeleton->runAction(
            kiln::Sequence::create(kiln::Delay::create(kHeroWalkDelay),
                                   kiln::ScaleTo::create(0.f, -kHeroScale * POSX(), kHeroScale * POSY()),
                                   CCSetAnimation::create(heroSkeleton, "Walk", true),
                                   kiln::MoveTo::create(kHeroWalkSeconds, design(kPoints.heroWalkTo)),
                                   CCSetAnimation::create(heroSkeleton, "Idle", false)));
    }
}

void Wrenly_ClassStoryView::walkArrived(bool afterSkip) {
    // Not looped, so once it has played through, IdealAnimation() can continue from the Waiting
    // state set below.
    setAnimation(customerSkeleton, "Idle", false);
    setDialogue(Dialogue::Waiting);
    // The bubbles were placed for the starting positions and do not follow the people, so they are
    // moved once both stand still.
    if (wrenlyBubble && heroSkeleton)
        wrenlyBubble->setPosition(heroSkeleton->position() + kPoints.heroBubble);
    if (customerBubble && customerSkeleton)
        customerBubble->setPosition(customerSkeleton->position() + kPoints.customerBubbleTurned);
    dialogueNode->pause();
    if (!afterSkip && skipButton) skipButton->setScale(0.f);
}

void Wrenly_ClassStoryView::end() {
    setAnimation(customerSkeleton, "Idle_EB", false);
    setAnimation(heroSkeleton, "Idle", false);
    // Lets both people go on idling behind the reward panel.
    setDialogue(Dialogue::Waiting);
    DoneView();
}

// ---- Speaking -----------------------------------------------------------------------------------

void Wrenly_ClassStoryView::Wrenly_Speak(const char* voice) {
    setDialogue(Dialogue::HeroSpeaks);
    setAnimation(customerSkeleton, "Idle_EB", false);
    // One pass only: when it is over, LipsingAnimation() queues the next mouth movement for as
    // long as the hero is the speaker.
    setAnimation(heroSkeleton, "Lipsing", false);
    PlaySFX(voice ? voice : "");
}

void Wrenly_ClassStoryView::Customer_Speak(const char* voice) {
    setDialogue(Dialogue::CustomerSpeaks);
    setAnimation(heroSkeleton, "Idle", false);
    setAnimation(customerSkeleton, "Lipsing", false);
    PlaySFX(voice ? voice : "");
}

void Wrenly_ClassStoryView::WrenlyPopup(const char* text, float seconds, float dx, float dy) {
    // show() takes a std::string, which must not be built from a null pointer; a part without text
    // becomes an empty one.
    wrenlySpeech_.show(text ? text : "", seconds, dx, dy);
}

void Wrenly_ClassStoryView::CustomerPopup(const char* text, float seconds, float dx, float dy) {
    customerSpeech_.show(text ? text : "", seconds, dx, dy);
}

// Queues at most one name per person per call, and only after the current animation has played
// through. Before the first line and during the walk neither condition holds, so the walk
// animations are not followed by idle ones.
void Wrenly_ClassStoryView::IdealAnimation(kiln::SkeletonNode* skeleton) {
    (void)skeleton; // the layer's members say who idles
    // Both people draw from the one counter, the hero first.
    if ((dialogue() == Dialogue::CustomerSpeaks || dialogue() == Dialogue::Waiting) &&
        TrackPlayedThrough(heroSkeleton))
        QueueAnimation(heroSkeleton, NextInCycle(kHeroIdleCycle, dialogueIdleTurn));
    // A separate test, not an else: while waiting, both may draw in one call. From a counter of 5
    // the hero gets "Random3" and leaves 6; the customer then wraps to "Left" and leaves 1.
    if ((dialogue() == Dialogue::HeroSpeaks || dialogue() == Dialogue::Waiting) &&
        TrackPlayedThrough(customerSkeleton))
        QueueAnimation(customerSkeleton, NextInCycle(kCustomerIdleCycle, dialogueIdleTurn));
}

// Only the current speaker is served. The counter is not reset between lines, so a new line
// continues the cycle where the last speaker left it.
void Wrenly_ClassStoryView::LipsingAnimation(kiln::SkeletonNode* skeleton) {
    (void)skeleton;
    if (dialogue() == Dialogue::HeroSpeaks) {
        if (TrackPlayedThrough(heroSkeleton))
            QueueAnimation(heroSkeleton, NextInCycle(kHeroLipCycle, dialogueLipTurn));
    } else if (dialogue() == Dialogue::CustomerSpeaks && TrackPlayedThrough(customerSkeleton)) {
        // The customer's list is the shorter one: a counter of 4 left by the hero wraps to
        // "Lipsing" and becomes 1.
        QueueAnimation(customerSkeleton, NextInCycle(kCustomerLipCycle, dialogueLipTurn));
    }
}

// ---- Touches and the rest -----------------------------------------------------------------------

bool Wrenly_ClassStoryView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    // Taken in the layer's own space, where the button's box and the raised hand are measured, so
    // hits stay right when a hub moves the layer.
    touchPoint = toNodeSpace(touch->location());
    // A hidden Skip (scale 0) has an empty box and takes nothing.
    if (skipButton && skipButton->boundingBox().containsPoint(touchPoint)) {
        skip();
        return true;
    }
    // Reached only when Skip did not take the tap. highFive() clears the flag, so further taps
    // cannot count the job twice.
    if (highFiveArmed && HighFiveHit(touchPoint)) highFive();
    return true;
}

// Clears away everything the running script has started on the two people and its node before
// choosing what follows. The caller has checked skipButton, which is used here without a test.
void Wrenly_ClassStoryView::skip() {
    setAnimation(heroSkeleton, "Idle", true);
    wrenlySpeech_.hide();
    customerSpeech_.hide();
    skipButton->setScale(0.f);
    // Drops the steps still to come; otherwise the long script would go on beside the shorter one
    // on the same node.
    dialogueNode->stopAllActions();
    // A walk under way is stopped with its arrival: otherwise it would pause the script again after
    // the shorter script's own walk has arrived and the hub has let it go on.
    if (heroSkeleton) heroSkeleton->stopAllActions();
    if (customerSkeleton) customerSkeleton->stopAllActions();
    stopAllActionsByTag(kWalkTag);
    // Ends the voice of the skipped line, and comes before TapSound() so that it cannot cut the
    // tap's own sound short.
    kiln::audio().stopAllEffects();
    TapSound();
    if (skipTag() == SkipTag::Closing)
        DoneView();
    else
        ConversitionAfterPause();
}

void Wrenly_ClassStoryView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    if (dragNode) dragNode->setPosition(touchPoint);
}

void Wrenly_ClassStoryView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    // The point is logged in the dragged node's parent space, or in the layer's when there is no
    // such node or parent.
    kiln::Node* space = dragNode && dragNode->parent() ? dragNode->parent() : this;
    touchPoint = space->toNodeSpace(touch->location());
    kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", touchPoint.x, touchPoint.y);
}

void Wrenly_ClassStoryView::update(float dt) {
    (void)dt;
}

void Wrenly_ClassStoryView::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) {
    (void)code; // the back key does nothing here
    (void)event;
}

void Wrenly_ClassStoryView::Start_Vocal(float dt) {
    (void)dt;
    PlaySFX("");
}

// skip() calls TapSound(), not this method, so a change here leaves the sound of Skip as it is.
void Wrenly_ClassStoryView::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}

void Wrenly_ClassStoryView::Entry_Sound() {
    PlaySFX("");
}
