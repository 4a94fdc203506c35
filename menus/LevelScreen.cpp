/*
 * Builds the town map and drives a van along the road to the house the player taps, then opens the
 * phone-call scene. init lays out the town, holds touches back for 2 s and starts the music and at
 * most one popup after 0.7 s. A tap on a house sets targetIndex and schedules CarMovement, which
 * moves the van one waypoint at a time through stepCar; the last step schedules OpenView for the
 * moment of arrival. The van's place and direction are kept in carLastIndex and carDirection, from
 * which the next visit sets it up. The home button's opacity doubles as the flag that the map is
 * being left.
 */
#include "menus/LevelScreen.hpp"

#include "bridge/demoClass.hpp"
#include "menus/RateUsPopup.hpp"
#include "menus/UpdateAppPopup.hpp"
#include "menus/Wrenly_MainScreen.hpp"
#include "shell/Globals.hpp"
#include "shell/StoredKeys.hpp"
#include "story/Wrenly_IntroClass.hpp"
#include "story/Wrenly_StoryView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/MoreAppBTNCommon.hpp"
#include "toolkit/ParticleSetup.hpp"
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
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <tuple>

namespace {

constexpr const char* kMapMusic = "level screen.mp3";
constexpr const char* kCarSound = "Car.mp3";

// Scales design units to the window, each axis by its own factor: with POSX 2 and POSY 1.5, {100,
// 100} becomes {200, 150}.
kiln::Vec2 design(kiln::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// A sprite that shows `pattern` with 1 to `count` in turn, `perFrame` seconds each, for ever.
void animateForever(kiln::Sprite* sprite, const char* pattern, int count, float perFrame) {
    // Frame numbers start at 1, to match the picture names. One round lasts count * perFrame: ten
    // frames at 0.2 s make a 2 s loop.
    std::vector<std::string> frames;
    for (int i = 1; i <= count; ++i)
        frames.push_back(numbered(pattern, i));
    sprite->runAction(
        kiln::RepeatForever::create(kiln::Animate::create(kiln::Animation::create(frames, perFrame))));
}

// The pictures of the background's pieces, in the order of their points.
constexpr const char* kBackgroundPictures[] = {
    "LS_Water_Pit.png", "LS_Water_Pipe.png", "LS_water_1.png",         "LS_water_2.png",
    "LS_water_3.png",   "LS_Bulding.png",    "LS_Water_Pipe_Flow.png", "LS_Khado.png",
};
// Pictures and points are paired by index, and buildTown counts by the points, so a longer point
// list would read past the end of the pictures.
static_assert(std::size(kBackgroundPictures) == std::tuple_size_v<decltype(LevelScreen::kPoints.background)>);
// Indices into kBackgroundPictures of the two pieces that get an animation; they must follow if
// the list is reordered.
constexpr int kWater3 = 4;
constexpr int kPipeFlow = 6;

constexpr const char* kRoadPictures[] = {"LS_Road_1.png", "LS_Road_2.png", "LS_Road_3.png"};
constexpr int kRoadZ = 5;

constexpr int kCloudZ = 10;
constexpr float kCloudCrossing = 30.f; // seconds from the right end of the path to the left end

constexpr int kButtonZ = 100;

} // namespace

LevelScreen* LevelScreen::create() {
    return kiln::makeAuto<LevelScreen>();
}

kiln::Scene* LevelScreen::createScene() {
    return sceneHolding<LevelScreen>(kClassName);
}

bool LevelScreen::init() {
    // 1.
    if (!Layer::init()) return false;
    isBannerAdHide = false;
    demoClass::Show_Banner();
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    kiln::audio().stopAllEffects();
    isPlayTap = false;

    // 2.
    const kiln::Size window = kiln::director().windowSize();
    // The layer is squeezed to 0.8 along the window's longer side, so it shows 1.25 times that
    // length in its own units. sideOffset moves the help button and the ends of the clouds' path
    // to suit.
    sideOffset = 0;
    if (isIphone5) {
        sideOffset = 130;
        if (window.width > window.height)
            setScaleX(0.8f);
        else
            setScaleY(0.8f);
    }

    // 3. to 10.
    buildTown();

    // 11.
    homeButton = createSprite(this, "UI_home.png", isIphone5 ? -70.f : 60.f, window.height - 60, kButtonZ);
    helpButton = createSprite(this, "UI_intro.png", sideOffset + kPoints.help.x * POSX(),
                              kPoints.help.y * POSY(), kButtonZ);
    // Hidden until the first introduction has been opened; openIntroView shows it.
    helpButton->setVisible(!isFirstTimeIntro);

    // 12.
    keyListener = listenForBackKey(this, &LevelScreen::EnabledKeyBack, 1.f);
    touchListener = listenForTouches(this);
    // Turns input back on in case the scene before left it switched off, as a press animation on a
    // menu button does while it runs.
    kiln::input().setEnabled(true);
    touchCounter = 0;
    scheduleOnce(&LevelScreen::Start_Vocal, 0.7f);

    // 13. The placeholder never gets a picture; the overlay's button is inert for its first 2 s.
    sprMoreApp = kiln::Sprite::create();
    sprMoreApp->setPosition(window.width - 10, window.height - 280);
    sprMoreApp->setAnchor({1, 0});
    sprMoreApp->setVisible(false);
    addChild(sprMoreApp, kButtonZ);
    schedule(&LevelScreen::CheckMoreApp);
    moreAppOverlay = MoreAppBTNCommon::create();
    if (moreAppOverlay) {
        addChild(moreAppOverlay, kButtonZ);
        moreAppOverlay->imgMoreAppBTN->setPosition(970, 100);
        moreAppOverlay->imgMoreAppBTN->runAction(kiln::Delay::create(2.f));
    }

    // 14. Touches are gated for the first 2 s.
    DisableTouch();
    // Pairs with DisableTouch above; the delay outlasts the 0.7 s before Start_Vocal, so its popup
    // is already up when the map starts to take touches.
    scheduleOnce(&LevelScreen::EnableTouch, 2.f);
    return true;
}

void LevelScreen::buildTown() {
    const kiln::Size window = kiln::director().windowSize();

    // 3.
    background = createSprite(this, "LS_BG.png", window.width / 2, window.height / 2);
    background->setScale(1.f);
    for (std::size_t i = 0; i < kPoints.background.size(); ++i)
        backgroundGroup.push_back(
            createSprite(background, kBackgroundPictures[i], design(kPoints.background[i])));
    animateForever(backgroundGroup[kWater3], "LS_water_3_Anim_%d.png", 10, 0.2f);
    // The flow is a child of the pipe piece, so its point is measured in that piece's space and
    // not in the background's.
    kiln::Sprite* flow =
        createSprite(backgroundGroup[kPipeFlow], "LS_Water_Pipe_Flow_1.png", design(kPoints.pipeFlow));
    animateForever(flow, "LS_Water_Pipe_Flow_%d.png", 10, 0.1f);

    // 4.
    kiln::Sprite* road1 = createSprite(background, kRoadPictures[0], design(kPoints.roads[0]));
    roadGroup.push_back(road1);
    roadGroup.push_back(createSprite(road1, kRoadPictures[1], design(kPoints.roads[1]), kRoadZ));
    roadGroup.push_back(createSprite(road1, kRoadPictures[2], design(kPoints.roads[2]), kRoadZ));

    // 5.
    for (const kiln::Vec2& p : kPoints.waypoints)
        waypoints.push_back(design(p));

    // 6. The van stands where the last visit left it, facing as it then did.
    const int last =
        waypoints.empty() ? 0 : std::clamp(carLastIndex, 0, static_cast<int>(waypoints.size()) - 1);
    // The pictures are numbered 1 to 4, so a stored direction outside that range still names a
    // real one.
    const int direction = std::clamp(carDirection, 1, 4);
    car = createSprite(road1, numbered("LS_Car_%d.png", direction),
                       waypoints.empty() ? kiln::Vec2{} : waypoints[last]);
    const kiln::Size carSize = car->contentSize();
    // Centres the plate on the van's top edge; as a child it travels with the van.
    createSprite(car, "LS_CarTag.png", carSize.width / 2, carSize.height)->setTag(TagBusy);
    // Equal indices mean the van is at rest; a tap on a house changes targetIndex alone.
    currentIndex = targetIndex = last;

    // 7.
    for (int i = 0; i < kHouses; ++i) {
        // Houses are stored in level order, from which onTouchesBegan derives both the level
        // number and the waypoint.
        houses.push_back(createSprite(this, numbered("LS_Level_%d.png", i + 1),
                                      design(kPoints.houses[static_cast<std::size_t>(i)].at)));
        housePlates.push_back(createSprite(this, numbered("LS_LevelTag_%d.png", i + 1),
                                           design(kPoints.houses[static_cast<std::size_t>(i)].plateAt)));
    }

    // 8. Each draw separately: the size, then the two halves of the sway.
    for (const kiln::Vec2& p : kPoints.smallTrees) {
        kiln::Sprite* tree = createSprite(this, "LS_tree-2.png", design(p));
        tree->setAnchor({0.692f, 0.283f});
        // The random size and times keep the trees from swaying in step. A fraction of 0.5 gives a
        // scale of 0.8, and the tree then swings between 0.8 and 0.9.
        const float s = 0.6f + 0.4f * kiln::randomFraction();
        tree->setScale(s);
        const float grow = 0.5f + 0.4f * kiln::randomFraction();
        const float shrink = 0.5f + 0.4f * kiln::randomFraction();
        tree->runAction(kiln::RepeatForever::create(
            kiln::Sequence::create(kiln::ScaleTo::create(grow, s + 0.1f), kiln::ScaleTo::create(shrink, s))));
    }

    // 9.
    for (const kiln::Vec2& p : kPoints.trees) {
        kiln::Sprite* tree = createSprite(this, "LS_Tree.png", design(p));
        tree->setAnchor({0.71f, 0.176f});
        tree->setScale(0.9f + 0.2f * kiln::randomFraction());
        // The lean to the right takes about twice as long because it covers 2 degrees, from -1 to
        // 1, while the other two parts cover 1 degree each.
        const float left = 0.8f + 0.4f * kiln::randomFraction();
        const float right = 1.8f + 0.4f * kiln::randomFraction();
        const float back = 0.8f + 0.4f * kiln::randomFraction();
        tree->runAction(kiln::RepeatForever::create(
            kiln::Sequence::create(kiln::RotateTo::create(left, -1.f), kiln::RotateTo::create(right, 1.f),
                                   kiln::RotateTo::create(back, 0.f))));
    }

    // 10. Each cloud first finishes the share of the crossing still ahead of it at the same speed.
    const float rightEnd = window.width + 100 + sideOffset;
    const float leftEnd = -100 - sideOffset;
    for (const kiln::Vec2& p : kPoints.clouds) {
        const kiln::Vec2 at = design(p);
        kiln::Sprite* cloud = createSprite(this, "LS_Cloud.png", at, kCloudZ);
        // The share of the path left to the cloud. In a window 1024 wide with no side offset the
        // path runs from 1124 to -100, so a cloud at 512 has 612 of 1224 points ahead: 0.5, or 15
        // s. A cloud already past the left end gets 0, not a negative time.
        const float ahead = std::max(0.f, (at.x - leftEnd) / (rightEnd - leftEnd));
        cloud->runAction(kiln::Sequence::create(kiln::MoveTo::create(kCloudCrossing * ahead, {leftEnd, at.y}),
                                                kiln::RepeatForever::create(kiln::Sequence::create(
                                                    kiln::Place::create({rightEnd, at.y}),
                                                    kiln::MoveTo::create(kCloudCrossing, {leftEnd, at.y})))));
    }
}

void LevelScreen::Start_Vocal(float) {
    kiln::audio().playBackgroundMusic(kMapMusic, true);
    // At most one, in this order of priority.
    if (isFirstTimeIntro) {
        openIntroView();
    } else if (HowManyTimePlayLevels >= 3 && !storedBool(keys::UserRatingDone)) {
        // Starts the count again, so the rating popup returns after three more levels unless the
        // rating has been stored as done.
        HowManyTimePlayLevels = 0;
        if (RateUsPopup* popup = RateUsPopup::create()) addChild(popup, kPopupZ);
    } else if (demoClass::isNewVersionOfAppInstalled() && !isFirstTimeOpenVersion) {
        // Set before the popup is made, so the update notice is not offered again while the flag
        // stands.
        isFirstTimeOpenVersion = true;
        kiln::log("========>>>>");
        if (UpdateAppPopup* popup = UpdateAppPopup::create()) addChild(popup, kPopupZ);
    }
    // Cleared whichever branch ran, so the introduction opens by itself on the first visit and
    // later from the help button.
    isFirstTimeIntro = false;
}

void LevelScreen::openIntroView() {
    if (Wrenly_IntroClass* intro = Wrenly_IntroClass::create()) {
        // The tag is how onKeyReleased finds out that the introduction is open.
        addChild(intro, Wrenly_IntroClass::kLocalZ, Wrenly_IntroClass::kTag);
        intro->setGlobalZ(Wrenly_IntroClass::kGlobalZ);
    }
    helpButton->setVisible(true);
}

// Tests run from the buttons to the houses, and the first hit among them ends the search.
// Returning false leaves the touch unclaimed.
bool LevelScreen::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return false;
    touchPoint = toNodeSpace(touch->location());

    // 1. Goes on to the next test afterwards.
    if (sprMoreApp->boundingBox().containsPoint(touchPoint) && moreAppIndex >= 0 &&
        static_cast<std::size_t>(moreAppIndex) < MoreAppBTNImgUrl.size())
        OpenMoreAppLink(static_cast<std::size_t>(moreAppIndex));

    // 2. The map is being left.
    if (homeButton->opacity() != 255) return false;

    // 3.
    if (homeButton->boundingBox().containsPoint(touchPoint)) {
        kiln::audio().stopAllEffects();
        TapSound();
        // From here on the opacity test above turns further touches away, so the title scene is
        // not requested twice. kLeavingOpacity has to differ from 255 for this to work.
        homeButton->setOpacity(kLeavingOpacity);
        if (kiln::Scene* title = Wrenly_MainScreen::createScene())
            replaceBehind<kiln::FadeTransition>(1.f, title);
        return true;
    }

    // 4.
    if (helpButton->boundingBox().containsPoint(touchPoint)) {
        kiln::audio().stopAllEffects();
        TapSound();
        helpButton->setOpacity(kLeavingOpacity);
        openIntroView();
        return true;
    }

    // 5.
    for (int i = 0; i < static_cast<int>(houses.size()); ++i) {
        if (!houses[i]->boundingBox().containsPoint(touchPoint)) continue;
        // The Back key would otherwise open the title scene while the van is driving.
        DisableKeyBack();
        // Levels count from 1 and the houses vector from 0: the first house, i = 0, is level 1.
        whichLevel = i + 1;
        homeButton->setOpacity(kLeavingOpacity);
        targetIndex = kPoints.houses[static_cast<std::size_t>(i)].waypoint;
        // Loops for the whole drive; OpenView ends it by stopping all effects.
        kiln::audio().playEffect(kCarSound, true);
        schedule(&LevelScreen::CarMovement);
        return true;
    }
    return true;
}

// Runs repeatedly while scheduled and starts a new segment once the van stands still. From
// waypoint 2 to 4, one call starts the move to 3, calls return early until it ends, the next
// starts the move to 4, and the call after that unschedules itself.
void LevelScreen::CarMovement(float) {
    const int last = static_cast<int>(waypoints.size()) - 1;
    if (last < 0) {
        unschedule(&LevelScreen::CarMovement);
        return;
    }
    // 1.
    targetIndex = std::min(targetIndex, last);
    currentIndex = std::min(currentIndex, last);
    // 2. The rest of this call still runs.
    if (currentIndex == targetIndex) unschedule(&LevelScreen::CarMovement);
    // 3. A step is under way.
    if (car->runningActionCount() > 0) return;

    if (currentIndex < targetIndex) {
        // 4.
        stepCar(currentIndex + 1, 4, 2);
    } else if (currentIndex == targetIndex) {
        // 5. Already at the house.
        carLastIndex = targetIndex;
        // Reached when the tapped house is where the van already stands: no segment is driven, so
        // stepCar does not schedule the arrival.
        scheduleOnce(&LevelScreen::OpenView, 0.f);
    } else {
        // 6. The house lies behind the van on the road.
        stepCar(currentIndex - 1, 1, 3);
    }
}

// One segment from the current waypoint to `next`, with the picture of its direction: the
// `rightPicture` when the segment heads right, else the `leftPicture`.
void LevelScreen::stepCar(int next, int rightPicture, int leftPicture) {
    // Both ends are read before currentIndex moves on, since the segment starts at the old
    // waypoint. currentIndex names the waypoint being driven to, not the one last passed.
    const kiln::Vec2 from = waypoints[currentIndex];
    const kiln::Vec2 to = waypoints[next];
    currentIndex = next;
    // Direction is judged by x alone, so a straight vertical segment takes the left picture.
    // Forward steps use 4 and 2, backward steps 1 and 3.
    carDirection = to.x > from.x ? rightPicture : leftPicture;
    car->setPicture(numbered("LS_Car_%d.png", carDirection));
    // Time grows with distance, which keeps the van's speed the same on short and long segments.
    const float seconds = from.distance(to) * kSecondsPerPoint;
    car->runAction(kiln::MoveTo::create(seconds, to));
    if (currentIndex == targetIndex) {
        // Stored at the start of the last segment; OpenView is timed to the same seconds as the
        // move, so it runs as the van arrives.
        carLastIndex = targetIndex;
        scheduleOnce(&LevelScreen::OpenView, seconds);
    }
}

void LevelScreen::OpenView(float) {
    // The tag lets the arrival happen once, even if OpenView is scheduled again.
    if (car->tag() == kArrivedTag) return;
    kiln::audio().stopAllEffects();
    car->setTag(kArrivedTag);
    // Turns the level number back into an index; the clamp keeps a number outside 1 to kHouses
    // within the houses vector.
    const int house = std::clamp(whichLevel, 1, kHouses) - 1;
    setParticle(houses[house]->position(), 0, false);
    // Leaves the sparkle 1 s on screen before the scene changes.
    runAction(after(1.f, [] {
        kiln::Scene* call = Wrenly_StoryView::createScene();
        if (!call) {
            kiln::log("LevelScreen: the phone call cannot be made");
            return;
        }
        replaceBehind<TransitionRoundFade>(0.5f, call);
    }));
}

void LevelScreen::setParticle(kiln::Vec2 point, float delay, bool complete) {
    if (ParticleSetup* sparkle = ParticleSetup::create()) {
        // Depth 15 puts the sparkle over the clouds at 10 and under the buttons at 100.
        addChild(sparkle, 15);
        sparkle->ResetParticle(complete, point, delay);
    }
}

void LevelScreen::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent*) {
    if (code != kiln::KeyCode::Back) return;
    // Looked up before anything changes, since it decides the meaning of Back: close the
    // introduction if it is open, else go to the title.
    kiln::Node* intro = getChildByTag(Wrenly_IntroClass::kTag);
    // Touches and the key stay off during the way out; closeIntroByBackKey turns them on again if
    // the map remains.
    DisableTouch();
    DisableKeyBack();
    kiln::audio().stopAllEffects();
    if (!intro) {
        if (kiln::Scene* title = Wrenly_MainScreen::createScene())
            replaceBehind<TransitionRoundFade>(1.f, title);
        return;
    }
    closeIntroByBackKey(intro);
}

// The introduction spins and shrinks away in 1 s. Its own Skip and its own closing stay live
// meanwhile and may remove it first, so the map gives its input back from its own timeline rather
// than from one that could go with the introduction.
void LevelScreen::closeIntroByBackKey(kiln::Node* intro) {
    intro->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::ScaleTo::create(1.f, 0.f), kiln::RotateBy::create(1.f, 360.f)),
        kiln::RemoveSelf::create()));
    // Keeps the node alive for the callback even if it has left the map by then, so that asking
    // for its parent is still valid.
    kiln::Retained<kiln::Node> closing(intro);
    runAction(after(1.f, [this, closing] {
        EnableTouch(0);
        EnabledKeyBack(0);
        // The parent test skips an introduction that has already been removed, by its own action
        // or otherwise.
        if (closing->parent() == this) closing->removeFromParent();
    }));
}

void LevelScreen::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    // The offset keeps the dragged node at the same distance from the finger instead of jumping
    // its anchor to it.
    if (dragNode) dragNode->setPosition(touchPoint + dragOffset);
}

void LevelScreen::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    ++touchCounter;
    kiln::log("pos[%d]=Vec2(POSX*%.2f,POSY*%.2f);", touchCounter, static_cast<double>(touchPoint.x),
              static_cast<double>(touchPoint.y));
}

void LevelScreen::update(float) {}

// Starts the drive without choosing a goal: targetIndex has to be set first. If it still equals
// currentIndex, CarMovement goes straight to OpenView.
void LevelScreen::CarSet() {
    kiln::audio().playEffect(kCarSound, true);
    schedule(&LevelScreen::CarMovement);
}

void LevelScreen::CheckMoreApp(float) {}

void LevelScreen::RefreshMoreBTN() {}
