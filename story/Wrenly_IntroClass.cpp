#include "story/Wrenly_IntroClass.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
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
#include "kiln/ref.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

#include <exception>
#include <string>
#include <vector>

int Wrenly_IntroClass::introLipCounter = 0;

namespace {

constexpr const char* kLipsingKey = "LIPSING";

constexpr int kFigureZ = 6;
constexpr int kBubbleZ = 100;

// One voiced line: its voice, the bubble's first part and, when the line has one, its second part
// shown `firstFor` seconds later.
struct IntroLine {
    const char* voice;
    const char* first;
    float firstFor;
    const char* second; // nullptr: a single part
    float secondFor;
};
constexpr IntroLine kLines[] = {
    {"1.mp3", "Hello guys, I am Orwin but people", 2.5f, "address me Wrenly.", 2.07f},   // at 0
    {"2.mp3", "I have a repair shop that", 1.9f, "mends all sorts of items.", 1.81f},    // at 4.57
    {"3.mp3", "It is popularly known as", 2.f, "Wrenly's repair shop and", 1.64f},       // at 8.28
    {"4.mp3", "I will be at your service anytime.", 2.46f, nullptr, 0.f},                // at 11.92
    {"5.mp3", "I am just a call away for", 1.8f, "repairing any sort of items.", 1.59f}, // at 14.38
};
// The waits on the background between the lines, then before the closing (3.39 s and 1 s).
constexpr float kAfterLine[] = {4.57f, 3.71f, 3.64f, 2.46f};
constexpr float kAfterLastLine = 3.39f;
constexpr float kBeforeClosing = 1.f;

kiln::SkeletonNode* buildFigure(const char* json, const char* atlas) {
    try {
        kiln::SkeletonNode* figure = kiln::SkeletonNode::create(json, atlas, 1.f);
        if (!figure) kiln::log("Wrenly_IntroClass: the skeleton \"%s\" cannot be built", json);
        return figure;
    } catch (const std::exception& failure) {
        kiln::log("Wrenly_IntroClass: the skeleton \"%s\" cannot be built: %s", json, failure.what());
        return nullptr;
    }
}

} // namespace

Wrenly_IntroClass* Wrenly_IntroClass::create() {
    return kiln::makeAuto<Wrenly_IntroClass>();
}

kiln::Scene* Wrenly_IntroClass::createScene() {
    return sceneHolding<Wrenly_IntroClass>(kClassName);
}

Wrenly_IntroClass::~Wrenly_IntroClass() = default;

bool Wrenly_IntroClass::init() {
    if (!Layer::init()) return false;
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    demoClass::QIVPromotion_HideMoreButton();
    demoClass::QIVPromotion_HideMoreButton();
    // The level map's spin-out turns and shrinks the layer about this point, near the top right.
    setAnchor({0.92f, 0.92f});
    createPlayArea();
    scheduleOnce(&Wrenly_IntroClass::Start_Vocal, 1.f);

    keyListener = listenForBackKey(this, &Wrenly_IntroClass::EnableKeyBack, 1.f);
    touchListener = listenForTouches(this, true);
    kiln::input().setEnabled(true);
    return true;
}

void Wrenly_IntroClass::createPlayArea() {
    const kiln::Size window = kiln::director().windowSize();

    // 1.
    introBackground = createSprite(this, "PopUp_Bg.png", window.width / 2, window.height / 2, 0);

    // 2. The side view stays hidden.
    heroSkeleton = buildFigure("Wrenly.json", "Wrenly.atlas");
    if (heroSkeleton) {
        heroSkeleton->setPosition(kPoints.hero.x * POSX(), kPoints.hero.y * POSY());
        heroSkeleton->setScale(-POSX(), POSY());
        heroSkeleton->setVisible(false);
        HideSlot(heroSkeleton, "Tool_Box");
        HideSlot(heroSkeleton, "Tool_Box2");
        addChild(heroSkeleton, kFigureZ);
    }

    // 3. The figure that speaks.
    heroFrontSkeleton = buildFigure("Wrenly_Hand_Front.json", "Wrenly_Hand_Front.atlas");
    if (heroFrontSkeleton) {
        heroFrontSkeleton->setPosition(kPoints.heroFront.x * POSX(), kPoints.heroFront.y * POSY());
        heroFrontSkeleton->setScale(-POSX(), POSY());
        addChild(heroFrontSkeleton, kFigureZ);
    }

    // 4. and 5.
    wrenlySpeech_ =
        createSpeechBubble(this, {kPoints.bubble.x * POSX(), kPoints.bubble.y * POSY()}, kBubbleZ, false);
    wrenlyBubble = wrenlySpeech_.bubble;
    wrenlyLabel = wrenlySpeech_.label;

    // 6. In window points, on the left whatever the layout.
    skipButton = createSprite(this, "UI_Skip.png", 100.f - static_cast<float>(I5_Width), window.height - 60);

    // The script starts on the first frame after the layer is made.
    kiln::Node* starter = heroSkeleton ? static_cast<kiln::Node*>(heroSkeleton) : this;
    starter->runAction(after(0.f, [this] { startScript(); }));
}

void Wrenly_IntroClass::startScript() {
    // 1.
    if (heroFrontSkeleton) heroFrontSkeleton->setVisible(true);
    if (heroSkeleton) {
        heroSkeleton->setVisible(false);
        heroSkeleton->clearTrack(0);
    }
    // 2. The lips move for as long as the layer lives, between the lines too.
    if (heroFrontSkeleton) {
        heroFrontSkeleton->setAnimation(0, "Lipsing1", true);
        kiln::SkeletonNode* front = heroFrontSkeleton;
        schedule(kLipsingKey, [this, front](float) { LipsingAnimation(front); });
    }

    auto line = [this](const IntroLine& l) {
        PlaySFX(l.voice);
        WrenlyPopup(l.first, l.firstFor, 0, 0);
        if (l.second) {
            const IntroLine* part = &l;
            runAction(after(l.firstFor, [this, part] { WrenlyPopup(part->second, part->secondFor, 0, 0); }));
        }
    };

    // 3.
    line(kLines[0]);
    // 4. Lines 2 to 5 at 4.57, 8.28, 11.92 and 14.38 s; the closing at 18.77 s.
    std::vector<kiln::Action*> script;
    for (int i = 1; i < 5; ++i) {
        script.push_back(kiln::Delay::create(kAfterLine[i - 1]));
        const IntroLine* l = &kLines[i];
        script.push_back(kiln::Callback::create([line, l] { line(*l); }));
    }
    script.push_back(kiln::Delay::create(kAfterLastLine));
    script.push_back(kiln::Delay::create(kBeforeClosing));
    script.push_back(kiln::Callback::create([this] { close(); }));
    if (introBackground) introBackground->runAction(kiln::Sequence::create(script));
}

// At once: shrunk to nothing with a full turn, then gone.
void Wrenly_IntroClass::close() {
    runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::ScaleTo::create(0.f, 0.f), kiln::RotateBy::create(0.f, 360.f)),
        kiln::RemoveSelf::create()));
}

void Wrenly_IntroClass::WrenlyPopup(const char* text, float seconds, float dx, float dy) {
    wrenlySpeech_.show(text ? text : "", seconds, dx, dy);
}

void Wrenly_IntroClass::LipsingAnimation(kiln::SkeletonNode* skeleton) {
    if (!TrackPlayedThrough(skeleton)) return;
    QueueAnimation(skeleton, introLipCounter == 0 ? "Lipsing1" : "Lipsing2");
    introLipCounter = introLipCounter == 1 ? 0 : introLipCounter + 1;
}

void Wrenly_IntroClass::IdealAnimation(kiln::SkeletonNode*) {}

bool Wrenly_IntroClass::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return true;
    touchPoint = toNodeSpace(touch->location());
    if (skipButton && skipButton->boundingBox().containsPoint(touchPoint)) {
        DisableTouch();
        DisableKeyBack();
        kiln::audio().stopAllEffects();
        unscheduleAll();
        // The lines still to come go silent at once rather than on the layer's way out.
        if (introBackground) introBackground->stopAllActions();
        TapSound();
        close();
    }
    // Every touch is taken: nothing reaches the map below.
    return true;
}

void Wrenly_IntroClass::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    if (dragNode) dragNode->setPosition(touchPoint);
}

void Wrenly_IntroClass::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent*) {
    if (!touch) return;
    touchPoint = toNodeSpace(touch->location());
    kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(touchPoint.x),
              static_cast<double>(touchPoint.y));
}

void Wrenly_IntroClass::onKeyReleased(kiln::KeyCode, kiln::KeyEvent*) {}

void Wrenly_IntroClass::update(float) {}

void Wrenly_IntroClass::Start_Vocal(float) {
    PlaySFX("");
}

void Wrenly_IntroClass::Tap_Sound() {
    PlaySFX("otherbutton.mp3");
}

void Wrenly_IntroClass::Entry_Sound() {
    PlaySFX("");
}
