#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"

#include "jobs/fan/Wrenly_Phase4_PlugView.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

#include <iterator>
#include <string>
#include <vector>

namespace {

// The room, in design units.
constexpr kiln::Vec2 kSmokeAt{532, 669};
constexpr kiln::Vec2 kFanAt{530, 678};
constexpr kiln::Vec2 kHandAt{88, 267};
constexpr kiln::Rect kSocket{48, 214, 65, 65};
constexpr float kSmokeScale = 0.5f;
constexpr kiln::ParticleColor kSmokeColour{1.f, 1.f, 1.f, 0.1f};
constexpr const char* kSpinFrames[] = {"Ph4_FanMain_Fan_2.png", "Ph4_FanMain_Fan_3.png",
                                       "Ph4_FanMain_Fan_4.png"};
constexpr int kSparkleZ = 10000000;
// The hint hand and its z; the dialogue layer goes in before it, at the same z.
constexpr int kRoomZ = 0;

} // namespace

kiln::Rect Wrenly_Phase4_FanMainView::socketRect() {
    return {kSocket.minX() * POSX() - I5_Width, kSocket.minY() * POSY(), kSocket.size.width,
            kSocket.size.height};
}

kiln::Vec2 Wrenly_Phase4_FanMainView::handPoint() {
    return {kHandAt.x * POSX() - I5_Width, kHandAt.y * POSY()};
}

Wrenly_Phase4_FanMainView::View Wrenly_Phase4_FanMainView::view() const {
    return {socketTapped_, fanStarted_, hintHand->isVisible(), smoke && smoke->isVisible(),
            hintHand,      fanSprite,   dialogueLayer};
}

kiln::Scene* Wrenly_Phase4_FanMainView::createScene() {
    return makeScene<Wrenly_Phase4_FanMainView>(kClassName);
}

bool Wrenly_Phase4_FanMainView::init() {
    wantsUpdate_ = true;
    if (!JobScene::init()) return false;
    narrowLayout(bgSprite, 1.3f);
    return true;
}

void Wrenly_Phase4_FanMainView::createPlayArea() {
    bgSprite = background("Ph4_FanMain_BG.png");

    smoke = kiln::ParticleSystem::create("fanSmok.plist");
    if (smoke) {
        smoke->setPosition(designPoint(kSmokeAt));
        smoke->setPositionType(kiln::ParticlePositionType::Grouped);
        smoke->setScale(kSmokeScale);
        smoke->setStartColor(kSmokeColour);
        smoke->setEndColor(kSmokeColour);
        addChild(smoke, kRoomZ);
    } else {
        kiln::log("Wrenly_Phase4_FanMainView: the smoke \"fanSmok.plist\" could not be built");
    }

    fanSprite = sprite(this, "Ph4_FanMain_Fan_1.png", kFanAt, kRoomZ);

    // Added after the fan, so the characters stand in front of the room.
    dialogueLayer = kiln::makeAuto<Wrenly_ClassStoryView>();
    if (dialogueLayer)
        addChild(dialogueLayer, kRoomZ);
    else
        kiln::log("Wrenly_Phase4_FanMainView: the dialogue layer could not be built; this job cannot end");

    hintHand = createHintHand(this, {0, 0}, kRoomZ);
    hintHand->setPosition(handPoint());
    hintHand->setVisible(false);
    hintHand->runAction(pulse());

    createPauseButton();
    createSparkleLayer(kSparkleZ);
}

void Wrenly_Phase4_FanMainView::Start_Vocal(float) {
    // The hub's first line comes when the arrival lines are done.
}

void Wrenly_Phase4_FanMainView::update(float) {
    // Without a dialogue layer there are no arrival lines to wait for.
    if (dialogueLayer && dialogueLayer->dialogueState != 3) return;
    unscheduleUpdate();
    hintHand->runAction(kiln::Sequence::create(kiln::Show::create()));
    prompt(kPrompt);
}

bool Wrenly_Phase4_FanMainView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (handlePauseButton()) return true;
    if (hintHand->isVisible() && socketRect().intersectsCircle(touchPoint, kSocketTapRadius)) tapSocket();
    return true;
}

void Wrenly_Phase4_FanMainView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
}

void Wrenly_Phase4_FanMainView::tapSocket() {
    socketTapped_ = true;
    AppreciationVocal();
    TapSound();
    hintHand->setVisible(false); // the socket cannot be tapped again
    sparkleAt(touchPoint);
    // The follow-up's 1.5 s are queued with the push: the hub is covered after the 1 s fade, so the
    // fan starts 0.5 s after the chain has come back.
    runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f),
        kiln::Callback::create([] { pushStep(Wrenly_Phase4_PlugView::createScene(), true); }),
        kiln::Delay::create(1.5f), kiln::Callback::create([this] { startFan(); })));
}

void Wrenly_Phase4_FanMainView::startFan() {
    if (smoke) smoke->setVisible(false);
    std::vector<std::string> frames(std::begin(kSpinFrames), std::end(kSpinFrames));
    if (kiln::Animation* spin = kiln::Animation::create(std::move(frames), kFanFrameDelay))
        fanSprite->runAction(kiln::RepeatForever::create(kiln::Animate::create(spin)));
    // No id is kept: the loop plays under the closing lines until the next stop of all effects.
    kiln::audio().playEffect(kFanLoop, true, 1.f, 0.f, 1.f);
    fanStarted_ = true;
}
