/*
 * Plays the compressor's service step by step: the screws come out, the cover goes off, the vacuum
 * clears webs and dust, then the cover and screws go back and the indoor unit's cleaning follows.
 * stage gates what a new touch can pick up; the move handler drives what is held, and the method
 * for that step moves stage on when its goal is met. The sprites themselves record what is held:
 * tag kHeld on the nozzle, cover and spare screw, opacity 0 on the tray for the driver. letGo()
 * sends a held part home. turnCount runs on from unscrewing into tightening, so both rounds share
 * one counter per screw.
 */
#include "jobs/aircon/Wrenly_Phase6_CompressorInner.hpp"

#include "jobs/aircon/Wrenly_Phase6_ACCleaning.hpp"
#include "shell/Globals.hpp"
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

// Entry i places the picture numbered i + 1; the dust table below follows the same rule.
constexpr std::array<kiln::Vec2, Wrenly_Phase6_CompressorInner::kWebs> kWebAt{{
    {167.73f, 546.1f},
    {536.12f, 545.1f},
    {141.77f, 134.78f},
    {850.6f, 149.75f},
}};
constexpr std::array<kiln::Vec2, Wrenly_Phase6_CompressorInner::kDustPatches> kDustAt{{
    {668.74f, 335.08f},
    {684.72f, 421.94f},
    {753.6f, 335.08f},
    {813.51f, 332.09f},
    {858.43f, 206.29f},
    {596.86f, 337.08f},
    {528.97f, 345.06f},
    {492.03f, 178.34f},
    {472.07f, 494.82f},
    {406.18f, 180.34f},
    {286.37f, 212.28f},
    {217.49f, 187.32f},
    {261.41f, 414.95f},
    {299.35f, 525.77f},
    {191.53f, 408.96f},
    {126.64f, 336.08f},
    {424.15f, 327.09f},
}};
// Screw i here, its seat in kPoints.seats and its counter in turnCount share one index, so a
// change of order must be made in all of them.
constexpr std::array<kiln::Vec2, Wrenly_Phase6_CompressorInner::kScrews> kScrewAt{{
    {135.78f, 546.1f},
    {848.61f, 546.1f},
    {135.78f, 114.81f},
    {848.61f, 114.81f},
}};

constexpr float kTraySlide = 500.f; // window units, below the window before the slide
constexpr float kSeatSquare = 60.f; // unscaled side of the square that catches the driver
constexpr float kNozzleTop = 500.f; // the nozzle's y never goes above (window units)
constexpr float kSuctionWidth = 50.f;
constexpr float kSuctionReach = 200.f;
// Taken from the opacity per touch move, not per second. Dirt starting at 255 is at 45 after 21
// moves; the 22nd would leave 35, below kGoneBelow, so it goes to 0.
constexpr int kSuctionBite = 10;
constexpr int kGoneBelow = 40;
constexpr float kCoverBox = 120.f;

constexpr const char* kScrewPicture = "p6_Compressor_Skru.png";
// Both lists end on picture 1, the one the driver is created with, so it looks at rest after a
// turn either way. Three frames of 0.1 s last as long as the screw's own 0.3 s rotation.
const std::vector<std::string> kTurnOutFrames{
    "p6_Compressor_Dismis_Use_2.png", "p6_Compressor_Dismis_Use_3.png", "p6_Compressor_Dismis_Use_1.png"};
const std::vector<std::string> kTurnInFrames{
    "p6_Compressor_Dismis_Use_3.png", "p6_Compressor_Dismis_Use_2.png", "p6_Compressor_Dismis_Use_1.png"};

kiln::Vec2 windowCentre() {
    const kiln::Size w = kiln::director().windowSize();
    return {w.width / 2, w.height / 2};
}

} // namespace

// The offset is added after designPoint(), so it is in window units and is not converted. i must
// be a valid screw index, as nothing checks it here.
kiln::Vec2 Wrenly_Phase6_CompressorInner::seat(int i) {
    const Seat& s = kPoints.seats[static_cast<std::size_t>(i)];
    return designPoint(s.design) + s.offset;
}

float Wrenly_Phase6_CompressorInner::seatRotation(int i) {
    return kPoints.seats[static_cast<std::size_t>(i)].rotation;
}

kiln::Scene* Wrenly_Phase6_CompressorInner::createScene() {
    return makeScene<Wrenly_Phase6_CompressorInner>(kClassName);
}

Wrenly_Phase6_CompressorInner::~Wrenly_Phase6_CompressorInner() = default; // the lists let go of theirs

bool Wrenly_Phase6_CompressorInner::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p6_Compressor_BG.png", {window.width / 2, window.height / 2});
    // Webs and dust share one list, webs first, because vacuum() treats them alike and the step
    // ends when the whole list is at opacity 0.
    dirt.reserve(kWebs + kDustPatches);
    for (int i = 0; i < kWebs; ++i)
        dirt.emplace_back(sprite(this, "p6_Compressor_SpiderWeb_" + std::to_string(i + 1) + ".png",
                                 kWebAt[static_cast<std::size_t>(i)]));
    for (int i = 0; i < kDustPatches; ++i)
        dirt.emplace_back(sprite(this, "p6_Compressor_Dust_" + std::to_string(i + 1) + ".png",
                                 kDustAt[static_cast<std::size_t>(i)]));
    cover = sprite(this, "p6_Compressor_Cover.png", kPoints.coverHome);
    screws.reserve(kScrews);
    for (const kiln::Vec2& at : kScrewAt)
        screws.emplace_back(sprite(this, kScrewPicture, at));
    // One spare sprite plays every screw that goes back; it waits below the window and returns
    // there after each hole it fills.
    spareScrew = spriteAt(this, kScrewPicture, {window.width / 2, -500.f});

    driverTray =
        spriteAt(this, "p6_Compressor_Dismis.png", {window.width / 2, 160.9f * POSY() - kTraySlide}, 5);
    driver = spriteAt(this, "p6_Compressor_Dismis_Use_1.png", kParked, 6);
    vacuumBody =
        spriteAt(this, "p6_Compressor_Vacccum_1.png", {932.56f * POSX(), 43.09f * POSY() - 500.f}, 5);
    nozzle = spriteAt(this, "p6_Compressor_Vacccum_2.png", {50.f * POSX(), 145.92f * POSY() - 500.f}, 6);
    // The nozzle is placed by this point of its picture, so while it is carried this point, not
    // the centre, lies at the finger.
    nozzle->setAnchor({0.489f, 0.775f});

    const kiln::Size n = nozzle->contentSize();
    suction = kiln::ParticleSystem::create("VacumParticle.plist");
    if (suction) {
        suction->setPosition(n.width / 2, n.height - 10);
        suction->setPositionType(kiln::ParticlePositionType::Grouped);
        nozzle->addChild(suction, -1);
        // Quiet until the nozzle is picked up, where resetSystem() starts both systems.
        suction->stopSystem();
    }
    dustCloud = kiln::ParticleSystem::create("groomDustParticle.plist");
    if (dustCloud) {
        dustCloud->setPosition(6.99f, 807.67f);
        dustCloud->setPositionType(kiln::ParticlePositionType::Grouped);
        nozzle->addChild(dustCloud, -1);
        dustCloud->stopSystem();
    }
    if (!suction || !dustCloud) kiln::log("compressor service: a vacuum particle system could not be built");

    createMenuButton(100);
    createHintHand();
    letGoOnCancel();
    turnCount.fill(0);
    turnTouch = TurnTouch::None;
    stage = Stage::Unscrew;
    driverTray->runAction(kiln::MoveBy::create(1.f, {0.f, kTraySlide})); // it counts as busy meanwhile
    return true;
}

void Wrenly_Phase6_CompressorInner::update(float) {}

void Wrenly_Phase6_CompressorInner::Start_Vocal(float) {
    setIndication(1);
    PlayVocal(this, "Remove the cover.mp3", 0.f);
}

// Clears the old hint before showing a new one. Hints 1 and 5 look screws up by opacity: 255 is a
// screw in its hole and not yet tightened, 0 an empty hole. With no match they fall back to the
// first screw.
void Wrenly_Phase6_CompressorInner::setIndication(int n) {
    hideHand();
    auto firstScrewAt = [this](unsigned char opacity) {
        for (auto& s : screws)
            if (s->opacity() == opacity) return s->position();
        return screws.front()->position();
    };
    // Taken from where the driver stands now, so hints 6 and 7 make sense only once it has been
    // placed on a seat.
    const kiln::Vec2 onDriver = driver->position() + kiln::Vec2{10.f, 50.f};
    switch (n) {
    case 1:
        glideHand(driverTray->position(), firstScrewAt(255));
        break;
    case 2:
        glideHandBy(cover->position(), {200.f, 0.f});
        break;
    case 3:
        glideHand(nozzle->position(), windowCentre());
        break;
    case 4:
        glideHand(cover->position(), windowCentre());
        break;
    case 5:
        glideHand(spareScrew->position(), firstScrewAt(0));
        break;
    case 6:
        glideHandBy(onDriver, {-50.f, 0.f});
        break;
    case 7:
        glideHandBy(onDriver, {50.f, 0.f});
        break;
    default:
        break;
    }
}

// The tray's opacity tells where the driver is: 0 in the hand, 1 on a screw or flying back, 255 on
// the tray.
bool Wrenly_Phase6_CompressorInner::driverInHand() const {
    return driverTray->opacity() == 0;
}

// The sprites are null until init() has built them, hence the checks; driverInHand() has none and
// needs driverTray to exist.
bool Wrenly_Phase6_CompressorInner::holdsPart() const {
    return driverInHand() || turnTouch != TurnTouch::None || (nozzle && nozzle->tag() == kHeld) ||
           (cover && cover->tag() == kHeld) || (spareScrew && spareScrew->tag() == kHeld);
}

bool Wrenly_Phase6_CompressorInner::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    turnTouch = TurnTouch::None;
    if (!gateOpen()) return false;
    if (pauseTapped()) {
        // A finger holding a tool and lifted while the press and the popup hold input is never
        // heard: what it held goes home now rather than hanging in the air.
        letGo();
        return true;
    }
    auto on = [this](kiln::Sprite* s) { return idle(s) && touchIn(s); };
    // A turn still running on the driver (its follow-up not yet done) keeps the tray from handing
    // the driver out again: a second count before the follow-up would skip the screw's last value.
    if ((stage == Stage::Unscrew || stage == Stage::Tighten) && on(driverTray) && idle(driver)) {
        // The branches are tried in order and one touch starts at most one of them. A touch on the
        // driver itself comes last and only notes that a turn may follow; the first move makes it.
        pickDriver();
    } else if (stage == Stage::CoverOff && on(cover)) {
        takeCoverOff();
    } else if (stage == Stage::Vacuum && nozzle->tag() != kHeld && on(nozzle)) {
        // Not while it is held already: a second finger's blower sound would outlive both.
        TapSound();
        // The id is kept because the looping sound ends only when letGo() or the end of vacuum()
        // stops it.
        blowerSoundId = kiln::audio().playEffect("blower.mp3", true);
        hideHand();
        if (suction) suction->resetSystem();
        if (dustCloud) dustCloud->resetSystem();
        nozzle->setTag(kHeld);
    } else if (stage == Stage::CoverBack && on(cover)) {
        TapSound();
        hideHand();
        cover->setTag(kHeld);
    } else if (stage == Stage::ScrewsBack && on(spareScrew)) {
        TapSound();
        hideHand();
        spareScrew->setTag(kHeld);
    } else if (on(driver)) {
        TapSound();
        hideHand();
        if (driver->tag() == kHeld)
            turnTouch = TurnTouch::OnSeatedDriver;
        else
            turnTouch = TurnTouch::OnDriver;
    }
    return true;
}

void Wrenly_Phase6_CompressorInner::pickDriver() {
    TapSound();
    hideHand();
    // This alone puts the driver in hand: driverInHand() reads it from here on.
    driverTray->setOpacity(0);
    dragDriver();
}

void Wrenly_Phase6_CompressorInner::dragDriver() {
    // The finger holds the driver near its lower left.
    const kiln::Size s = driver->contentSize();
    // The driver's position lies a quarter of its size left of and below the finger: with a 200 by
    // 400 picture and the finger at (500, 300) it is (450, 200).
    driver->setPosition(touchPoint - kiln::Vec2{s.width / 4, s.height / 4});
}

// One move serves one held thing. A swipe on a seated driver counts a single turn, since
// screwTest() clears turnTouch on its first move and the rest of the swipe finds nothing to do.
void Wrenly_Phase6_CompressorInner::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    TagStepScene::onTouchesMoved(touch, event);
    if (driverInHand()) {
        menuButton->setVisible(false);
        dragDriver();
        screwTest();
    } else if (turnTouch != TurnTouch::None) {
        screwTest();
    } else if (nozzle->tag() == kHeld) {
        vacuum();
    } else if (cover->tag() == kHeld) {
        carryCover();
    } else if (spareScrew->tag() == kHeld) {
        carrySpareScrew();
    }
}

bool Wrenly_Phase6_CompressorInner::driverAt(int i) const {
    const kiln::Vec2 at = seat(i);
    const kiln::Rect square(at.x - kSeatSquare / 2, at.y - kSeatSquare / 2, kSeatSquare, kSeatSquare);
    // The second test catches a driver already seated: seatDriver() put it exactly at seat(i), so
    // the positions compare equal.
    return square.intersectsRect(driver->boundingBox()) || driver->position() == at;
}

bool Wrenly_Phase6_CompressorInner::screwFits(int i) const {
    // A screw fits the round while it sits in its hole and its counter has not reached the round's
    // end (the counter never passes 4 or 8, so every screw can still be finished).
    const int count = turnCount[static_cast<std::size_t>(i)];
    return screws[static_cast<std::size_t>(i)]->opacity() == 255 &&
           ((stage == Stage::Unscrew && count < kScrewOut) ||
            (stage == Stage::Tighten && count < kScrewTight));
}

int Wrenly_Phase6_CompressorInner::screwUnderDriver() const {
    for (int i = 0; i < kScrews; ++i)
        if (driverAt(i) && screwFits(i)) return i;
    return -1;
}

// Counts one step for the first fitting screw under the driver. Unscrewing takes the counter from
// 0 to 4: step 1 seats the driver, steps 2 to 4 turn the screw. Tightening goes on from 4 to 8:
// step 5 seats, steps 6 to 8 turn.
void Wrenly_Phase6_CompressorInner::screwTest() {
    turnTouch = TurnTouch::None;
    for (int i = 0; i < kScrews; ++i) {
        if (!driverAt(i)) continue;
        menuButton->setVisible(true);
        if (!screwFits(i)) continue;
        int& count = turnCount[static_cast<std::size_t>(i)];
        ++count;
        // The driver now belongs to the screw: it is no longer in hand, so further moves do not
        // drag it and lifting the finger leaves it seated.
        driverTray->setOpacity(1);
        // The 0.5 s outlasts the 0.3 s turn, so the turn's follow-up has run before the driver
        // takes another touch.
        driver->runAction(kiln::Delay::create(0.5f)); // the driver counts as busy meanwhile
        if (stage == Stage::Unscrew) {
            if (count == 1)
                seatDriver(i);
            else
                turnScrew(i, true);
        } else {
            if (count == kScrewOut + 1) {
                // Marks the tightening round; letGo() reads this tag to choose hint 7 over hint 6.
                driver->setTag(kHeld);
                seatDriver(i);
            } else {
                turnScrew(i, false);
            }
        }
        return;
    }
}

// The position must be set before the hint, which starts from where the driver stands.
void Wrenly_Phase6_CompressorInner::seatDriver(int i) {
    driver->setRotation(seatRotation(i));
    driver->setPosition(seat(i));
    PlaySFX("stove supporter tap.mp3");
    setIndication(stage == Stage::Unscrew ? 6 : 7);
}

// The follow-up hangs on the driver's animation, not on the screw's rotation. Three turns of 270
// out and three back cancel (810 - 810), so a tightened screw ends at its first angle.
void Wrenly_Phase6_CompressorInner::turnScrew(int i, bool out) {
    kiln::Animation* frames = kiln::Animation::create(out ? kTurnOutFrames : kTurnInFrames, 0.1f);
    driver->runAction(
        kiln::Sequence::create(kiln::Animate::create(frames), kiln::Callback::create([this, i, out] {
                                   if (out)
                                       screwTurnedOut(i);
                                   else
                                       screwTurnedIn(i);
                               })));
    PlaySFX("screw driver.mp3");
    screws[static_cast<std::size_t>(i)]->runAction(kiln::RotateBy::create(0.3f, out ? 270.f : -270.f));
}

// Runs after each turn. Below kScrewOut it only repeats the swipe hint; at kScrewOut the screw is
// done and the driver goes home.
void Wrenly_Phase6_CompressorInner::screwTurnedOut(int i) {
    setIndication(6);
    if (turnCount[static_cast<std::size_t>(i)] != kScrewOut) return;
    kiln::Sprite* screw = screws[static_cast<std::size_t>(i)].get();
    hideHand();
    screw->setOpacity(0);
    setParticle(screw->position(), 0.f, false);
    AppreciationVocal();
    // Puts the driver back in hand for a moment, because letGo() flies it to the tray only when
    // driverInHand() holds.
    driverTray->setOpacity(0);
    letGo();
    // A separate sprite falls and removes itself. The screw stays in its hole at opacity 0, where
    // carrySpareScrew() later looks for it.
    kiln::Sprite* falling = spriteAt(this, kScrewPicture, screw->position());
    falling->runAction(
        kiln::Sequence::create(kiln::MoveBy::create(1.f, {0.f, -1000.f}), kiln::RemoveSelf::create()));
    const bool allOut = std::all_of(screws.begin(), screws.end(), [](auto& s) { return s->opacity() == 0; });
    if (!allOut) return;
    // Set before the driver lands 0.4 s later, so the landing does not show hint 1 again. The tray
    // stays put for 1.4 s, long enough for the driver to reach it.
    stage = Stage::CoverOff;
    driverTray->runAction(kiln::Sequence::create(kiln::Delay::create(1.4f),
                                                 kiln::Callback::create([this] { setIndication(2); }),
                                                 kiln::MoveBy::create(1.f, {0.f, -kTraySlide})));
}

void Wrenly_Phase6_CompressorInner::screwTurnedIn(int i) {
    setIndication(7);
    if (turnCount[static_cast<std::size_t>(i)] != kScrewTight) return;
    kiln::Sprite* screw = screws[static_cast<std::size_t>(i)].get();
    hideHand();
    // A value of its own, so a finished screw no longer passes screwFits() and the hint's search
    // for 255 skips it.
    screw->setOpacity(kTight);
    setParticle(screw->position(), 0.f, false);
    AppreciationVocal();
    driverTray->setOpacity(0);
    letGo();
    const bool allTight =
        std::all_of(screws.begin(), screws.end(), [](auto& s) { return s->opacity() == kTight; });
    if (!allTight) return;
    stage = Stage::Leaving;
    lockInput(); // for good
    // The next scene is created inside the callback, so it is not built before the tray has gone,
    // 2.4 s after the last turn.
    driverTray->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.4f), kiln::MoveBy::create(1.f, {0.f, -kTraySlide}),
        kiln::Callback::create([] { popAndPushWithFade(Wrenly_Phase6_ACCleaning::createScene()); })));
}

void Wrenly_Phase6_CompressorInner::takeCoverOff() {
    TapSound();
    hideHand();
    cover->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 1.1f), kiln::MoveBy::create(1.f, {1500.f, 0.f})));
    setParticle(cover->position(), 0.1f, false);
    // Set at the tap, so the cover cannot be taken off twice. Vacuum body and nozzle share the
    // same delay and slide, so they arrive together and hint 3 starts from a nozzle at rest.
    stage = Stage::Vacuum;
    PlayVocal(this, "Use the vacuum cleaner to dust it.mp3", 0.5f);
    vacuumBody->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f),
                                                 kiln::MoveBy::create(1.f, {0.f, 500.f}),
                                                 kiln::Callback::create([this] { setIndication(3); })));
    nozzle->runAction(
        kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::MoveBy::create(1.f, {0.f, 500.f})));
}

void Wrenly_Phase6_CompressorInner::vacuum() {
    menuButton->setVisible(false);
    // Only the picture is held at the limit; the suction area uses the finger's own height. With
    // the finger at y 560 the nozzle stays at 500 while the area covers 560 to 760.
    nozzle->setPosition(touchPoint.x, std::min(touchPoint.y, kNozzleTop));
    // The suction reaches 200 up from the finger, 50 wide.
    const kiln::Rect area(touchPoint.x - kSuctionWidth / 2, touchPoint.y, kSuctionWidth, kSuctionReach);
    bool cleared = false;
    for (auto& d : dirt) {
        if (d->opacity() == 0 || !d->boundingBox().intersectsRect(area)) continue;
        int left = d->opacity() - kSuctionBite;
        if (left < kGoneBelow) {
            left = 0;
            cleared = true;
        }
        d->setOpacity(static_cast<std::uint8_t>(left));
    }
    // The whole list is searched only on a move that cleared something, since no other move can
    // finish the step.
    if (!cleared || std::any_of(dirt.begin(), dirt.end(), [](auto& d) { return d->opacity() > 0; })) return;

    const kiln::Size window = kiln::director().windowSize();
    menuButton->setVisible(true);
    kiln::audio().stopEffect(blowerSoundId);
    stage = Stage::CoverBack;
    setParticle(windowCentre(), 0.f, false);
    if (suction) suction->stopSystem();
    if (dustCloud) dustCloud->stopSystem();
    // The finger is still down here. Without this the next move would carry the nozzle on, and
    // lifting the finger would stop the blower and send the nozzle home again.
    nozzle->setTag(kLetGo);
    nozzle->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, designPoint(kPoints.nozzleHome)),
                                             kiln::MoveBy::create(1.f, {0.f, -500.f})));
    // Waits out the nozzle's 0.4 s way home, so the two then sink together.
    vacuumBody->runAction(
        kiln::Sequence::create(kiln::Delay::create(0.4f), kiln::MoveBy::create(1.f, {0.f, -500.f})));
    PlayVocal(this, "Put the back cover back.mp3", 0.5f);
    // The cover may still be on its way out from takeCoverOff(); a leftover move would add to the
    // slide up that starts below.
    cover->stopAllActions();
    cover->setScale(0.4f);
    cover->setPosition(window.width / 2, kPoints.coverBelowY);
    cover->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f),
                                            kiln::MoveBy::create(1.f, {0.f, 500.f}),
                                            kiln::Callback::create([this] { setIndication(4); })));
}

void Wrenly_Phase6_CompressorInner::carryCover() {
    menuButton->setVisible(false);
    cover->setPosition(touchPoint + kiln::Vec2{0.f, 50.f});
    const kiln::Vec2 home = designPoint(kPoints.coverHome);
    // The cover snaps in once its position, 50 above the finger, is within 60 of home on both
    // axes.
    const kiln::Rect box(home.x - kCoverBox / 2, home.y - kCoverBox / 2, kCoverBox, kCoverBox);
    if (!box.containsPoint(cover->position())) return;
    menuButton->setVisible(true);
    // Ends the carry while the finger is still down, so the next move does not pull the cover away
    // from its flight home.
    cover->setTag(kLetGo);
    cover->setOpacity(kCoverBack);
    cover->runAction(kiln::Spawn::create(kiln::MoveTo::create(0.5f, home), kiln::ScaleTo::create(0.5f, 1.f)));
    setParticle(windowCentre(), 0.5f, false);
    AppreciationVocal();
    stage = Stage::ScrewsBack;
    PlaySFX("cover close tap.mp3");
    // The spare screw rises from y -500 to y 100, and the hint follows once it is there.
    spareScrew->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.5f, {0.f, 600.f}),
                                                 kiln::Callback::create([this] { setIndication(5); })));
}

void Wrenly_Phase6_CompressorInner::carrySpareScrew() {
    menuButton->setVisible(false);
    spareScrew->setPosition(touchPoint + kiln::Vec2{0.f, 50.f});
    for (auto& s : screws) {
        // Only an empty hole takes the screw: opacity 0 marks one, and the spare's position must
        // lie inside that screw's box.
        if (s->opacity() != 0 || !s->boundingBox().containsPoint(spareScrew->position())) continue;
        const kiln::Size window = kiln::director().windowSize();
        menuButton->setVisible(true);
        PlaySFX("screw put.mp3");
        s->setOpacity(255);
        setParticle(s->position(), 0.f, false);
        AppreciationVocal();
        spareScrew->setTag(kLetGo);
        // Back below the window, to rise again as the next screw while a hole is still empty.
        spareScrew->setPosition(window.width / 2, -500.f);
        if (std::any_of(screws.begin(), screws.end(), [](auto& k) { return k->opacity() != 255; })) {
            spareScrew->runAction(
                kiln::Sequence::create(kiln::MoveBy::create(0.5f, {0.f, 600.f}),
                                       kiln::Callback::create([this] { setIndication(5); })));
        } else {
            // The counters still stand at kScrewOut from the first round, which is what lets each
            // screw fit again up to kScrewTight. The tray comes back up by the same distance it
            // sank.
            stage = Stage::Tighten;
            driverTray->runAction(
                kiln::Sequence::create(kiln::MoveBy::create(1.f, {0.f, kTraySlide}),
                                       kiln::Callback::create([this] { setIndication(1); })));
        }
        return;
    }
}

// Ends the sound and both particle systems together, as they were started together when the nozzle
// was picked up.
void Wrenly_Phase6_CompressorInner::stopBlower() {
    kiln::audio().stopEffect(blowerSoundId);
    if (suction) suction->stopSystem();
    if (dustCloud) dustCloud->stopSystem();
}

// Sends home whatever is held and shows the hint for trying again; with nothing held it just
// brings the menu button back. A driver seated on a screw is not in hand, so it stays where it is.
void Wrenly_Phase6_CompressorInner::letGo() {
    menuButton->setVisible(true);
    if (turnTouch != TurnTouch::None) {
        // A tap on the seated driver without a move: the swipe hint again.
        setIndication(driver->tag() == kHeld ? 7 : 6);
        turnTouch = TurnTouch::None;
    }
    const kiln::Size window = kiln::director().windowSize();
    if (driverInHand()) {
        driverTray->setOpacity(1);
        // The rotation is undone only after the driver is parked, as seatDriver() may have turned
        // it. Hint 1 is left out when the last screw has already moved stage on.
        driver->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, driverTray->position()),
                                                 kiln::Place::create(kParked), kiln::Callback::create([this] {
                                                     driver->setRotation(0.f);
                                                     driverTray->setOpacity(255);
                                                     if (stage == Stage::Unscrew || stage == Stage::Tighten)
                                                         setIndication(1);
                                                 })));
    } else if (nozzle->tag() == kHeld) {
        stopBlower();
        nozzle->setTag(kLetGo);
        nozzle->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, designPoint(kPoints.nozzleHome)),
                                                 kiln::Callback::create([this] { setIndication(3); })));
    } else if (cover->tag() == kHeld) {
        cover->setTag(kLetGo);
        cover->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, {window.width / 2, kPoints.coverWaitsY}),
                                   kiln::Callback::create([this] { setIndication(4); })));
    } else if (spareScrew->tag() == kHeld) {
        spareScrew->setTag(kLetGo);
        spareScrew->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, {window.width / 2, kPoints.spareWaitsY}),
                                   kiln::Callback::create([this] { setIndication(5); })));
    }
}

void Wrenly_Phase6_CompressorInner::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    // The part is let go before the base class hears of the lift, so by then holdsPart() no longer
    // reports it.
    letGo();
    TagStepScene::onTouchesEnded(touch, event);
}
