/*
 * Runs the cleaning as a small state machine driven by touches and action callbacks. A new touch
 * is matched against stage; opening the cover brings the tray up, and each move with the blower in
 * hand goes through blow(), which fades the patches under the blower's tip. Two sprites share the
 * blower's part: trayBlower's opacity is the state the touch handlers read, while handBlower is
 * the picture that follows the finger and flies home. Clearing the last patch moves stage on to
 * closing the cover, which locks input and pops the scene.
 */
#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"

#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr float kLowered = 20.f; // the whole unit stands 20 window units lower
// Order matters: entry i places the picture numbered i + 1, and kPraisedPatch counts in the same
// order.
constexpr std::array<kiln::Vec2, Wrenly_Phase6_ACCleaning::kDustPatches> kDustAt{{
    {128.79f, 516.15f},
    {274.55f, 515.15f},
    {428.3f, 512.16f},
    {578.05f, 513.16f},
    {727.8f, 511.16f},
    {835.63f, 504.17f},
}};
constexpr kiln::Vec2 kCoverAt{512.6f, 585.67f};
// In the tray's own space, as the blower there is a child of toolTray; trayBlowerPosition()
// converts it for the layer.
constexpr kiln::Vec2 kTrayBlowerAt{442.12f, 83.86f};
constexpr kiln::Vec2 kSuctionAt{-1.f, 339.44f};
constexpr kiln::Vec2 kDustCloudAt{-29.95f, 319.47f};

constexpr const char* kCoverClosed = "p6_ACCleaning_Door_1.png";
constexpr const char* kCoverOpen = "p6_ACCleaning_Door_2.png";

// Opacity taken per touch move, not per second, so a resting finger clears nothing. A patch
// starting at 255 still shows at 40 after 43 moves (255 - 215); the 44th would leave 35, below
// kGoneBelow, so it goes to 0.
constexpr int kBlowBite = 5;
constexpr int kGoneBelow = 40;
constexpr std::size_t kPraisedPatch = 2; // clearing the third patch earns a praise line

// The 20 is taken off after designPoint(), so it stays in window units and is not converted with
// the design point.
kiln::Vec2 lowered(kiln::Vec2 design) {
    return designPoint(design) - kiln::Vec2{0.f, kLowered};
}

} // namespace

kiln::Scene* Wrenly_Phase6_ACCleaning::createScene() {
    return makeScene<Wrenly_Phase6_ACCleaning>(kClassName);
}

Wrenly_Phase6_ACCleaning::~Wrenly_Phase6_ACCleaning() = default; // the list lets go of the patches

bool Wrenly_Phase6_ACCleaning::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p6_ACCleaning_BG.png", {window.width / 2, window.height / 2 - kLowered});
    dust.reserve(kDustPatches);
    for (int i = 0; i < kDustPatches; ++i)
        dust.emplace_back(spriteAt(this, "p6_ACCleaning_Dust_" + std::to_string(i + 1) + ".png",
                                   lowered(kDustAt[static_cast<std::size_t>(i)])));
    frontCover = spriteAt(this, kCoverClosed, lowered(kCoverAt));
    // Waits 200 below the window's lower edge. With its anchor at the middle of its bottom side,
    // the slide to y 0 in openCover() stands it exactly on that edge.
    toolTray = spriteAt(this, "CommonPanel.png", {window.width / 2, -200.f});
    toolTray->setAnchor({0.5f, 0.f});
    trayBlower = sprite(toolTray, "p6_ACCleaning_PanelTool.png", kTrayBlowerAt);
    // A child of the layer, not of the tray, so it can follow the finger anywhere; it waits at
    // kParked while the tray shows its own blower.
    handBlower = spriteAt(this, "p6_ACCleaning_MoveTool.png", kParked, 5);

    // Both particle systems run from the start: they show only while the blower is on screen.
    suction = kiln::ParticleSystem::create("VacumParticle.plist");
    // A system that could not be built is skipped here and logged below; the cleaning works
    // without it, because nothing after init touches either one. As children of handBlower they
    // move with it.
    if (suction) {
        suction->setPosition(designPoint(kSuctionAt));
        suction->setRotation(-40.f);
        suction->setPositionType(kiln::ParticlePositionType::Grouped);
        handBlower->addChild(suction, -1);
    }
    dustCloud = kiln::ParticleSystem::create("groomDustParticle.plist");
    if (dustCloud) {
        dustCloud->setPosition(designPoint(kDustCloudAt));
        dustCloud->setPositionType(kiln::ParticlePositionType::Grouped);
        handBlower->addChild(dustCloud, -1);
    }
    if (!suction || !dustCloud)
        kiln::log("front-cover cleaning: a blower particle system could not be built");

    createMenuButton(100, 80.f);
    createHintHand();
    letGoOnCancel();
    stage = Stage::OpenCover;
    return true;
}

void Wrenly_Phase6_ACCleaning::update(float) {}

void Wrenly_Phase6_ACCleaning::Start_Vocal(float) {
    setIndication(1);
    PlayVocal(this, "Open the front cover.mp3", 0.f);
}

// Goes through world space because the two blowers have different parents. The answer holds for
// where the tray stands at the call, so ask again once the tray has moved.
kiln::Vec2 Wrenly_Phase6_ACCleaning::trayBlowerPosition() const {
    return toNodeSpace(toolTray->toWorldSpace(trayBlower->position()));
}

// For example, a 200 by 100 picture standing at (500, 300) has its tip at (500 - 100 - 10, 300 +
// 50 - 10) = (390, 340).
kiln::Vec2 Wrenly_Phase6_ACCleaning::blowerTip() const {
    const kiln::Vec2 at = handBlower->position();
    const kiln::Size s = handBlower->contentSize();
    return {at.x - s.width / 2 - 10.f, at.y + s.height / 2 - 10.f};
}

// The old hint is hidden first, so a number other than 1 to 3 simply leaves no hand on screen.
void Wrenly_Phase6_ACCleaning::setIndication(int n) {
    hideHand();
    if (n == 1) {
        glideHandBy(designPoint(kPoints.openHintAt), kPoints.openHintBy);
    } else if (n == 2) {
        // The hand points at the first patch still showing; the front patch is only the fallback
        // for when none is left.
        kiln::Vec2 target = dust.front()->position();
        for (auto& d : dust)
            if (d->opacity() != 0) {
                target = d->position();
                break;
            }
        glideHand(trayBlowerPosition(), target);
    } else if (n == 3) {
        glideHandBy(designPoint(kPoints.closeHintAt), kPoints.closeHintBy);
    }
}

// trayBlower is null until init() has built it, and until then nothing counts as held.
bool Wrenly_Phase6_ACCleaning::holdsPart() const {
    return trayBlower && trayBlower->opacity() == kInHand;
}

bool Wrenly_Phase6_ACCleaning::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) {
        // A finger holding the blower and lifted while the press and the popup hold input is
        // never heard: the blower goes back to its tray now rather than blowing on in the air.
        letGoBlower();
        return true;
    }
    const bool onCover = touchIn(frontCover);
    if (stage == Stage::OpenCover && onCover) {
        // The blower's bounding box is in the tray's space, so the touch is converted to that
        // space before the test.
        openCover();
    } else if (stage == Stage::Blow && trayBlower->opacity() == kOnTray &&
               trayBlower->boundingBox().containsPoint(toolTray->toNodeSpace(touch->location()))) {
        takeBlower();
    } else if (stage == Stage::CloseCover && onCover) {
        closeCover();
    }
    return true;
}

// stage changes at the tap rather than when the picture swaps, so a second tap cannot open the
// cover again. The hint comes at 0.5 s, after the tray's 0.4 s rise, so the hand starts from the
// blower's final place.
void Wrenly_Phase6_ACCleaning::openCover() {
    TapSound();
    hideHand();
    stage = Stage::Blow;
    setParticle(frontCover->position(), 0.5f, false);
    frontCover->runAction(after(0.5f, [this] {
        frontCover->setPicture(kCoverOpen);
        setIndication(2);
        PlaySFX("Ac lid open.mp3");
    }));
    PlayVocal(this, "Dust it well with the blower.mp3", 0.f);
    const kiln::Size window = kiln::director().windowSize();
    toolTray->runAction(kiln::MoveTo::create(0.4f, {window.width / 2, 0.f}));
}

void Wrenly_Phase6_ACCleaning::takeBlower() {
    TapSound();
    // The sound loops until stopEffect() gets this id, from blow() after the last patch or from
    // letGoBlower() before it.
    blowerSoundId = kiln::audio().playEffect("blower.mp3", true);
    hideHand();
    trayBlower->setOpacity(kInHand);
    // The blower can be taken only at kOnTray, which the last step of the flight back sets, so no
    // flight is still pulling at handBlower here.
    handBlower->setPosition(touchPoint + kPoints.blowerGrip);
}

void Wrenly_Phase6_ACCleaning::closeCover() {
    TapSound();
    hideHand();
    stage = Stage::Leaving;
    lockInput(); // for good
    setParticle(frontCover->position(), 0.5f, false);
    // The closed picture shows 0.5 s after the tap and the scene pops 1 s later, 1.5 s after the
    // tap in all.
    frontCover->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::Callback::create([this] {
                                                     frontCover->setPicture(kCoverClosed);
                                                     AppreciationVocal();
                                                     PlaySFX("Ac lid close.mp3");
                                                 }),
                                                 kiln::Delay::create(1.f),
                                                 kiln::Callback::create([] { kiln::director().pop(); })));
}

void Wrenly_Phase6_ACCleaning::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesMoved(touch, event);
    if (trayBlower->opacity() == kInHand) blow();
}

// Runs once per touch move. Patches that overlap under the tip fade together, as the loop does not
// stop at the first hit.
void Wrenly_Phase6_ACCleaning::blow() {
    menuButton->setVisible(false);
    handBlower->setPosition(touchPoint + kPoints.blowerGrip);
    const kiln::Vec2 tip = blowerTip();
    bool cleared = false;
    for (std::size_t i = 0; i < dust.size(); ++i) {
        kiln::Sprite* d = dust[i].get();
        if (d->opacity() == 0 || !d->boundingBox().containsPoint(tip)) continue;
        int left = d->opacity() - kBlowBite;
        if (left >= kGoneBelow) {
            d->setOpacity(static_cast<std::uint8_t>(left));
            continue;
        }
        d->setOpacity(0);
        cleared = true;
        setParticle(d->position(), 0.f, false);
        if (i == kPraisedPatch) AppreciationVocal();
    }
    // The last patch can only go on a move that cleared something, so the search through the
    // patches is skipped on the others.
    if (!cleared || std::any_of(dust.begin(), dust.end(), [](auto& d) { return d->opacity() > 0; })) return;
    menuButton->setVisible(true);
    kiln::audio().stopEffect(blowerSoundId);
    stage = Stage::CloseCover;
    sendBlowerBack(true);
}

// The blower flies back onto the tray; after the last patch the tray leaves with it.
void Wrenly_Phase6_ACCleaning::sendBlowerBack(bool done) {
    // This value is neither kOnTray nor kInHand, so during the flight the blower can be neither
    // taken nor let go a second time.
    trayBlower->setOpacity(kFlyingBack);
    // The target is fixed when the flight starts, which is why the tray leaves only in the
    // callback, once the blower has landed.
    handBlower->runAction(
        kiln::Sequence::create(kiln::MoveTo::create(0.4f, trayBlowerPosition()), kiln::Place::create(kParked),
                               kiln::Callback::create([this, done] {
                                   if (done) {
                                       PlayVocal(this, "Close the front cover.mp3", 0.f);
                                       // Not equal to kOnTray, though it looks the same, so the
                                       // blower leaves with the tray in plain sight but cannot be
                                       // taken.
                                       trayBlower->setOpacity(kUsedUp);
                                       toolTray->runAction(kiln::MoveBy::create(1.f, {0.f, -500.f}));
                                       setIndication(3);
                                   } else {
                                       trayBlower->setOpacity(kOnTray);
                                       setIndication(2);
                                   }
                               })));
}

// Also called with nothing in hand, and then it only brings the menu button back. The finger's
// lift after the last patch ends that way: the blower is already flying, so neither the sound nor
// the flight is handled twice.
void Wrenly_Phase6_ACCleaning::letGoBlower() {
    menuButton->setVisible(true);
    if (trayBlower->opacity() != kInHand) return;
    kiln::audio().stopEffect(blowerSoundId);
    sendBlowerBack(false);
}

void Wrenly_Phase6_ACCleaning::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    letGoBlower();
    TagStepScene::onTouchesEnded(touch, event);
}
