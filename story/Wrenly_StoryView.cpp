/*
 * Plays a scripted phone call as a chain of timed callbacks: the opening sequence calls ring and
 * answer, and from there openWindow, bakeRim, Conversition, DoneView and goToToolBox follow one
 * another. The round window is a hole erased in maskTexture, a drawn copy of the shop background
 * that lies over the room and the customer. That copy is a snapshot, so maskImage has to run again
 * for a change of the hole or rim to show; update does this while the circle is scaling. The
 * speaking methods flip heroIdleTurn, which tells the idle poll whose clips to continue. If the
 * hero skeletons cannot be built, none of the chain is started and leaveWhenOnStage takes the
 * scene to the tool box instead.
 */
#include "story/Wrenly_StoryView.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "story/Wrenly_Phase8_BoxView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/PausePopupHost.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/render_texture.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* kIdleKey = "IDEAL";
constexpr const char* kLipKey = "LIPSING";
constexpr const char* kAbandonKey = "ABANDONED";

// Blend factors of the hole: it erases the mask wherever the circle picture is opaque.
constexpr unsigned kGlZero = 0;
// With a source factor of zero the result is mask * (1 - circle alpha): alpha 1 leaves 0, a full
// hole, and a soft edge of alpha 0.25 keeps 0.75 of the mask.
constexpr unsigned kGlOneMinusSrcAlpha = 0x0303;

constexpr const char* kHeroIdleCycle[] = {"Idle_EB", "Idle",    "Left",  "Random1",
                                          "Random2", "Random3", "Right", "Think"};
constexpr const char* kCustomerIdleCycle[] = {"Fon_Idle_EB", "Fon_Idle", "Fon_Random1", "Fon_Random2"};

// A picture of its own size at a design point; an empty sprite when the picture cannot be had.
kiln::Sprite* picture(kiln::Node* parent, const std::string& file, kiln::Vec2 at, int z) {
    kiln::Sprite* sprite = kiln::Sprite::create(file);
    if (!sprite) {
        kiln::log("Wrenly_StoryView: picture \"%s\" could not be loaded", file.c_str());
        // Callers position, scale and fade the result without a null check, so a missing picture
        // costs only its looks.
        sprite = kiln::Sprite::create();
    }
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

// Scales each axis on its own: with POSX() at 0.5 and POSY() at 0.75, the phone's (331, 166) lands
// on (165.5, 124.5).
kiln::Vec2 design(float x, float y) {
    return {x * POSX(), y * POSY()};
}

} // namespace

// The name is the stem of both skeleton files, so level 3 loads Girl.json and Girl.atlas. The
// empty string tells createPlayArea to build no customer.
const char* Wrenly_StoryView::CustomerSkeleton(int level) {
    switch (level) {
    case 1:
    case 6:
        return "Alex";
    case 2:
    case 3:
        return "Girl";
    case 4:
    case 5:
        return "Boy_2";
    default:
        return "";
    }
}

kiln::Scene* Wrenly_StoryView::createScene() {
    return sceneHolding<Wrenly_StoryView>(kClassName);
}

Wrenly_StoryView::~Wrenly_StoryView() = default;

bool Wrenly_StoryView::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    // Comes first because it may give the call up; init still goes on and succeeds then, since the
    // scene has to reach the stage before it can be replaced.
    createPlayArea();
    scheduleOnce(&Wrenly_StoryView::Start_Vocal, 1.f);

    wrenlySpeech_ =
        createSpeechBubble(this, design(kPoints.wrenlyBubble.x, kPoints.wrenlyBubble.y), 100, false);
    customerSpeech_ = createSpeechBubble(this, design(kPoints.customerBubble.x, kPoints.customerBubble.y),
                                         100, true, kiln::Vec2(200, 200));
    // The public pointers are second handles on the parts held by the two speech structs; view()
    // reads these, while the popups go through the structs.
    wrenlyBubble = wrenlySpeech_.bubble;
    wrenlyLabel = wrenlySpeech_.label;
    customerBubble = customerSpeech_.bubble;
    customerLabel = customerSpeech_.label;

    keyListener = listenForBackKey(this, &Wrenly_StoryView::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this);
    kiln::input().setEnabled(true);
    return true;
}

// Turns both kinds of failure, a null skeleton and a thrown std::exception, into one false result.
// After a failure heroSkeleton may already be set and on the layer, so test abandoned_ rather than
// that pointer.
bool Wrenly_StoryView::buildHeroes() {
    try {
        heroSkeleton = kiln::SkeletonNode::create("Wrenly.json", "Wrenly.atlas", 1.f);
        if (!heroSkeleton) throw std::runtime_error("no skeleton data for \"Wrenly\"");
        heroSkeleton->setPosition(design(649, -310));
        // The negative x scale mirrors the figure; the front-hand skeleton below takes the same
        // point and scale so that the two coincide.
        heroSkeleton->setScale(-POSX(), POSY());
        addChild(heroSkeleton, 6);
        HideSlot(heroSkeleton, "Tool_Box");
        HideSlot(heroSkeleton, "Tool_Box2");

        heroFrontSkeleton =
            kiln::SkeletonNode::create("Wrenly_Hand_Front.json", "Wrenly_Hand_Front.atlas", 1.f);
        if (!heroFrontSkeleton) throw std::runtime_error("no skeleton data for \"Wrenly_Hand_Front\"");
        heroFrontSkeleton->setPosition(design(649, -310));
        heroFrontSkeleton->setScale(-POSX(), POSY());
        addChild(heroFrontSkeleton, 6);
        heroFrontSkeleton->setVisible(false);
        return true;
    } catch (const std::exception& failure) {
        kiln::log("Wrenly_StoryView: the characters could not be built (%s); going on to the tool box",
                  failure.what());
        return false;
    }
}

void Wrenly_StoryView::createPlayArea() {
    kiln::Size window = kiln::director().windowSize();
    kiln::Vec2 centre(window.width / 2, window.height / 2);

    maskTexture =
        kiln::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    // Without a render texture the call still runs; maskImage then returns at its first check.
    if (maskTexture) {
        maskTexture->setPosition(centre);
        addChild(maskTexture, 5);
    }
    shopBackground = picture(this, "StoryView_BG.png", centre, 1);
    shopBackground->setScale(POSX(), POSY());
    phoneSprite = picture(this, "StoryView_Phone.png", design(331, 166), 6);

    // Returning here leaves the hole, rim, room, customer and both buttons null, and the opening
    // sequence is never started.
    if (!buildHeroes()) {
        // Asked for once this scene is on stage by itself: a request made now, while the scene
        // that brings this one in is still preparing its own switch, would be overwritten by it.
        abandoned_ = true;
        schedule(kAbandonKey, [this](float dt) { leaveWhenOnStage(dt); });
        return;
    }

    holeCircle = picture(this, "StoryView_WhiteImg.png", design(236, 535), 0);
    // At scale 0 the circle erases nothing, so the first mask is the whole shop background.
    holeCircle->setScale(0.f);

    const std::string customer = CustomerSkeleton(whichLevel);
    if (!customer.empty()) {
        // Unlike the heroes, a customer that throws or comes back null does not end the call: the
        // pointer stays null and the voices and bubbles carry on.
        try {
            customerSkeleton = kiln::SkeletonNode::create(customer + ".json", customer + ".atlas", 1.f);
        } catch (const std::exception& failure) {
            kiln::log("Wrenly_StoryView: customer \"%s\" could not be built (%s)", customer.c_str(),
                      failure.what());
            customerSkeleton = nullptr;
        }
        if (customerSkeleton) {
            customerSkeleton->setPosition(design(236, 2));
            addChild(customerSkeleton, 0);
            customerSkeleton->setAnimation(0, "Fon_Idle", true);
        }
    } else {
        kiln::log("Wrenly_StoryView: level %d has no customer", whichLevel);
    }

    char room[64];
    // Level 3 gives StoryView_BesigndBG_3.png. Even the longest 32-bit number needs 20 + 11 + 4
    // characters and the terminator, 36 of the 64 bytes.
    std::snprintf(room, sizeof room, "StoryView_BesigndBG_%d.png", whichLevel);
    roomPicture = picture(this, room, centre, 0);

    menuButton = picture(this, "UI_Menu.png", kiln::Vec2(60, window.height - 60), kMenuZ);
    if (isIphone5) menuButton->setScaleX(0.8f);

    rimPicture = picture(this, "StoryView_white.png", design(296, 265), 0);
    // Both rim pictures stay transparent on stage; bakeRim makes them opaque just long enough to
    // be drawn into the mask.
    rimPicture->setOpacity(0);
    rimCircle = picture(this, "StoryView_WhiteImg.png", holeCircle->position(), 0);
    rimCircle->setOpacity(0);
    // Same picture and centre as the hole but 5 percent larger: for a hole of radius 100, the band
    // from 100 to 105 survives the erasing and forms the ring.
    rimCircle->setScale(1.05f);

    skipButton = createSprite(this, "UI_Skip.png", kPoints.skip.x * POSX(), kPoints.skip.y * POSY(), 10);

    // Polls for the whole call; IdealAnimation does nothing until the watched clip has played
    // through.
    schedule(kIdleKey, [this](float) { IdealAnimation(heroSkeleton); });

    // The opening: the phone rings at 1 s, the hero answers at 2 s.
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] { ring(); }),
                                     kiln::Delay::create(1.f), kiln::Callback::create([this] { answer(); })));
    // Has to come after the hole and rim sprites exist, because maskImage draws nothing while one
    // of them is null.
    maskImage();
}

void Wrenly_StoryView::ring() {
    unschedule(kLipKey);
    heroSkeleton->clearTrack(0);
    heroFrontSkeleton->setVisible(false);
    heroSkeleton->setVisible(true);
    heroSkeleton->setAnimation(0, "Idle_EB", false);
    PlaySFX("telephone ring.mp3");
    phoneSprite->setPicture("StoryView_Phone_Green.png");
}

void Wrenly_StoryView::answer() {
    heroSkeleton->setAnimation(0, "Recive_call", false);
    float d = GetAnimationDuration(heroSkeleton, "Recive_call");
    // Half way through the pick-up clip the ringing is cut: a clip of 1 s silences it after 0.5 s.
    // The tap follows the stop, which would otherwise cut it too.
    runAction(after(d / 2, [] {
        kiln::audio().stopAllEffects();
        TapSound();
    }));
    // Counts from the start of the answer, whatever the clip's length. The window thus starts to
    // open 3 s into the scene, and the talk begins at 4 s, after 0.5 s of growth and a 0.5 s rest.
    runAction(after(1.f, [this] { openWindow(); }));
}

void Wrenly_StoryView::openWindow() {
    maskImage();
    // Turns on the redraw through update(); without it the circle would grow while the mask kept
    // showing its old hole.
    scheduleUpdate();
    holeCircle->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.5f, 1.f), kiln::Delay::create(0.5f),
                                                 kiln::Callback::create([this] { bakeRim(); })));
}

void Wrenly_StoryView::bakeRim() {
    rimPicture->setOpacity(255);
    rimCircle->setOpacity(255);
    // Draws the rim into the texture, where it remains after the sprites are made transparent
    // again.
    maskImage();
    rimPicture->setOpacity(0);
    rimCircle->setOpacity(0);
    // Another redraw would repaint the mask with the rim transparent and lose the ring, so updates
    // end before the talk starts.
    unscheduleUpdate();
    Conversition();
}

void Wrenly_StoryView::update(float dt) {
    (void)dt;
    maskImage();
}

void Wrenly_StoryView::maskImage() {
    if (!maskTexture || !shopBackground || !rimPicture || !rimCircle || !holeCircle) return;
    // Lifts the room and customer from z 0 to the background's level, still under maskTexture at
    // 5, so that they show through the hole. The hero and phone at 6 stay in front of the mask.
    if (roomPicture) roomPicture->setLocalZ(1);
    if (customerSkeleton) customerSkeleton->setLocalZ(1);

    // On the first call, made while this scene is being built, the running scene may be another
    // one or null.
    kiln::Scene* scene = kiln::director().running();
    float sceneScaleY = scene ? scene->scaleY() : 1.f;
    // The scene's vertical scale would otherwise distort the copy. It is put back only after
    // renderNow, so that the drawing done there still sees 1.
    if (scene) scene->setScaleY(1.f);

    maskTexture->begin();
    shopBackground->visit();
    rimPicture->visit();
    rimCircle->visit();
    holeCircle->setBlendFunc(kiln::BlendFunc{kGlZero, kGlOneMinusSrcAlpha});
    // Drawn last so that it cuts through the background and the rim alike.
    holeCircle->visit();
    maskTexture->end();
    kiln::director().renderNow();

    if (scene) scene->setScaleY(sceneScaleY);
}

void Wrenly_StoryView::Conversition() {
    std::span<const PhoneLine> script = PhoneScript(whichLevel);
    // With no script there is no hang-up either: the window stays open and Skip is the way on.
    if (script.empty()) {
        kiln::log("Wrenly_StoryView: no conversation for level %d", whichLevel);
        return;
    }
    std::vector<kiln::Action*> steps;
    for (const PhoneLine& line : script) {
        // The callbacks run long after this loop and keep only a pointer, so the storage behind
        // the script must outlive the sequence.
        const PhoneLine* current = &line;
        steps.push_back(kiln::Callback::create([this, current] { startLine(*current); }));
        // The wait counts from the start of a line, not from the end of its voice: waits of 4 and
        // 3 s start lines at 0 and 4 s and the hang-up at 7 s.
        steps.push_back(kiln::Delay::create(line.next));
    }
    steps.push_back(kiln::Callback::create([this] {
        heroSkeleton->setAnimation(0, "Recive_call", false);
        DoneView();
    }));
    shopBackground->runAction(kiln::Sequence::create(steps));
}

void Wrenly_StoryView::startLine(const PhoneLine& line) {
    const bool hero = line.who == Speaker::Hero;
    if (hero)
        Wrenly_Speak(line.voice);
    else
        Customer_Speak(line.voice);
    // Read without a check, so each line needs at least one part.
    const BubblePart& first = line.parts[0];
    if (hero)
        WrenlyPopup(first.text, first.seconds, 0.f, first.dy);
    else
        CustomerPopup(first.text, first.seconds, 0.f, first.dy);

    const int count = line.partCount();
    if (count < 2) return;
    std::vector<kiln::Action*> later;
    for (int k = 1; k < count; ++k) {
        const BubblePart* part = &line.parts[k];
        // Each wait counts from the part before: parts with after at 2 and 3 s appear 2 s and 5 s
        // into the line. This sequence runs beside the main script and does not delay the next
        // line.
        later.push_back(kiln::Delay::create(part->after));
        later.push_back(kiln::Callback::create([this, part, hero] {
            if (hero)
                WrenlyPopup(part->text, part->seconds, 0.f, part->dy);
            else
                CustomerPopup(part->text, part->seconds, 0.f, part->dy);
        }));
    }
    runAction(kiln::Sequence::create(later));
}

void Wrenly_StoryView::DoneView() {
    // The clip was started by the caller just before; the same one serves for picking up and
    // hanging up.
    float d = GetAnimationDuration(heroSkeleton, "Recive_call");
    runAction(after(d / 2, [this] {
        phoneSprite->setPicture("StoryView_Phone_Red.png");
        kiln::audio().stopAllEffects();
        TapSound();
    }));
    // The mask must follow the circle again while it shrinks. The rim is transparent by now, so
    // the first redraw drops the ring.
    scheduleUpdate();
    holeCircle->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.5f, 0.f), kiln::Delay::create(0.5f),
                                                 kiln::Callback::create([this] { goToToolBox(); })));
}

void Wrenly_StoryView::goToToolBox() {
    // Skip and the hang-up both lead here; whichever comes first is the one switch.
    if (leaving_) return;
    // Set before the box is built, so a hang-up arriving during the one-second fade after Skip
    // changes nothing.
    leaving_ = true;
    kiln::Scene* box = Wrenly_Phase8_BoxView::createScene();
    if (!box) {
        kiln::log("Wrenly_StoryView: the tool box could not be built");
        return;
    }
    replaceBehind<TransitionRoundFade>(1.f, box);
}

void Wrenly_StoryView::leaveWhenOnStage(float dt) {
    (void)dt;
    kiln::Director& director = kiln::director();
    // Waits until the scene holding this layer is the running one and the director has no other
    // switch pending.
    if (director.running() != parent() || director.pending()) return;
    // Ends the poll first, so the switch is requested once.
    unschedule(kAbandonKey);
    goToToolBox();
}

void Wrenly_StoryView::Wrenly_Speak(const char* voice) {
    // The hero's track now belongs to the lip poll, so the idle poll watches the customer.
    heroIdleTurn = false;
    if (customerSkeleton) customerSkeleton->setAnimation(0, "Fon_Idle_EB", true);
    heroSkeleton->setAnimation(0, "Lipsing4", true);
    schedule(kLipKey, [this](float) { LipsingAnimation(heroSkeleton); });
    PlaySFX(voice);
}

void Wrenly_StoryView::Customer_Speak(const char* voice) {
    heroIdleTurn = true;
    // Both polls queue clips on the hero's track; the lip one has to end before the idle one takes
    // the hero over.
    unschedule(kLipKey);
    heroSkeleton->setAnimation(0, "Idle", true);
    if (customerSkeleton) customerSkeleton->setAnimation(0, "Fon_Random", true);
    PlaySFX(voice);
}

void Wrenly_StoryView::WrenlyPopup(const char* text, float seconds, float dx, float dy) {
    wrenlySpeech_.show(text, seconds, dx, dy);
}

void Wrenly_StoryView::CustomerPopup(const char* text, float seconds, float dx, float dy) {
    customerSpeech_.show(text, seconds, dx, dy);
}

void Wrenly_StoryView::IdealAnimation(kiln::SkeletonNode* skeleton) {
    (void)skeleton; // the members say who is watched
    if (heroIdleTurn) {
        if (TrackPlayedThrough(heroSkeleton))
            QueueAnimation(heroSkeleton, NextInCycle(kHeroIdleCycle, phoneCallIdleTurn));
    } else if (TrackPlayedThrough(customerSkeleton)) {
        QueueAnimation(customerSkeleton, NextInCycle(kCustomerIdleCycle, phoneCallIdleTurn));
    }
}

void Wrenly_StoryView::LipsingAnimation(kiln::SkeletonNode* skeleton) {
    (void)skeleton;
    if (!TrackPlayedThrough(heroSkeleton)) return;
    // Alternates the two mouth clips: turn 0 queues Lipsing1 and sets 1, turn 1 queues Lipsing2
    // and sets 0 again.
    if (phoneCallLipTurn == 0) {
        QueueAnimation(heroSkeleton, "Lipsing1");
        phoneCallLipTurn = 1;
    } else {
        QueueAnimation(heroSkeleton, "Lipsing2");
        phoneCallLipTurn = phoneCallLipTurn == 1 ? 0 : phoneCallLipTurn + 1;
    }
}

void Wrenly_StoryView::Start_Vocal(float dt) {
    (void)dt;
    PlaySFX("");
}

void Wrenly_StoryView::Tap_Sound() {
    PlaySFX("");
}
void Wrenly_StoryView::Entry_Sound() {
    PlaySFX("");
}

void Wrenly_StoryView::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent* event) {
    (void)code; // the back key is ignored here
    (void)event;
}

void Wrenly_StoryView::openPopup() {
    if (kiln::Node* popup = showPausePopup(this, kPopupZ)) popup->setScaleX(0.8f);
}

bool Wrenly_StoryView::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    // Layer coordinates, the same space as the buttons' bounding boxes, since both are children of
    // this layer.
    touchPoint = toNodeSpace(touch->location());
    if (abandoned_) return true;

    if (menuButton && menuButton->boundingBox().containsPoint(touchPoint)) {
        pressPauseButton(menuButton, [this] { openPopup(); });
    } else if (skipButton && skipButton->boundingBox().containsPoint(touchPoint)) {
        // Input goes off first so that a second tap cannot interfere. Dropping this layer's
        // actions also drops bubble parts still waiting from startLine, which could otherwise
        // reopen a bubble after it is hidden.
        DisableTouch();
        DisableKeyBack();
        stopAllActions();
        unscheduleAll();
        wrenlySpeech_.hide();
        customerSpeech_.hide();
        kiln::audio().stopAllEffects();
        goToToolBox();
    }
    return true;
}

void Wrenly_StoryView::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    // With no dragNode set, a move just updates touchPoint.
    if (dragNode) dragNode->setPosition(touchPoint);
}

void Wrenly_StoryView::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    (void)event;
    touchPoint = toNodeSpace(touch->location());
    kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", touchPoint.x, touchPoint.y);
}
