/*
 * Runs the burner close-up as a chain of stages: a touch on a part picks it up, moves work it, and
 * a finished step sets the next stage, hint hand and voice line. What the finger holds is not
 * stored by itself but read by hold() from the sprites: the kArmed tag means the cap is being
 * turned or the brush is in use, and a cap opacity of 254 means it is being carried. Opacity 255
 * marks a part as ready to be touched, while 253 and 0 keep the cap out of reach as it travels or
 * is hidden. Changing any of these values therefore changes the input logic as well as the look.
 * The glue puzzle is pushed as a scene of its own, and the suction layer is a child that hands
 * control back through setNetCleaned().
 */
#include "jobs/stove/Wrenly_Phase5_BurnerRepair.hpp"

#include "jobs/stove/Wrenly_Phase5_BurnerJigsaw.hpp"
#include "jobs/stove/Wrenly_Phase5_NetCleaning.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const Wrenly_Phase5_BurnerRepair::Points& kStep = Wrenly_Phase5_BurnerRepair::kPoints;
// Side of the square centred on the dragged cap. The cap lands once its target's point is inside,
// so within 60 units of the cap's centre on each axis.
constexpr float kDropBox = 120.f;

} // namespace

kiln::Scene* Wrenly_Phase5_BurnerRepair::createScene() {
    return makeScene<Wrenly_Phase5_BurnerRepair>(kClassName);
}

Wrenly_Phase5_BurnerRepair::~Wrenly_Phase5_BurnerRepair() {
    // Balances the retain() made for each spot in init().
    for (kiln::Sprite* s : dustSprites)
        s->release();
}

kiln::Vec2 Wrenly_Phase5_BurnerRepair::windowCentre() {
    const kiln::Size w = kiln::director().windowSize();
    return {w.width / 2, w.height / 2};
}

Wrenly_Phase5_BurnerRepair::View Wrenly_Phase5_BurnerRepair::view() const {
    return {.stage = stage,
            .cap = cap,
            .parkedCap = parkedCap,
            .brush = brush,
            .dust = {dustSprites.begin(), dustSprites.end()},
            .suction = dynamic_cast<const Wrenly_Phase5_NetCleaning*>(getChildByTag(kNetLayerTag))};
}

kiln::Vec2 Wrenly_Phase5_BurnerRepair::brushRest() const {
    return {kStep.brushRest.x * POSX() + sideOffset, kStep.brushRest.y * POSY()};
}

bool Wrenly_Phase5_BurnerRepair::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p5_BurnerRepairBG.png", windowCentre());
    spriteAt(this, "p5_BurnerRepair_Burner.png", windowCentre(), 2);
    cap = spriteAt(this, "p5_Stove_Crack.png", windowCentre(), 5);
    parkedCap =
        sprite(this, "p5_BurnerRepair_Burner_Net_0.png", {kStep.parked.x - sideOffset, kStep.parked.y});
    // Hidden until the cap has been set aside. touchBegan() takes touches on it only at opacity
    // 255, so until then it cannot be tapped either.
    parkedCap->setOpacity(0);
    for (int i = 0; i < kDustSpots; ++i) {
        kiln::Sprite* spot =
            sprite(this, "p5_BurnerRepair_Dust_" + std::to_string(i + 1) + ".png", kStep.dust[i], 3);
        // The vector holds plain pointers, so it keeps its own reference to each spot, given up in
        // the destructor.
        spot->retain();
        dustSprites.push_back(spot);
    }
    // Starts one window width to the right of its resting place. dragCap() slides it in once the
    // cap has been set aside.
    brush = spriteAt(this, "Ph1_V4_Skrub.png", brushRest() + kiln::Vec2{window.width, 0.f}, 10);
    createMenuButton(100);
    createHintHand();
    letGoOnCancel();
    rotateCount = 0;
    stage = Stage::Loosen;
    PlayVocal(this, "Rotate the burner cap to remove it.mp3", 0.f);
    return true;
}

// No per-frame work: the stages advance through touches, action callbacks and the suction layer's
// call.
void Wrenly_Phase5_BurnerRepair::update(float) {}

void Wrenly_Phase5_BurnerRepair::splineHand(std::vector<kiln::Vec2> points, float seconds) {
    // front() on an empty vector is undefined, so an empty path leaves the hand as it is.
    if (points.empty()) return;
    // Copied before the call below, because the order in which arguments are evaluated is not
    // fixed and the vector may already be moved from when Place is built.
    const kiln::Vec2 first = points.front();
    hintHand->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::Place::create(first), kiln::CardinalSplineTo::create(seconds, std::move(points), 0.f))));
}

void Wrenly_Phase5_BurnerRepair::Start_Vocal(float) {
    setIndication(1);
    PlaySFX("\t");
}

void Wrenly_Phase5_BurnerRepair::setIndication(int n) {
    hideHand();
    auto circle = [](bool reversed) {
        std::vector<kiln::Vec2> points;
        // The first and last points are equal, so the path closes in either direction and the
        // repeat shows no jump.
        for (const kiln::Vec2& p : kStep.circle)
            points.push_back(designPoint(p));
        if (reversed) std::reverse(points.begin(), points.end());
        return points;
    };
    switch (n) {
    case 1:
        splineHand(circle(false), 2.f);
        break;
    // The sprite positions are read once, when the hint is set. Callers that send a part back
    // therefore ask for its hint only after the part has arrived.
    case 2:
        splineHand({cap->position(), parkedCap->position()}, 1.f);
        break;
    case 3:
        splineHand({brush->position(), dustSprites[0]->position()}, 1.f);
        break;
    case 4:
        pulseHand(parkedCap->position());
        break;
    case 5:
        splineHand({parkedCap->position(), windowCentre()}, 1.f);
        break;
    case 6:
        pulseHand(cap->position());
        break;
    case 7:
        // Hint 7 is set again after every tightening stroke that ends too early, so the flag keeps
        // the voice line to its first showing.
        if (!fixVoicePlayed) {
            fixVoicePlayed = true;
            PlayVocal(this, "Rotate the burner cap to fix it.mp3", 0.f);
        }
        splineHand(circle(true), 2.f);
        break;
    default:
        break;
    }
}

void Wrenly_Phase5_BurnerRepair::lockTouches() {
    lockInput();
}

void Wrenly_Phase5_BurnerRepair::setNetCleaned() {
    AppreciationVocal();
    lockInput();
    // The fade has to follow the lock: it brings the button's opacity, which the touch gate
    // depends on, back up to 255, so no separate unlock is made here.
    menuButton->runAction(kiln::FadeTo::create(3.f, 255));
    stage = Stage::Tighten;
    setParticle(windowCentre(), 0.5f, false);
    setIndication(7);
}

void Wrenly_Phase5_BurnerRepair::throttledSound(const char* file, float seconds, bool brushing) {
    // The delay on the background serves as a timer. Move events arrive far faster than the sound
    // should repeat, so calls made while it runs do nothing; with 1 s the cap sounds at most once
    // a second during a stroke.
    if (background->runningActionCount() > 0) return;
    background->runAction(kiln::Delay::create(seconds));
    // Only one stroke sound plays at a time. The id is kept so that lifting the finger or
    // finishing the turn can cut it short.
    kiln::audio().stopEffect(soundId);
    soundId = PlaySFX(file);
    if (!brushing) return;
    if (kiln::ParticleSystem* dust = kiln::ParticleSystem::create("groomDustParticle.plist")) {
        dust->setPosition(touchPoint + kiln::Vec2{0.f, 80.f});
        dust->setPositionType(kiln::ParticlePositionType::Grouped);
        dust->setDuration(0.5f);
        dust->setAutoRemoveOnFinish(true);
        addChild(dust, 10);
    }
    brush->runAction(
        kiln::Animate::create(kiln::Animation::create({"Ph1_V4_Skrub.png", "Ph1_V4_Skrub_2.png"}, 0.2f)));
}

// hold() reads both sprites without checking them, so the null tests must come first.
bool Wrenly_Phase5_BurnerRepair::holdsPart() const {
    return cap && brush && hold() != Hold::Nothing;
}

bool Wrenly_Phase5_BurnerRepair::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    return beganAfterUnheardLift(
        touch, event, [this] { return holdsPart(); }, [this, touch] { return touchBegan(touch); });
}

// Returns false only while the gate is closed. A touch that hits nothing is still claimed, and its
// moves then find Hold::Nothing.
bool Wrenly_Phase5_BurnerRepair::touchBegan(kiln::Touch* touch) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (pauseTapped()) return true;

    if (touchIn(cap) && cap->opacity() == 255) {
        // Ends any throttle left from the last stroke, so the first move of this one sounds at
        // once.
        background->stopAllActions();
        if (stage == Stage::Loosen || stage == Stage::Tighten) {
            hideHand();
            TapSound();
            // From here until the tag is cleared, each move goes to turnCap().
            cap->setTag(kArmed);
        } else if (stage == Stage::SetAside) {
            hideHand();
            TapSound();
            // 254 looks the same as 255 but makes hold() report a carry, and it stops the cap from
            // being picked up a second time.
            cap->setOpacity(254);
        } else if (stage == Stage::OpenSuction && !getChildByTag(kNetLayerTag)) {
            // One suction layer at a time: a tap that reaches the cap while a closing layer still
            // stands opens nothing more.
            TapSound();
            // If the layer cannot be made, the stage stays at OpenSuction and another tap tries
            // again.
            if (auto* net = kiln::makeAuto<Wrenly_Phase5_NetCleaning>()) addChild(net, 110, kNetLayerTag);
        }
    } else if (stage == Stage::Brush && touchIn(brush) && brush->opacity() == 255) {
        // Only while the dust is to be brushed: before that the brush waits off screen, and a touch
        // that found it there would brush the dust and skip the cap's removal for good.
        TapSound();
        background->stopAllActions();
        hideHand();
        brush->setTag(kArmed);
    } else if (touchIn(parkedCap) && parkedCap->opacity() == 255) {
        if (stage == Stage::CapBack) {
            hideHand();
            TapSound();
            // The set-aside cap is a separate picture. It is hidden and the real cap appears under
            // the finger, already in the carried state, so the next move drags it.
            parkedCap->setOpacity(0);
            cap->setOpacity(254);
            cap->setPosition(touchPoint);
        } else if (stage == Stage::TapCrackedCap) {
            hideHand();
            TapSound();
            // Set before the push, so a further tap on this cap takes the CapBack branch and
            // cannot push a second puzzle.
            stage = Stage::CapBack;
            cap->setPicture("p5_BurnerRepair_Burner_Net.png");
            pushWithFade(Wrenly_Phase5_BurnerJigsaw::createScene());
            setParticle(parkedCap->position(), 1.5f, false);
            // These delays stand still while the puzzle covers the scene. The 1 s fade uses up
            // most of the first, so the picture changes about 0.1 s after the return, and the hint
            // and voice follow 0.5 s later.
            parkedCap->runAction(kiln::Sequence::create(
                after(1.1f, [this] { parkedCap->setPicture("p5_BurnerRepair_Burner_Net_1.png"); }),
                after(0.5f, [this] {
                    setIndication(5);
                    PlayVocal(this, "Place the burner cap back.mp3", 0.f);
                })));
        }
    }
    return true;
}

// Needs cap and brush to exist. A cap at 253 is on its way somewhere and counts as not held, so
// moves cannot disturb its action.
Wrenly_Phase5_BurnerRepair::Hold Wrenly_Phase5_BurnerRepair::hold() const {
    if (cap->tag() == kArmed) return Hold::TurningCap;
    if (cap->opacity() == 254) return Hold::CarryingCap;
    if (brush->tag() == kArmed) return Hold::Brushing;
    return Hold::Nothing;
}

void Wrenly_Phase5_BurnerRepair::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    switch (hold()) {
    case Hold::TurningCap:
        turnCap();
        break;
    case Hold::CarryingCap:
        dragCap();
        break;
    case Hold::Brushing:
        brushDust();
        break;
    case Hold::Nothing:
        break;
    }
}

void Wrenly_Phase5_BurnerRepair::turnCap() {
    menuButton->setVisible(false);
    const kiln::Vec2 c = cap->position();
    // The negated degrees grow as the finger goes clockwise. With the finger right of the cap the
    // angle is -180, and directly below it -90, a step of +90.
    const float angle = std::atan2(c.y - touchPoint.y, c.x - touchPoint.x) * -57.29578f;
    throttledSound("stove cap open.mp3", 1.f, false);
    // The finger's angle stays within one turn while the cap's rotation adds up over every turn
    // made: the step between them is taken whole turns off, the short way round, in (-180, 180].
    float d = std::remainder(angle - cap->rotation(), 360.f);
    // The remainder can be exactly -180, which is folded to 180 and so counts as clockwise. For an
    // angle of -170 and a rotation of 530 the difference is -700, and two whole turns taken off
    // leave d = 20.
    if (d <= -180.f) d += 360.f;
    // A move the wrong way neither turns the cap nor counts. The cap stays put until the finger
    // has come past its angle again.
    if (d > 0.f && stage == Stage::Tighten) {
        ++rotateCount;
        // This brings the cap to the finger's angle, whole turns aside, so the next step is
        // measured from here and a finger that stays still gives 0 and adds no count.
        cap->setRotation(cap->rotation() + d);
        if (rotateCount == kTightAt) {
            menuButton->setVisible(true);
            kiln::audio().stopEffect(soundId);
            stage = Stage::Done;
            setParticle(cap->position(), 0.f, false);
            AppreciationVocal();
            rotateCount = kTurnsDone;
            // Disarmed with the finger still down, so later moves do nothing and the lift does not
            // bring the hint back.
            cap->setTag(kNotArmed);
            runAction(after(1.f, [] { kiln::director().pop(); }));
        }
    } else if (d < 0.f && stage == Stage::Loosen) {
        ++rotateCount;
        cap->setRotation(cap->rotation() + d);
        if (rotateCount == kLoosenedAt) {
            menuButton->setVisible(true);
            kiln::audio().stopEffect(soundId);
            stage = Stage::SetAside;
            setParticle(cap->position(), 0.f, false);
            AppreciationVocal();
            setIndication(2);
            // Tightening counts on from 500, so its 101st counted move reaches kTightAt.
            rotateCount = kTightenFrom;
            // Without this the coming lift would take the turning branch in onTouchesEnded() and
            // replace hint 2 with hint 1.
            cap->setTag(kNotArmed);
        }
    }
}

void Wrenly_Phase5_BurnerRepair::dragCap() {
    menuButton->setVisible(false);
    cap->setPosition(touchPoint);
    const kiln::Vec2 c = cap->position();
    // With the cap at (560, 340) and a target at (512, 384), the distances are 48 and 44, both
    // under 60, so the cap lands.
    const kiln::Rect drop{c.x - kDropBox / 2, c.y - kDropBox / 2, kDropBox, kDropBox};
    if (drop.containsPoint(windowCentre()) && stage == Stage::CapBack) {
        menuButton->setVisible(true);
        // Leaving 254 ends the carry: further moves and the lift no longer affect the cap.
        cap->setOpacity(255);
        PlaySFX("stove cap put.mp3");
        // The scale goes back to 1 because setting the cap aside had shrunk it to 0.71.
        cap->runAction(kiln::Spawn::create(kiln::ScaleTo::create(0.5f, 1.f),
                                           kiln::MoveTo::create(0.5f, windowCentre())));
        setParticle(windowCentre(), 0.5f, false);
        PlayVocal(this, "Remove the dirt from it.mp3", 0.f);
        stage = Stage::OpenSuction;
        setIndication(6);
    } else if (drop.containsPoint(parkedCap->position()) && stage == Stage::SetAside) {
        menuButton->setVisible(true);
        stage = Stage::Brush;
        // Neither ready nor carried, so the finger that is still down cannot pull the cap away
        // during its 0.2 s flight.
        cap->setOpacity(253);
        cap->runAction(kiln::Sequence::create(
            kiln::Spawn::create(kiln::ScaleTo::create(0.2f, 0.71f),
                                kiln::MoveTo::create(0.2f, parkedCap->position())),
            kiln::Callback::create([this] {
                setParticle(parkedCap->position(), 0.5f, false);
                // The swap waits until the cap lies exactly on the parked picture, so one replaces
                // the other in place.
                cap->setOpacity(0);
                parkedCap->setOpacity(255);
                PlaySFX("stove cap put.mp3");
                parkedCap->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 0.95f),
                                                            kiln::ScaleTo::create(0.5f, 1.f)));
                brush->runAction(kiln::Sequence::create(
                    kiln::MoveTo::create(1.f, brushRest()), kiln::Callback::create([this] {
                        setIndication(3);
                        PlayVocal(this, "Remove the dust with help of duster.mp3", 0.f);
                    })));
            })));
    }
}

void Wrenly_Phase5_BurnerRepair::brushDust() {
    menuButton->setVisible(false);
    brush->setPosition(touchPoint + kiln::Vec2{0.f, 80.f});
    const kiln::Vec2 b = brush->position();
    // The brush works in a box 100 wide and 200 high that rises from its position, which is itself
    // 80 above the finger.
    const kiln::Rect brushBox{b.x - 50.f, b.y, 100.f, 200.f};
    for (kiln::Sprite* spot : dustSprites) {
        if (spot->opacity() == 0 || !spot->boundingBox().intersectsRect(brushBox)) continue;
        // The throttle limits only the sound, the puff and the brush animation; the fading below
        // happens on every move that touches a spot.
        throttledSound("Brush clean.mp3", 0.4f, true);
        const int left = spot->opacity() - 20;
        // A spot at 255 drops by 20 a move to 55 after ten moves; the eleventh would give 35,
        // which is under the limit, so it goes straight to 0. Several spots under the brush fade
        // in the same move.
        spot->setOpacity(left <= 49 ? 0 : static_cast<std::uint8_t>(left));
        if (spot->opacity() != 0) continue;
        // Reached only when a spot has just vanished, so the step finishes once, with the last
        // spot.
        if (std::any_of(dustSprites.begin(), dustSprites.end(),
                        [](kiln::Sprite* s) { return s->opacity() != 0; }))
            continue;
        menuButton->setVisible(true);
        setIndication(4);
        stage = Stage::TapCrackedCap;
        setParticle(windowCentre(), 0.f, false);
        AppreciationVocal();
        brush->setOpacity(254);
        // Disarmed here so that the lift does not send the brush back to its rest and show hint 3
        // again.
        brush->setTag(kNotArmed);
        brush->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, brushRest()),
                                   kiln::MoveBy::create(1.f, {kiln::director().windowSize().width, 0.f})));
        return;
    }
}

void Wrenly_Phase5_BurnerRepair::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    // The move handlers hide the button during a stroke, so each lift shows it again, whatever was
    // held.
    menuButton->setVisible(true);
    kiln::audio().stopEffect(soundId);
    // The carry is tested before the tags. A part that finished its step during the stroke has
    // already left these states and matches no branch.
    if (cap->opacity() == 254) {
        // Dropped away from its target: back where it came from.
        cap->setOpacity(253);
        if (stage == Stage::CapBack) {
            cap->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, parkedCap->position()),
                                                  kiln::Callback::create([this] {
                                                      // The parked picture takes the cap's place again, so
                                                      // the next touch on it can start a new carry.
                                                      cap->setOpacity(0);
                                                      parkedCap->setOpacity(255);
                                                      setIndication(5);
                                                  })));
        } else {
            cap->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, windowCentre()),
                                                  kiln::Callback::create([this] {
                                                      // Ready for another touch only after arriving, which
                                                      // also lets hint 2 start its path from the centre.
                                                      cap->setOpacity(255);
                                                      setIndication(2);
                                                  })));
        }
    } else if (cap->tag() == kArmed) {
        setIndication(stage == Stage::Tighten ? 7 : 1);
        cap->setTag(kNotArmed);
    } else if (brush->tag() == kArmed) {
        // The brush refuses touches at 254 until the callback at its resting place sets 255 again.
        brush->setOpacity(254);
        brush->setTag(kNotArmed);
        brush->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, brushRest()), kiln::Callback::create([this] {
                                       setIndication(3);
                                       brush->setOpacity(255);
                                   })));
    }
    TagStepScene::onTouchesEnded(touch, event);
}
