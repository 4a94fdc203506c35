/*
 * Drives the tool-box puzzle without a step counter: the lid's tag, the hint hand's visibility,
 * currentTool, draggedTool and leaving_ together decide what a touch may do. init builds the
 * sprites first, then a timed voice leads to showHint, which unlocks the lid. openLid makes the
 * first call to randomNumGenerate and each dropTool makes the next, until no tool is free and that
 * same method starts the closing. The finished box and Skip both end in goToDrive, where leaving_
 * lets only the first one through.
 */
#include "story/Wrenly_Phase8_BoxView.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "story/CarMoveView.hpp"
#include "story/SpeakingCharacters.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/PausePopupHost.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/random.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

#include <cstdio>
#include <exception>
#include <string>

int Wrenly_Phase8_BoxView::boxIdleCounter = 0;

namespace {

constexpr const char* kIdleKey = "IDEAL";
constexpr const char* kHeroIdleCycle[] = {"Idle_EB", "Idle",    "Left",  "Random1",
                                          "Random2", "Random3", "Right", "Think"};

// A picture that fails to load is logged and replaced by an empty sprite, so callers store and use
// the result without a null check.
kiln::Sprite* picture(kiln::Node* parent, const std::string& file, kiln::Vec2 at, int z) {
    kiln::Sprite* sprite = kiln::Sprite::create(file);
    if (!sprite) {
        kiln::log("Wrenly_Phase8_BoxView: picture \"%s\" could not be loaded", file.c_str());
        sprite = kiln::Sprite::create();
    }
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

kiln::Vec2 design(kiln::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// The tray hand's place out of sight to the right.
kiln::Vec2 trayHandAway() {
    // The 500 is added after scaling, so it is not in design units: x is 849 * POSX() + 500. The
    // tools wait the same 500 to the right of the tray, which lets hand and tool slide in side by
    // side.
    return {Wrenly_Phase8_BoxView::kPoints.trayHand.x * POSX() + 500,
            Wrenly_Phase8_BoxView::kPoints.trayHand.y * POSY()};
}

} // namespace

kiln::Scene* Wrenly_Phase8_BoxView::createScene() {
    return sceneHolding<Wrenly_Phase8_BoxView>(kClassName);
}

Wrenly_Phase8_BoxView::~Wrenly_Phase8_BoxView() = default;

bool Wrenly_Phase8_BoxView::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    // -1 keeps the tool branch of onTouchesBegan shut until randomNumGenerate offers the first
    // tool.
    currentTool = -1;
    createPlayArea();
    scheduleOnce(&Wrenly_Phase8_BoxView::Start_Vocal, 1.f);

    keyListener = listenForBackKey(this, &Wrenly_Phase8_BoxView::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this);
    // A touch the system cancels ends a drag as a lifted finger does: the tool slides back to the
    // tray and the menu button, hidden while a tool is dragged, comes back.
    if (touchListener)
        touchListener->onCancelled = [this](kiln::Touch* t, kiln::TouchEvent* e) { onTouchesEnded(t, e); };
    keepCarryToItsFinger();
    kiln::input().setEnabled(true);
    return true;
}

void Wrenly_Phase8_BoxView::createPlayArea() {
    kiln::Size window = kiln::director().windowSize();
    // The whole layer sits 15 lower. Touches go through toNodeSpace before any hit test, so they
    // still match the children's positions.
    setPosition(0, -15);

    boxBackground = picture(this, "Ph8_Box_BG.png", {window.width / 2, window.height / 2}, 0);
    boxBackground->setScale(POSX(), POSY());
    lidSprite = picture(this, "Ph8_Box_UpperPart_1.png", design(kPoints.lid), 0);
    // The state lives in the lid sprite's tag, so the sprite has to exist before this call.
    setLid(Lid::Closed);

    // A failed skeleton costs only the hero: the pointer stays null and the puzzle is built
    // without him.
    try {
        heroSkeleton = kiln::SkeletonNode::create("Wrenly.json", "Wrenly.atlas", 1.f);
    } catch (const std::exception& failure) {
        kiln::log("Wrenly_Phase8_BoxView: the hero could not be built (%s); the box goes on without him",
                  failure.what());
        heroSkeleton = nullptr;
    }
    if (heroSkeleton) {
        heroSkeleton->setPosition(150 * POSX(), -400 * POSY() + 100);
        heroSkeleton->setScale(0.8f * POSX(), 0.8f * POSY());
        if (isIphone5) heroSkeleton->setScaleX(0.7f * POSX());
        addChild(heroSkeleton, 0);
        heroSkeleton->addAnimation(0, "Idle", false);
        // The hero speaks while he asks for help.
        heroSkeleton->runAction(
            kiln::Sequence::create(CCSetAnimation::create(heroSkeleton, "Lipsing1", false),
                                   CCAddAnimation::create(heroSkeleton, "Lipsing2", false),
                                   CCAddAnimation::create(heroSkeleton, "Lipsing1", false),
                                   CCAddAnimation::create(heroSkeleton, "Lipsing2", false),
                                   CCSetAnimation::create(heroSkeleton, "Lipsing1", false),
                                   CCAddAnimation::create(heroSkeleton, "Lipsing2", false)));
    }

    char file[64];
    // The sprite arrays have ten slots but only the first kTools (6) are filled. The rest stay
    // null, so loops over them must stop at kTools.
    for (int i = 0; i < kTools; ++i) {
        std::snprintf(file, sizeof file, "Ph8_Box_BlackImg_%d.png", i);
        silhouetteSprites[i] = picture(this, file, design(kPoints.outlines[i]), 0);
        silhouetteSprites[i]->setVisible(false);
    }
    // Starts 50 above the place trayHandAway gives. The first offer's opening move only takes up
    // that difference, out of sight, and still lasts the 0.4 s the tool waits for.
    trayHand = picture(this, "Ph8_Box_hand.png",
                       {kPoints.trayHand.x * POSX() + 500, kPoints.trayHand.y * POSY() + 50}, 0);
    for (int i = 0; i < kTools; ++i) {
        std::snprintf(file, sizeof file, "Ph8_Box_NormalImg_%d.png", i);
        toolSprites[i] = picture(this, file, {kPoints.tray.x * POSX() + 500, kPoints.tray.y * POSY()}, 0);
        toolSprites[i]->setScale(0.f);
    }

    // Its visibility is also a gate: onTouchesBegan opens the lid only while this hand is showing.
    hintHand = picture(this, "Common_Indication_Hand.png", design(kPoints.hint), 1000000);
    hintHand->setRotation(-110.f);
    hintHand->setAnchor({0.f, 1.f});
    hintHand->setVisible(false);
    hintHand->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::ScaleTo::create(0.5f, 0.9f), kiln::ScaleTo::create(0.5f, 1.f))));

    menuButton = picture(this, "UI_Menu.png", {60, window.height - 60}, 100);
    if (isIphone5) menuButton->setScaleX(0.8f);
    // Kept because a drag scales the button to 0, and restoreMenu must bring back this width,
    // which differs when isIphone5 is set.
    menuScaleX_ = menuButton->scaleX();

    skipButton = createSprite(this, "UI_Skip.png", kPoints.skip.x * POSX(), kPoints.skip.y * POSY());

    // Only the run's first tool box, whatever its level, keeps Skip away.
    const bool inRange = whichLevel >= 0 && whichLevel < 10;
    if (!inRange) kiln::log("Wrenly_Phase8_BoxView: level %d is out of range", whichLevel);
    // A false flag means that no box has been opened yet in this run. Every flag is then set, not
    // just this level's: if the first box is on level 3, a later one on level 0 already offers
    // Skip. A level out of range leaves the flags alone and Skip in view.
    if (inRange && !isFirstTimeBoxOpn[whichLevel]) {
        // Scaled to nothing rather than hidden, because the touch test looks at Skip's bounding
        // box and not at its visibility.
        skipButton->setScale(0.f);
        for (bool& opened : isFirstTimeBoxOpn)
            opened = true;
    }
}

void Wrenly_Phase8_BoxView::Start_Vocal(float dt) {
    (void)dt;
    // Counted from the start of the voice, which itself waits 1 s after init, so the lid answers
    // taps from about 6.18 s on.
    boxBackground->runAction(after(5.18f, [this] { showHint(); }));
    PlaySFX("I need to arrange my tool box before leaving can you help me.mp3");
}

// Ends the speaking animation, then starts the idle cycle; clearing the track first drops whatever
// speech was still queued on it.
void Wrenly_Phase8_BoxView::showHint() {
    hintHand->setVisible(true);
    if (heroSkeleton) {
        heroSkeleton->clearTrack(0);
        heroSkeleton->setAnimation(0, "Idle", false);
    }
    schedule(kIdleKey, [this](float) { IdealAnimation(heroSkeleton); });
}

// Queues the next animation only once the current one has played through. The argument is ignored
// in favour of heroSkeleton.
void Wrenly_Phase8_BoxView::IdealAnimation(kiln::SkeletonNode* skeleton) {
    (void)skeleton;
    if (TrackPlayedThrough(heroSkeleton))
        QueueAnimation(heroSkeleton, NextInCycle(kHeroIdleCycle, boxIdleCounter));
}

// The effects are stopped before the new line is played; the other way round would silence that
// line too. Hiding the hint and setting the tag both keep the lid from being opened a second time.
void Wrenly_Phase8_BoxView::openLid() {
    kiln::audio().stopAllEffects();
    PlaySFX("Lets arrange the tool box.mp3");
    TapSound();
    CoverOpenTapSound();
    createParticle(false, touchPoint);
    hintHand->setVisible(false);
    setLid(Lid::Opened);
    lidSprite->setVisible(false);
    for (int i = 0; i < kTools; ++i)
        silhouetteSprites[i]->setVisible(true);
    randomNumGenerate();
}

// Draws once and, if that tool has already been offered, takes the lowest free one instead of
// drawing again. With 0, 2 and 5 used, a draw of 2 gives 1. When none is free, pick stays -1 and
// the closing starts, which happens on the seventh call: one from openLid and six from dropTool.
void Wrenly_Phase8_BoxView::randomNumGenerate() {
    int pick = static_cast<int>(kiln::random32() % kTools);
    if (placedTools[pick]) {
        pick = -1;
        for (int i = 0; i < kTools && pick < 0; ++i)
            if (!placedTools[i]) pick = i;
    }
    if (pick >= 0) {
        // Set when the tool is offered, not when it is placed; inBox_ records the placing.
        placedTools[pick] = true;
        currentTool = pick;
        trayHand->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, trayHandAway()),
                                                   kiln::MoveTo::create(0.4f, design(kPoints.trayHand))));
        kiln::Sprite* tool = toolSprites[pick];
        // The 0.4 s delay matches the hand's way out, so the tool appears at full size off to the
        // right and slides in with the returning hand. It cannot be picked until this sequence
        // ends, 0.8 s after the offer.
        tool->runAction(kiln::Sequence::create(kiln::Delay::create(0.4f), kiln::ScaleTo::create(0.f, 1.f),
                                               kiln::MoveTo::create(0.4f, design(kPoints.tray))));
        return;
    }
    // All six are in: the hand leaves, the lid closes, the box is done.
    trayHand->runAction(kiln::MoveTo::create(0.4f, trayHandAway()));
    // The 0.5 s covers the last tool's flight and settling (0.3 + 0.2 s, see dropTool). The lid
    // closes then, finish follows at 0.8 s and the drive at about 1.8 s.
    lidSprite->runAction(
        kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::Callback::create([this] { closeLid(); }),
                               kiln::Delay::create(0.3f), kiln::Callback::create([this] { finish(); })));
}

// Picked tools stay at z 2, above the lid's 0, so they are shrunk away before the lid shows again.
// The tag remains Opened, which keeps a tap on the closed lid from restarting the puzzle.
void Wrenly_Phase8_BoxView::closeLid() {
    for (int i = 0; i < kTools; ++i) {
        silhouetteSprites[i]->setScale(0.f);
        toolSprites[i]->setScale(0.f);
    }
    CoverCloseTapSound();
    lidSprite->setVisible(true);
    lidSprite->setPicture("Ph8_Box_UpperPart_1.png");
    lidSprite->setPosition(design(kPoints.lid));
}

// Touches are shut off first, so Skip cannot be pressed during the second left for the burst.
void Wrenly_Phase8_BoxView::finish() {
    DisableTouch();
    kiln::Size window = kiln::director().windowSize();
    createParticle(true, {window.width / 2, window.height / 2});
    scheduleOnce(&Wrenly_Phase8_BoxView::RedirectScene, 1.f);
}

void Wrenly_Phase8_BoxView::createParticle(bool complete, kiln::Vec2 point) {
    auto* particles = kiln::makeAuto<ParticleSetup>();
    if (!particles) return;
    addChild(particles, kParticleZ);
    particles->ResetParticle(complete, point, 0.f);
}

void Wrenly_Phase8_BoxView::RedirectScene(float dt) {
    (void)dt;
    goToDrive();
}

void Wrenly_Phase8_BoxView::goToDrive() {
    // Skip and the finished box both lead here; whichever comes first is the one switch.
    if (leaving_) return;
    leaving_ = true;
    kiln::Scene* drive = CarMoveView::createScene();
    if (!drive) {
        kiln::log("Wrenly_Phase8_BoxView: the drive could not be built");
        return;
    }
    replaceBehind<TransitionRoundFade>(1.f, drive);
}

void Wrenly_Phase8_BoxView::update(float dt) {
    (void)dt;
}

void Wrenly_Phase8_BoxView::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}
void Wrenly_Phase8_BoxView::Entry_Sound() {
    PlaySFX("");
}

void Wrenly_Phase8_BoxView::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) {
    (void)code; // the back key is ignored here
    (void)event;
}

Wrenly_Phase8_BoxView::Lid Wrenly_Phase8_BoxView::lid() const {
    return static_cast<Lid>(lidSprite->tag());
}

void Wrenly_Phase8_BoxView::setLid(Lid state) {
    lidSprite->setTag(static_cast<int>(state));
}

void Wrenly_Phase8_BoxView::openPopup() {
    if (kiln::Node* popup = showPausePopup(this, kPopupZ)) popup->setScaleX(0.8f);
}

void Wrenly_Phase8_BoxView::restoreMenu() {
    menuButton->setScale(menuScaleX_, 1.f);
}

// The first match wins, in the order menu, Skip, lid, tool: a button lying over a tool takes the
// touch.
bool Wrenly_Phase8_BoxView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());

    if (menuButton->boundingBox().containsPoint(touchPoint)) {
        pressPauseButton(menuButton, [this] { openPopup(); });
    } else if (skipButton->boundingBox().containsPoint(touchPoint)) {
        if (leaving_) return true;
        DisableTouch();
        DisableKeyBack();
        kiln::audio().stopAllEffects();
        TapSound();
        // Cancels the layer's scheduled calls, among them the idle cycle and a voice that has not
        // started yet. The delayed switch is set up after this, so it is not cleared with them.
        unscheduleAll();
        runAction(after(0.5f, [this] { goToDrive(); }));
    } else if (hintHand->isVisible() && lid() == Lid::Closed &&
               lidSprite->boundingBox().containsPoint(touchPoint)) {
        openLid();
    } else if (currentTool >= 0 && currentTool < kTools) {
        kiln::Sprite* tool = toolSprites[currentTool];
        // A tool with a running action is still sliding in or back to the tray; picking it then
        // would let that move pull against the finger.
        if (tool->boundingBox().containsPoint(touchPoint) && tool->runningActionCount() == 0) {
            PickSound();
            draggedTool = currentTool;
            tool->setLocalZ(2);
        }
    }
    return true;
}

void Wrenly_Phase8_BoxView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    if (draggedTool < 0) return;
    menuButton->setScale(0.f);
    kiln::Sprite* tool = toolSprites[draggedTool];
    // The tool rides above the touch point, and it is the tool's box, not the finger, that is
    // tested against the outline.
    tool->setPosition(touchPoint.x, touchPoint.y + 0.3f * I5_Width);
    // Any overlap with the tool's own outline places it at once, without waiting for the finger to
    // lift. Other outlines have no effect.
    if (tool->boundingBox().intersectsRect(silhouetteSprites[draggedTool]->boundingBox())) dropTool();
}

// Clearing draggedTool first makes the rest of this touch harmless: further moves are ignored and
// onTouchesEnded does not send the tool back to the tray. The index is copied because the steps
// below still need it.
void Wrenly_Phase8_BoxView::dropTool() {
    const int placed = draggedTool;
    draggedTool = -1;
    inBox_[placed] = true;
    restoreMenu();
    kiln::Vec2 target = silhouetteSprites[placed]->position();
    AppreciationVocal();
    createParticle(false, target);
    PutSound();
    // The closing 0.2 s delay keeps the tool busy for 0.7 s in all. After the sixth drop
    // currentTool still names this tool, and by then closeLid, at 0.5 s, has shrunk it away.
    toolSprites[placed]->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::ScaleTo::create(0.3f, 1.1f), kiln::MoveTo::create(0.3f, target)),
        kiln::ScaleTo::create(0.2f, 1.f), kiln::Delay::create(0.2f)));
    // The next offer starts while this tool is still flying to its outline.
    randomNumGenerate();
}

void Wrenly_Phase8_BoxView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", touchPoint.x, touchPoint.y);
    // Nothing is held after a plain tap or once dropTool has run. Otherwise the tool missed its
    // outline and slides back; currentTool is unchanged, so it can be picked again after 0.4 s.
    if (draggedTool < 0) return;
    kiln::Sprite* tool = toolSprites[draggedTool];
    draggedTool = -1;
    restoreMenu();
    tool->runAction(kiln::MoveTo::create(0.4f, design(kPoints.tray)));
}
