// The reward panel of the dialogue layer: the hero rises from below the screen, a praise line and
// a burst play, and the hero holds up a hand until the player gives it a high five. Then the job
// counter goes up, the panel fades, a full-screen advertisement is asked for and the level map
// replaces the job.
#include "story/RewardPanel.hpp"

#include "bridge/demoClass.hpp"
#include "shell/Globals.hpp"
#include "shell/Screens.hpp"
#include "story/Wrenly_ClassStoryView.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SceneHelpers.hpp"
#include "toolkit/SceneTemplate.hpp"
#include "toolkit/SoundHelpers.hpp"
#include "toolkit/TransitionRoundFade.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/particles.hpp"
#include "kiln/random.hpp"
#include "kiln/skeleton_node.hpp"
#include "kiln/sprite.hpp"

#include <exception>

namespace {

constexpr const char* kPraise[kRewardPraiseOutcomes] = {
    "amazing.mp3", "awesome.mp3",  "brilliant.mp3", "excellent.mp3", "fentastic.mp3", "febulous.mp3",
    "genius.mp3",  "good job.mp3", "good one.mp3",  nullptr,         "great.mp3",     "impressive.mp3",
};

// The panel's points in step order (design units): the hero below the window, the burst along the
// bottom edge, the hero with the raised hand, and the lower-left corner of the hand's target.
struct RewardPoints {
    kiln::Vec2 heroBelow;
    kiln::Vec2 burst;
    kiln::Vec2 heroRaised;
    kiln::Vec2 highFive;
};
constexpr RewardPoints kRewardPoints{
    .heroBelow = {512, -1000},
    .burst = {512, 0},
    .heroRaised = {512, -100},
    .highFive = {271, 257},
};
constexpr kiln::Size kTargetSize{202, 223}; // not scaled

constexpr float kRewardLayerZ = 1.f;
constexpr float kRewardBackgroundZ = 8.f;
constexpr float kRewardBurstZ = 9.f;
constexpr float kRewardHeroZ = 10.f;
constexpr float kRewardHeroScale = 0.8f;
constexpr kiln::Vec2 kParked{100000, 100000};

} // namespace

const char* RewardPraiseFile(unsigned draw) {
    return kPraise[draw % kRewardPraiseOutcomes];
}

kiln::Rect HighFiveTarget() {
    return {kRewardPoints.highFive.x * POSX(), kRewardPoints.highFive.y * POSY(), kTargetSize.width,
            kTargetSize.height};
}

bool HighFiveHit(kiln::Vec2 touchInLayer) {
    return HighFiveTarget().intersectsCircle(touchInLayer, kHighFiveTouchRadius);
}

kiln::Rect Wrenly_ClassStoryView::highFiveTarget() const {
    return HighFiveTarget();
}

void Wrenly_ClassStoryView::DoneView() {
    // Skip in the closing lines and the end of the script both lead here; the panel opens once.
    if (rewardLayer) return;
    wrenlySpeech_.hide();
    customerSpeech_.hide();
    if (skipButton) skipButton->setScale(0.f);
    // From now on the job under the panel hears no touch.
    if (touchListener) touchListener->setSwallowTouches(true);

    rewardLayer = kiln::Layer::create();
    addChild(rewardLayer);
    rewardLayer->setGlobalZ(kRewardLayerZ);
    rewardLayer->setCascadeOpacity(true);
    rewardLayer->setOpacity(0);

    kiln::Size window = kiln::director().windowSize();
    rewardBackground = createSprite(rewardLayer, kRewardBackground, window.width / 2, window.height / 2);
    rewardBackground->setScale(1.f);
    rewardBackground->setGlobalZ(kRewardBackgroundZ);

    try {
        rewardHero = kiln::SkeletonNode::create("Wrenly.json", "Wrenly.atlas", 1.f);
    } catch (const std::exception& failure) {
        kiln::log("Wrenly_ClassStoryView: the reward hero could not be built (%s)", failure.what());
        rewardHero = nullptr;
    }
    if (rewardHero) {
        rewardLayer->addChild(rewardHero, 1);
        rewardHero->setPosition(kRewardPoints.heroBelow.x * POSX(), kRewardPoints.heroBelow.y * POSY());
        rewardHero->setScale(kRewardHeroScale * POSX(), kRewardHeroScale * POSY());
        rewardHero->setGlobalZ(kRewardHeroZ);
        HideSlot(rewardHero, "Tool_Box");
        HideSlot(rewardHero, "Tool_Box2");
    } else {
        kiln::log("Wrenly_ClassStoryView: the reward panel has no hero; the high five is taken at once");
    }

    rewardLayer->runAction(kiln::Sequence::create(kiln::FadeTo::create(0.5f, 255),
                                                  kiln::Callback::create([this] { rewardStep(); })));
}

void Wrenly_ClassStoryView::rewardStep() {
    kiln::audio().stopAllEffects();
    if (const char* praise = RewardPraiseFile(kiln::random32())) PlaySFX(praise);
    PlaySFX(kRewardBurstSound);

    if (kiln::ParticleSystem* burst = kiln::ParticleSystem::create(kRewardBurst)) {
        burst->setScale(POSX(), POSY());
        burst->setPosition(kRewardPoints.burst.x * POSX(), kRewardPoints.burst.y * POSY());
        rewardLayer->addChild(burst, 1, kRewardBurstTag);
        burst->setDuration(-1.f); // emits until it is moved away
        burst->setGlobalZ(kRewardBurstZ);
    }

    auto arm = [this] {
        waitForHighFive();
        highFiveArmed = true;
    };
    if (!rewardHero) {
        rewardLayer->runAction(after(1.f, arm));
        return;
    }
    const float raise = GetAnimationDuration(rewardHero, "Hi_fi_1");
    rewardHero->runAction(
        kiln::Sequence::create(kiln::MoveTo::create(1.f, kiln::Vec2(kRewardPoints.heroRaised.x * POSX(),
                                                                    kRewardPoints.heroRaised.y * POSY())),
                               kiln::Callback::create([this] {
                                   kiln::log("Duration === %f", GetAnimationDuration(rewardHero, "Hi_fi_1"));
                                   rewardHero->addAnimation(0, "Hi_fi_1", false, 0.f);
                               }),
                               kiln::Delay::create(raise), kiln::Callback::create(arm)));
}

// The hand waits, moving between its two poses. Each cycle starts the next one from its last step,
// and an action started during a frame is first stepped in the next one: the loop never runs more
// than one cycle per frame, however short (or missing) the two animations are.
void Wrenly_ClassStoryView::waitForHighFive() {
    if (!rewardHero) return;
    const float ready = GetAnimationDuration(rewardHero, "Hi_fi_2_EB");
    const float hold = GetAnimationDuration(rewardHero, "Hi_fi_2");
    runAction(kiln::Sequence::create(
        CCAddAnimation::create(rewardHero, "Hi_fi_2_EB", false), kiln::Delay::create(ready),
        CCAddAnimation::create(rewardHero, "Hi_fi_2", false), kiln::Delay::create(hold),
        kiln::Callback::create([this] { waitForHighFive(); })));
}

void Wrenly_ClassStoryView::highFive() {
    ++HowManyTimePlayLevels;
    highFiveArmed = false;
    stopAllActions(); // ends the wait loop
    float clap = 0.f;
    if (rewardHero) {
        rewardHero->clearTracks();
        rewardHero->setAnimation(0, "Hi_fi_3", false);
        clap = GetAnimationDuration(rewardHero, "Hi_fi_3");
    }
    PlaySFX(kHighFiveClap);
    rewardLayer->runAction(kiln::Sequence::create(
        kiln::Delay::create(clap / 2), kiln::Callback::create([] { PlaySFX(kHighFiveHappy); }),
        kiln::Delay::create(clap / 2), kiln::Callback::create([this] {
            if (kiln::Node* burst = rewardLayer->getChildByTag(kRewardBurstTag)) burst->setPosition(kParked);
            rewardLayer->runAction(kiln::FadeOut::create(1.f));
        }),
        kiln::Delay::create(1.f), kiln::Callback::create([this] { leaveForLevelMap(); })));
}

void Wrenly_ClassStoryView::leaveForLevelMap() {
    kiln::audio().stopAllEffects();
    demoClass::ShowFullScreenAd();
    kiln::Scene* map = createMapScene();
    if (!map) {
        kiln::log("Wrenly_ClassStoryView: the level map could not be built");
        return;
    }
    replaceBehind<TransitionRoundFade>(0.1f, map);
}
