/*
 * Runs a drag game with three cloths and three places. A touch picks a cloth by tag, its moves
 * carry the cloth and pass it to hang() as soon as it covers a free place, and its end sends back
 * only a cloth that is still held. dragMode_ and dragTag_ tie these handlers together, while
 * placeTaken_ drives the hint, the drop test and the end of the scene.
 */
#include "jobs/washer/Wrenly_Phase3_View5.hpp"

#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/sprite.hpp"
#include "toolkit/InstantActions.hpp"

#include <string>

kiln::Scene* Wrenly_Phase3_View5::createScene() {
    return makeScene<Wrenly_Phase3_View5>(kClassName);
}

bool Wrenly_Phase3_View5::init() {
    if (!JobScene::init()) return false;
    letGoOnCancel();
    DisableTouch(); // taken 3 s after the scene opens
    return true;
}

void Wrenly_Phase3_View5::createPlayArea() {
    background_ = JobScene::background("Ph3_V4_bg.png");
    createMenuButton();
    createBlackOverlay(OpacityLive);
    rackStick_ = sprite(this, "Ph3_V4_stick.png", {494, 470});
    // The bucket sits 30 units (unscaled) higher than its design point.
    const kiln::Vec2 bucket{573.f * POSX(), 119.f * POSY() + 30.f};
    // Local z puts the clothes (2) between the bucket's back (1) and its top (3), so they appear
    // to lie inside it.
    spriteAt(this, "Ph3_V4_bucket_Back.png", bucket, 1);
    bucketTop_ = spriteAt(this, "Ph3_V4_bucket_Top.png", bucket, 3);
    for (int k = 0; k < 3; ++k) {
        kiln::Sprite* cloth =
            sprite(this, "Ph3_V4_Cloth_" + std::to_string(k + 1) + ".png", kClothStarts[k], kClothZ);
        cloth->setAnchor({0.5f, 1.f});
        cloth->setTag(tagCounter_++);
        rackCloths_[k] = cloth;
        placeTaken_[k] = false;
        clothHomes_[k] = cloth->position();
    }
    for (int j = 0; j < 6; ++j)
        rackPegs_[j] = sprite(this, j % 2 == 0 ? "Ph3_V4_Clip_2.png" : "Ph3_V4_Clip_1.png", kPegs[j], 5);
    for (int e = 0; e < 3; ++e) {
        snapPoints_[e] = designPoint(kSnapPoints[e]);
        rackPlaces_[e] = designPoint(kRackPlaces[e]);
    }
    createHintOverlay(100);
    createSparkleLayer(100);

    fadeOverlay(1.f, 0);
    if (isIphone5) {
        // The background's 1.25 cancels the 0.8 set here (0.8 x 1.25 = 1), so it keeps its full
        // width.
        setScaleX(0.8f);
        background_->setScaleX(1.25f);
    }
}

void Wrenly_Phase3_View5::Start_Vocal(float) {
    voice("Hang the wet clothes on the drying rack.mp3");
    runAction(after(2.f, [this] {
        EnableTouch();
        placeHint();
    }));
}

void Wrenly_Phase3_View5::placeHint() {
    for (int e = 0; e < 3; ++e) {
        if (placeTaken_[e]) continue;
        // The hand stops 100 design units under the place: {295, 664} gives {295, 564}.
        glideHint(0.5f, kHintFrom, kRackPlaces[e] - kiln::Vec2{0, 100}, 2);
        return;
    }
}

bool Wrenly_Phase3_View5::allHung() const {
    return placeTaken_[0] && placeTaken_[1] && placeTaken_[2];
}

kiln::Sprite* Wrenly_Phase3_View5::heldCloth() const {
    return dynamic_cast<kiln::Sprite*>(getChildByTag(dragTag_));
}

bool Wrenly_Phase3_View5::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One cloth at a time: a second finger while one is held would take another and leave the
    // first in the air for good. It is refused and hears nothing more.
    if (dragMode_ != Nothing) return false;
    takeTouch(touch);
    if (pressMenuButton(true)) return true;
    // The cloth returned last carries the highest tag: it is taken first where clothes overlap.
    for (int n = tagCounter_; n >= kClothTagBase; --n) {
        auto* cloth = dynamic_cast<kiln::Sprite*>(getChildByTag(n));
        // A cloth keeps OpacityUsed from the moment it is taken until the FadeIn that ends its
        // return. One still flying back cannot be caught, so homePosition_ never records a point
        // in mid-air, and a hung one stays on the rack.
        if (!touchIn(cloth) || cloth->opacity() != OpacityLive) continue;
        PickSound();
        hideHint();
        dragMode_ = Cloth;
        dragTag_ = n;
        Hide_Setting();
        cloth->stopAllActions();
        homePosition_ = cloth->position();
        cloth->setOpacity(OpacityUsed);
        cloth->setPosition(touchPoint); // it hangs from the finger by its top centre
        cloth->setLocalZ(kHeldZ);
        break;
    }
    return true;
}

void Wrenly_Phase3_View5::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    if (dragMode_ != Cloth) return;
    kiln::Sprite* cloth = heldCloth();
    if (!cloth) return;
    cloth->setPosition(touchPoint);
    for (int e = 0; e < 3; ++e) {
        // The place only has to lie inside the cloth's box; the lowest free index wins if the box
        // covers two.
        if (placeTaken_[e] || !cloth->boundingBox().containsPoint(rackPlaces_[e])) continue;
        hang(cloth, e);
        return;
    }
}

void Wrenly_Phase3_View5::hang(kiln::Sprite* cloth, int place) {
    // Cleared first, so the remaining moves and the end of this touch leave the hung cloth alone.
    dragMode_ = Nothing;
    Show_Setting();
    placeTaken_[place] = true;
    const kiln::Vec2 snap = snapPoints_[place];
    cloth->stopAllActions();
    // The cloth glides in front of the pegs (z 5) and only then drops behind them.
    cloth->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.2f, snap), CCZorderLocal::create(kHungZ),
                                            kiln::Callback::create([this, snap] {
                                                PlaySFX("cloth hang.mp3");
                                                AppreciationVocal();
                                                sparkleAt(snap);
                                                placeHint();
                                            })));
    if (!allHung()) return;
    // The 2 s wait outlasts the last cloth's 0.2 s move and leaves time for its sound and sparkle.
    // The pop follows at 3 s, after the 0.5 s fade.
    DisableTouch();
    DisableKeyBack();
    runAction(kiln::Sequence::create(kiln::Delay::create(2.f),
                                     kiln::Callback::create([this] { fadeOverlay(0.5f, 255); }),
                                     kiln::Delay::create(1.f), kiln::Callback::create([] { popPlain(); })));
}

void Wrenly_Phase3_View5::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    JobScene::onTouchesEnded(touch, event);
    if (dragMode_ != Cloth) return;
    dragMode_ = Nothing;
    Show_Setting();
    kiln::Sprite* cloth = heldCloth();
    if (!cloth) return;
    cloth->stopAllActions();
    // A returned cloth gets the newest tag, so it is the first one taken again.
    cloth->setTag(tagCounter_);
    dragTag_ = tagCounter_++;
    // The order matters: z falls only once the cloth is home, so it passes in front of the
    // bucket's top, and the fade comes after the move because it makes the cloth takeable again.
    cloth->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, homePosition_),
                                            CCZorderLocal::create(kClothZ), kiln::FadeIn::create(0.1f),
                                            kiln::Callback::create([this] { placeHint(); })));
}
