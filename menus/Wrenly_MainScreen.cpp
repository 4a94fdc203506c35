/*
 * Builds the title screen in its starting state, animates it one second later, and turns touches
 * into actions. init() lays out the sprites through createPlayArea(), which schedules
 * playMainScreen() for the entrance and IdealAnimation() for the hero. Start_Vocal() fires after
 * the same one-second delay, so voice, music and title begin together. onTouchesBegan() runs an
 * ordered list of hit tests, and a play tap leads to playRoad(), which swaps in the level scene.
 * The global music and effects flags set the switch pictures here and are flipped by taps.
 */
#include "menus/Wrenly_MainScreen.hpp"

#include "bridge/demoClass.hpp"
#include "menus/LevelScreen.hpp"
#include "shell/Config.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/MoreAppBTNCommon.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/application.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/random.hpp"
#include "kiln/ref.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

#include <array>
#include <exception>

namespace {

// A place in design units; `i5` adds (+1) or subtracts (-1) the narrow layout's offset from x.
struct Placement {
    // Null for the hero alone, whose entry goes through placed() and must not be given to
    // placeSprite().
    const char* picture;
    kiln::Vec2 at;
    // 0 for pieces that take no offset, such as the play button and the title pieces.
    int i5;
};

// The offset is added after scaling, so it is not itself multiplied by POSX(). The parked car
// lands at x = 913 * POSX() + I5_Width, the hero at x = 150 * POSX() - I5_Width.
kiln::Vec2 placed(const Placement& p) {
    return {p.at.x * POSX() + static_cast<float>(p.i5 * I5_Width), p.at.y * POSY()};
}

// Where the tool and screw pieces drop in, with the delay before each drop.
struct Drop {
    // Seconds counted from the start of playMainScreen(), not from the building of the screen.
    float delay;
    // Design units with no offset of their own. That fits because the four dropping pieces have i5
    // = 0; a piece with an offset would drift sideways as it falls.
    kiln::Vec2 to;
};

// The title screen's places in the order the screen is built: the garage and the van (children of
// the screen layer), the play button, the title group's pieces with the four pipes, the two
// switches, the hero (no picture: a skeleton) and the privacy label; then where the title's tool and
// screw pieces drop in once it plays.
struct Points {
    Placement shutter;
    Placement garage;
    Placement wheel;
    Placement car;
    Placement carParked;
    Placement play;
    Placement titleBoard;
    Placement titleName;
    Placement titleThe;
    Placement titleWrenly;
    // Bare points, because the picture names are built from the index in createPlayArea().
    std::array<kiln::Vec2, 4> pipes;
    Placement titleRound;
    Placement titleDismiss;
    Placement titleSaf;
    Placement titleScrew1;
    Placement titleScrew2;
    Placement titleRoad;
    Placement musicSwitch;
    Placement voiceSwitch;
    Placement hero;
    kiln::Vec2 privacy;
    Drop dismissDrop;
    Drop safDrop;
    Drop screw1Drop;
    Drop screw2Drop;
};
constexpr Points kPoints{
    .shutter = {"MainScreen_GarrageSutter.png", {926, 543}, +1},
    .garage = {"MainScreen_garage.png", {889, 474}, +1},
    .wheel = {"MainScreen_Wheel.png", {796, 270}, +1},
    .car = {"MainScreen_Car.png", {1300, 225}, +1},
    .carParked = {"MainScreen_Car.png", {913, 225}, +1},
    .play = {"MainScreen_playBtn.png", {532, 236}, 0},
    .titleBoard = {"MainScreen_title_board.png", {507, 590}, 0},
    .titleName = {"MainScreen_title_Orwin.png", {505, 639}, 0},
    .titleThe = {"MainScreen_title_the.png", {501, 600}, 0},
    .titleWrenly = {"MainScreen_title_wrenly.png", {510, 537}, 0},
    .pipes = {{{269, 637}, {395, 610}, {592, 618}, {616, 721}}},
    .titleRound = {"MainScreen_title_round.png", {274, 577}, 0},
    .titleDismiss = {"MainScreen_title_Dissmis.png", {592, 827}, 0},
    .titleSaf = {"MainScreen_title_saf.png", {387, 827}, 0},
    .titleScrew1 = {"MainScreen_title_Screw.png", {439, 827}, 0},
    .titleScrew2 = {"MainScreen_title_Screw.png", {566, 827}, 0},
    .titleRoad = {"MainScreen_title_Road.png", {486, 522}, 0},
    .musicSwitch = {"UI_sound_on.png", {60, 702}, -1},
    .voiceSwitch = {"UI_micon.png", {60, 596}, -1},
    .hero = {nullptr, {150, -170}, -1},
    .privacy = {127, 328},
    .dismissDrop = {1.0f, {592, 550}},
    .safDrop = {1.2f, {387, 551}},
    .screw1Drop = {1.4f, {439, 675}},
    .screw2Drop = {1.6f, {566, 675}},
};

constexpr const char* kMusicOff = "UI_sound_off.png";
constexpr const char* kVoiceOff = "UI_micoff.png";
constexpr const char* kShare = "UI_share.png";
// Used as it stands, without POSX() or POSY().
constexpr kiln::Vec2 kOutOfSight{100000, 100000};

// The hero.
constexpr const char* kHeroJson = "UI.json";
constexpr const char* kHeroAtlas = "UI.atlas";
// Idle and tap animations share this one track, and IdealAnimation() reads it to learn whether
// anything is still queued.
constexpr int kHeroTrack = 1;
// Repeated names weigh the draw: "Idle" and "Idle_EB" each hold two of the six entries, "Think"
// and "Laugh" one each, so about 1 in 3 against 1 in 6.
constexpr const char* kIdleList[] = {"Idle", "Idle_EB", "Think", "Laugh", "Idle_EB", "Idle"};

// The privacy label.
constexpr const char* kPrivacyText = "Privacy Policy";
constexpr const char* kPrivacyFont = "Arial Rounded MT Bold";
constexpr float kPrivacyFontSize = 35;

constexpr const char* kTitleVoice = "orwin tha wrenly.mp3";
constexpr const char* kTitleMusic = "main screen.mp3";
constexpr const char* kHeroTapSound = "tap2.mp3";

// A whole number of seconds, 3, 4 or 5, drawn once when a pulse loop is built.
float pulsePause() {
    return static_cast<float>(3 + kiln::random32() % 3);
}

// Forever: a pause, shrink to 0.9 and back to 1 (0.5 s each).
kiln::Action* pulseForever() {
    // The pause is fixed when the loop is built, so a node that drew 4 repeats every 5 s, and
    // nodes with different draws fall out of step. The scales are absolute: use this on a node
    // whose resting scale is 1.
    return kiln::RepeatForever::create(kiln::Sequence::create(kiln::Delay::create(pulsePause()),
                                                              kiln::ScaleTo::create(0.5f, 0.9f),
                                                              kiln::ScaleTo::create(0.5f, 1.f)));
}

// -5, 5, then 0 degrees, 0.1 s each.
kiln::Action* wobble() {
    // The angles are absolute and the last is 0, so the node ends level after 0.3 s whatever its
    // angle was before.
    return kiln::Sequence::create(kiln::RotateTo::create(0.1f, -5.f), kiln::RotateTo::create(0.1f, 5.f),
                                  kiln::RotateTo::create(0.1f, 0.f));
}

// A tapped button's answer: down by 0.9 and back to the design scale, 0.3 s each.
void pulse(kiln::Node* node) {
    // The first step multiplies the current scale, while the second sets a fixed one, so repeated
    // taps cannot shrink a button further and further.
    node->runAction(kiln::Sequence::create(kiln::ScaleBy::create(0.3f, 0.9f * POSX(), 0.9f * POSY()),
                                           kiln::ScaleTo::create(0.3f, POSX(), POSY())));
}

kiln::Sprite* placeSprite(kiln::Node* parent, const Placement& p) {
    return createSprite(parent, p.picture, placed(p));
}

void openInBrowser(const std::string& address) {
    if (auto* app = kiln::Application::instance())
        app->openURL(address);
    else
        kiln::log("no application to open \"%s\"", address.c_str());
}

} // namespace

Wrenly_MainScreen* Wrenly_MainScreen::create() {
    return kiln::makeAuto<Wrenly_MainScreen>();
}

kiln::Scene* Wrenly_MainScreen::createScene() {
    return sceneHolding<Wrenly_MainScreen>(kClassName);
}

// Order matters: createPlayArea() must come before the touch listener, whose handler uses the
// sprites without null checks, and before the narrow layout, which rescales sprBG. Only a failing
// Layer::init() makes this return false; a missing hero or overlay leaves a working screen.
bool Wrenly_MainScreen::init() {
    // 1.
    if (!Layer::init()) return false;
    // 2.
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    // 3.
    createPlayArea();
    // The same delay as playMainScreen(), so the spoken title goes with the title's entrance.
    scheduleOnce(&Wrenly_MainScreen::Start_Vocal, 1.0f);
    // 4. The back key is live at once; the scheduled enable changes nothing.
    keyListener = listenForBackKey(this, &Wrenly_MainScreen::EnabledKeyBack, 2.0f, true);
    // 5.
    touchListener = listenForTouches(this);
    kiln::input().setEnabled(true);
    // 6.
    if (isIphone5) {
        // Squeezes the whole layer, children included. The background is widened to make up for
        // it: 0.8 * 1.3 = 1.04, so it still spans slightly more than its usual width. Touches stay
        // aligned because the handlers convert them with toNodeSpace().
        setScaleX(0.8f);
        sprBG->setScaleX(1.3f);
    }
    // 7. The more-apps placeholder never gets a picture.
    const kiln::Size window = kiln::director().windowSize();
    sprMoreApp = kiln::Sprite::create();
    sprMoreApp->setPosition(window.width - 10, window.height - 280);
    // The position names the bottom right corner, 10 in from the window's right edge and 280 below
    // its top.
    sprMoreApp->setAnchor({1, 0});
    sprMoreApp->setVisible(false);
    addChild(sprMoreApp, 100);
    schedule(&Wrenly_MainScreen::CheckMoreApp);
    // 8.
    lblPrivacy = kiln::Label::createWithSystemFont(kPrivacyText, kPrivacyFont, kPrivacyFontSize, {},
                                                   kiln::HAlign::Left, kiln::VAlign::Top);
    // The position names the top left corner, so a longer text grows to the right and downwards.
    lblPrivacy->setAnchor({0, 1});
    lblPrivacy->setPosition(kPoints.privacy.x * POSX(), kPoints.privacy.y * POSY());
    lblPrivacy->setTextColor({0, 0, 0, 255});
    lblPrivacy->setColor({0, 0, 0});
    lblPrivacy->enableBold();
    addChild(lblPrivacy);
    // 9.
    moreAppOverlay = MoreAppBTNCommon::create();
    // The overlay is optional: without it the screen simply has no such button.
    if (moreAppOverlay) {
        addChild(moreAppOverlay, 100);
        moreAppOverlay->imgMoreAppBTN->setPosition(800, 100);
    }
    return true;
}

// Siblings are added from back to front, so moving a line changes what covers what. Pieces that
// appear later start at scale 0 or opacity 0, or wait at y 827 above their landing places;
// playMainScreen() relies on these starting states.
void Wrenly_MainScreen::createPlayArea() {
    const kiln::Size window = kiln::director().windowSize();
    const kiln::Vec2 centre{window.width / 2, window.height / 2};

    sprSky = createSprite(this, "MainScreen_Sky.png", centre);
    sprSky->setScale(1.f);
    sprBG = createSprite(this, "MainScreen_BG.png", centre);
    // Takes the same offset as the garage, shutter, wheel and car, whose i5 is +1, so that the
    // group stays together.
    sprGarageBG = createSprite(this, "MainScreen_garage_bg.png", centre + kiln::Vec2(float(I5_Width), 0));

    sprShutter = placeSprite(this, kPoints.shutter);
    // Hung by its top edge: shrinking the height to 0 then pulls the bottom up instead of closing
    // on the middle. The placement's y is therefore that of the top edge.
    sprShutter->setAnchor({0.5f, 1.f});
    // Rolls up.
    sprShutter->runAction(
        kiln::Sequence::create(kiln::Delay::create(3.0f), kiln::ScaleTo::create(2.0f, 1.f, 0.f)));

    sprGarage = placeSprite(this, kPoints.garage);
    sprWheel = placeSprite(this, kPoints.wheel);

    // Drives in.
    sprCar = placeSprite(this, kPoints.car);
    // Moves 1300 - 913 = 387 design units to the left; both ends carry the same offset, so it
    // cancels out. The drive lasts from 3.5 s to 4.5 s, while the shutter is rolling up from 3 s
    // to 5 s.
    sprCar->runAction(kiln::Sequence::create(kiln::Delay::create(3.5f),
                                             kiln::MoveTo::create(1.0f, placed(kPoints.carParked))));

    // Pops in.
    sprPlay = placeSprite(this, kPoints.play);
    sprPlay->setScale(0.f);
    // Settles at scale 1 after 1.0 + 0.5 + 3 * 0.2 = 2.1 s. The pulse from playMainScreen() begins
    // its first pause at about 2.5 s, so the two never scale the button at once.
    sprPlay->runAction(kiln::Sequence::create(
        kiln::Delay::create(1.0f), kiln::ScaleTo::create(0.5f, 1.2f), kiln::ScaleTo::create(0.2f, 0.9f),
        kiln::ScaleTo::create(0.2f, 1.1f), kiln::ScaleTo::create(0.2f, 1.0f)));

    // A layer of its own lets the title wobble and pulse as one piece. Its children are placed in
    // this layer's space, which is why the board's hit test converts the touch separately.
    titleLayer = kiln::Layer::create();
    addChild(titleLayer);
    titleBoard = placeSprite(titleLayer, kPoints.titleBoard);
    titleBoard->setScale(0.f);
    titleName = placeSprite(titleLayer, kPoints.titleName);
    titleName->setScale(0.f);
    titleThe = placeSprite(titleLayer, kPoints.titleThe);
    titleThe->setScale(0.f);
    titleWrenly = placeSprite(titleLayer, kPoints.titleWrenly);
    titleWrenly->setScale(0.f);
    for (int i = 0; i < 4; ++i) {
        const std::string picture = "MainScreen_title_Pipe_" + std::to_string(i + 1) + ".png";
        titlePipe[i] =
            createSprite(titleLayer, picture, kPoints.pipes[i].x * POSX(), kPoints.pipes[i].y * POSY());
        // Hidden by opacity rather than scale, as playMainScreen() fades these in without scaling
        // them.
        titlePipe[i]->setOpacity(0);
    }
    titleRound = placeSprite(titleLayer, kPoints.titleRound);
    titleRound->setOpacity(0);
    titleDismiss = placeSprite(titleLayer, kPoints.titleDismiss);
    titleSaf = placeSprite(titleLayer, kPoints.titleSaf);
    titleScrew1 = placeSprite(titleLayer, kPoints.titleScrew1);
    titleScrew2 = placeSprite(titleLayer, kPoints.titleScrew2);
    // The drop only moves the piece, so this smaller size lasts.
    titleScrew2->setScale(0.7f);
    titleRoad = placeSprite(titleLayer, kPoints.titleRoad);
    // Hung by its top edge, so it unfolds downwards and then swings around that edge.
    titleRoad->setAnchor({0.5f, 1.f});
    titleRoad->setScale(0.f);

    sprMusic = placeSprite(this, kPoints.musicSwitch);
    sprMusic->setScale(0.f);
    // The picture must show the setting kept from before, since the flag outlives this screen.
    if (music == 0) sprMusic->setPicture(kMusicOff);
    sprVoice = placeSprite(this, kPoints.voiceSwitch);
    sprVoice->setScale(0.f);
    if (effects == 0) sprVoice->setPicture(kVoiceOff);
    sprShare = createSprite(this, kShare, kOutOfSight);
    sprShare->setScale(0.f);

    try {
        hero = kiln::SkeletonNode::create(kHeroJson, kHeroAtlas, 1.f);
    } catch (const std::exception& error) {
        // A failed load costs only the hero: the pointer stays null, and the code that uses it
        // checks first.
        kiln::log("Wrenly_MainScreen: no hero: %s", error.what());
        hero = nullptr;
    }
    if (hero) {
        hero->setPosition(placed(kPoints.hero));
        addChild(hero);
        // Loops until IdealAnimation() queues something behind it.
        hero->setAnimation(kHeroTrack, "Idle", true);
    } else {
        kiln::log("Wrenly_MainScreen: the hero skeleton \"%s\" cannot be built", kHeroJson);
    }
    idleList.assign(std::begin(kIdleList), std::end(kIdleList));

    schedule(&Wrenly_MainScreen::IdealAnimation);
    scheduleOnce(&Wrenly_MainScreen::playMainScreen, 1.0f);
}

// Runs once, a second after the screen is built. Actions started on the same node run side by
// side, so each delay here counts from this call and not from the end of the action above it.
void Wrenly_MainScreen::playMainScreen(float) {
    titleBoard->runAction(kiln::ScaleTo::create(0.5f, 1.f));
    titleName->runAction(kiln::EaseBounceOut::create(kiln::ScaleTo::create(0.5f, 1.f)));
    titleThe->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.3f), kiln::EaseBounceOut::create(kiln::ScaleTo::create(0.5f, 1.f))));
    titleWrenly->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.2f), kiln::EaseBounceOut::create(kiln::ScaleTo::create(0.5f, 1.f))));

    // Pipe 4 stays hidden.
    for (int i = 0; i < 3; ++i)
        titlePipe[i]->runAction(kiln::FadeTo::create(0.8f, 255));
    // The endless turn has to be the last step, since nothing placed after it would be reached.
    titleRound->runAction(kiln::Sequence::create(
        kiln::FadeTo::create(0.8f, 255), kiln::RepeatForever::create(kiln::RotateBy::create(2.0f, 360.f))));

    // Each piece falls straight down, its x being that of its starting place, and they land in
    // turn at 1.5, 1.7, 1.9 and 2.1 s.
    const struct {
        kiln::Sprite* piece;
        Drop drop;
    } drops[] = {{titleDismiss, kPoints.dismissDrop},
                 {titleSaf, kPoints.safDrop},
                 {titleScrew1, kPoints.screw1Drop},
                 {titleScrew2, kPoints.screw2Drop}};
    for (const auto& d : drops)
        d.piece->runAction(
            kiln::Sequence::create(kiln::Delay::create(d.drop.delay),
                                   kiln::MoveTo::create(0.5f, {d.drop.to.x * POSX(), d.drop.to.y * POSY()})));

    titleLayer->runAction(kiln::Sequence::create(kiln::Delay::create(1.0f), wobble()));
    // The first wobble ends at 1.3 s and this one starts at 1.7 s, so they do not fight over the
    // angle. The title is level again at 2.0 s, when the pulse loop takes over.
    titleLayer->runAction(kiln::Sequence::create(kiln::Delay::create(1.7f), wobble(), pulseForever()));

    sprPlay->runAction(kiln::Sequence::create(kiln::Delay::create(1.5f), pulseForever()));

    // The first swing goes from 0 to 10 degrees; later ones cover 20 degrees in the same second.
    titleRoad->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.4f, 1.f),
        kiln::RepeatForever::create(kiln::Sequence::create(kiln::RotateTo::create(1.0f, 10.f),
                                                           kiln::RotateTo::create(1.0f, -10.f)))));

    // pulseForever() is called anew for each button, so each draws its own pause.
    for (kiln::Sprite* button : {sprMusic, sprVoice, sprShare})
        button->runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.5f, 1.f),
                                                 pulseForever()));
}

void Wrenly_MainScreen::Start_Vocal(float) {
    demoClass::QIVPromotion_ShowHomeScreenPopup(true);
    // Must come before PlaySFX(), or it would cut off the title voice as well.
    kiln::audio().stopAllEffects();
    // Takes the lock that the board's hit test asks for, so an early tap does not start the voice
    // a second time over itself.
    spriteTouchOFF(titleBoard, 2);
    PlaySFX(kTitleVoice);
    // Plays on into the level map: nothing here stops it.
    kiln::audio().playBackgroundMusic(kTitleMusic, true);
}

// Keeps the hero moving by queueing three animations whenever the track has nothing waiting. A
// draw of "Laugh" gives Laugh, Idle, Idle_EB; once Idle_EB is playing with no successor, the next
// three are added. The empty-list test also guards the modulo below.
void Wrenly_MainScreen::IdealAnimation(float) {
    if (!hero || idleList.empty() || hero->opacity() != 255) return;
    const kiln::TrackEntry* current = hero->current(kHeroTrack);
    // Without this test every call would add three more entries and the queue would grow without
    // end. It also leaves a tap sequence alone until its closing "Idle" is playing.
    if (current && current->next()) return;
    const std::string& idle = idleList[kiln::random32() % idleList.size()];
    hero->addAnimation(kHeroTrack, idle, false, 0.f);
    hero->addAnimation(kHeroTrack, "Idle", false, 0.f);
    hero->addAnimation(kHeroTrack, "Idle_EB", false, 0.f);
}

// The tests run in a fixed order and, apart from the first, a hit ends the search. Boxes are
// compared in this layer's space. The result is true in every case, null touch included.
bool Wrenly_MainScreen::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return true;
    touchPoint = toNodeSpace(touch->location());

    // 1. Goes on to the next test afterwards.
    if (sprMoreApp->boundingBox().containsPoint(touchPoint) && moreAppIndex >= 0 &&
        static_cast<std::size_t>(moreAppIndex) < MoreAppBTNImgUrl.size())
        OpenMoreAppLink(static_cast<std::size_t>(moreAppIndex));

    // 2.
    if (lblPrivacy->boundingBox().containsPoint(touchPoint)) {
        // Tested ahead of the busy check, so the link answers even while the background is busy.
        openInBrowser(PrivacyPolicyURL());
        return true;
    }

    // 3. The play button (and the share sheet) keep the background busy for 2 s.
    if (sprBG->runningActionCount() > 0) return true;

    // 4.
    if (sprPlay->boundingBox().containsPoint(touchPoint)) {
        // The delay changes nothing on screen; it serves as a timer that step 3 reads through
        // runningActionCount(). Any other action run on sprBG would block the buttons for as long
        // as it lasts.
        sprBG->runAction(kiln::Delay::create(2.0f));
        demoClass::QIVPromotion_HideMoreButton();
        TapButtonSound();
        isPlayTap = true;
        if (ParticleSetup* sparkle = ParticleSetup::create()) {
            addChild(sparkle, 1000000);
            sparkle->ResetParticle(false, touchPoint, 0);
        }
        DisableTouch();
        // The wait leaves time for the sound and the sparkle, and the 2 s of busy background
        // outlast it, so a second tap cannot schedule another scene change.
        runAction(after(1.0f, [this] { playRoad(); }));
        return true;
    }

    // 5.
    if (sprVoice->boundingBox().containsPoint(touchPoint) && spriteTouchOFF(sprVoice, 1)) {
        TapButtonSound();
        pulse(sprVoice);
        // Flag, volume and picture change together; changing one alone would make the switch show
        // the wrong state.
        if (effects == 1) {
            sprVoice->setPicture(kVoiceOff);
            effects = 0;
            kiln::audio().setEffectsVolume(0.f);
        } else {
            effects = 1;
            kiln::audio().setEffectsVolume(1.f);
            sprVoice->setPicture(kPoints.voiceSwitch.picture);
        }
        return true;
    }

    // 6.
    if (sprMusic->boundingBox().containsPoint(touchPoint) && spriteTouchOFF(sprMusic, 1)) {
        TapButtonSound();
        pulse(sprMusic);
        if (music != 1) {
            music = 1;
            kiln::audio().setBackgroundMusicVolume(1.f);
            sprMusic->setPicture(kPoints.musicSwitch.picture);
        } else {
            sprMusic->setPicture(kMusicOff);
            music = 0;
            // Silenced, not stopped: the track runs on, and the next tap only has to raise the
            // volume.
            kiln::audio().setBackgroundMusicVolume(0.f);
        }
        return true;
    }

    // 7. Out of sight: no real touch reaches it.
    if (sprShare->boundingBox().containsPoint(touchPoint) && spriteTouchOFF(sprShare, 1)) {
        sprBG->runAction(kiln::Delay::create(2.0f));
        TapButtonSound();
        demoClass::QIVPromotion_HideMoreButton();
        pulse(sprShare);
        // The three buttons are hidden just for the length of the Open_Share_Sheet() call and
        // shown again as soon as it returns.
        for (kiln::Node* n : {static_cast<kiln::Node*>(sprPlay), static_cast<kiln::Node*>(sprMusic),
                              static_cast<kiln::Node*>(sprVoice)})
            n->setVisible(false);
        demoClass::Open_Share_Sheet();
        for (kiln::Node* n : {static_cast<kiln::Node*>(sprPlay), static_cast<kiln::Node*>(sprMusic),
                              static_cast<kiln::Node*>(sprVoice)})
            n->setVisible(true);
        return true;
    }

    // 8.
    const kiln::Vec2 inTitle = titleLayer->toNodeSpace(touch->location());
    if (titleBoard->boundingBox().containsPoint(inTitle) && spriteTouchOFF(titleBoard, 2)) {
        PlaySFX(kTitleVoice);
        pulse(titleLayer);
        return true;
    }

    // 9.
    if (hero && hero->boundingBox().containsPoint(touchPoint)) {
        const float d = GetAnimationDuration(hero, "Tap1") + GetAnimationDuration(hero, "Tap2") +
                        GetAnimationDuration(hero, "Tap3");
        // The cast drops the fraction: animations adding up to 2.7 s ask for a lock of 2.
        if (spriteTouchOFF(hero, static_cast<int>(d))) {
            // Starts the tap sequence at once in place of the idle; the looping "Idle" at its end
            // gives IdealAnimation() an entry with no successor to continue from.
            hero->setAnimation(kHeroTrack, "Tap1", false);
            hero->addAnimation(kHeroTrack, "Tap2", false, 0.f);
            hero->addAnimation(kHeroTrack, "Tap3", false, 0.f);
            hero->addAnimation(kHeroTrack, "Idle", true, 0.f);
            PlaySFX(kHeroTapSound);
        }
    }
    return true;
}

// The level scene is built first in both cases, so its construction is finished before the advert
// is requested or a transition starts.
void Wrenly_MainScreen::playRoad() {
    kiln::Scene* next = LevelScreen::createScene();
    if (!isshowFullAdAtLevelScreenFromService) {
        replaceBehind<TransitionRoundFade>(0.6f, next);
    } else {
        demoClass::ShowFullScreenAd();
        replaceBehind<kiln::FadeTransition>(0.1f, next);
    }
}

void Wrenly_MainScreen::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    if (dragNode) dragNode->setPosition(touchPoint);
}

void Wrenly_MainScreen::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    // Rounded to whole units and printed as an expression in the form used for placements: a touch
    // at (532.4, 236.1) gives Vec2(POSX*532,POSY*236).
    kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(touchPoint.x),
              static_cast<double>(touchPoint.y));
}

void Wrenly_MainScreen::onKeyReleased(kiln::KeyCode code, kiln::KeyEvent*) {
    if (code == kiln::KeyCode::Back) demoClass::getInstance();
}

void Wrenly_MainScreen::update(float) {}

void Wrenly_MainScreen::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}

void Wrenly_MainScreen::Entry_Sound() {
    PlaySFX("");
}

void Wrenly_MainScreen::CheckMoreApp(float) {}

void Wrenly_MainScreen::RefreshMoreBTN() {}

void Wrenly_MainScreen::ViewScaleFirstTime() {}
