/*
 * Runs a wiping popup from opening to clean, for either of two pipes chosen by the water_ flag.
 * The constructor builds the pictures and two Box2D bodies; show puts spots and cotton back and
 * opens the layer. A touch on the cotton makes pick join it to the finger, drag moves the joint's
 * target and fades the spot under the cotton, and release or clean lets go through dropJoint. The
 * scene holds the stage and the drag mode that these steps read and set, so the order is show,
 * touchBegan, drag, then release unless clean has already ended the drag.
 */
#include "jobs/fridge/FridgePipePopup.hpp"

#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "shell/Globals.hpp"
#include "toolkit/GB2ShapeCache.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/input.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

using Frame = Wrenly_Phase1_View4;

constexpr kiln::Vec2 kPopupBgAt{519, 365};

kiln::Vec2 spotHome(bool water, std::size_t i) {
    return water ? Frame::kWaterDirtAt[i] : Frame::kOilDirtSpotAt[i];
}

} // namespace

FridgePipePopup::FridgePipePopup(Wrenly_Phase1_View4* scene, bool water) : scene_(scene), water_(water) {
    layer_ = scene_->addPopupLayer(Frame::kPopupZ, true);
    const auto put = [this](const std::string& picture, kiln::Vec2 at, int z) {
        return Frame::popupPicture(layer_, picture, at, z);
    };
    const kiln::Vec2 pipeAt = water ? Frame::kWaterPipeAt : Frame::kOilPipeAt;
    const kiln::Vec2 cottonAt = water ? Frame::kWaterCottonAt : Frame::kOilCottonAt;
    background_ = put("Ph1_V4_WP_BG.png", kPopupBgAt, 1);
    pipe_ = put("Ph1_V4_WP_Pipe.png", pipeAt, 1);
    frame_ = put("Ph1_V4_WP_Frame.png", kPopupBgAt, 5);
    closeButton_ = put("RingPopup_close.png", Frame::kPipeCloseAt, 10);
    cotton_ = put(water ? "Ph1_V4_WP_Cotton_1.png" : "Cotton-Wire.png", cottonAt, 10);
    cotton_->setOpacity(Frame::OpacityLive);
    hand_ = Frame::spriteAt(layer_, "Indication_Hand.png", Frame::kParked, 100);
    hand_->setAnchor({0.f, 1.f});
    // The number of spots follows the list of places, while dirt_ has room for six: a longer list
    // would write past the array. Entries beyond spotCount_ stay null, and spots() leaves them
    // out.
    spotCount_ = water ? Frame::kWaterDirtAt.size() : Frame::kOilDirtSpotAt.size();
    for (std::size_t i = 0; i < spotCount_; ++i) {
        dirt_[i] = put((water ? "Ph1_V4_WP_Dirt_" : "Ph1_V4_OP_Dirt_") + std::to_string(i + 1) + ".png",
                       spotHome(water, i), 2);
        dirt_[i]->setOpacity(Frame::OpacityLive);
    }
    if (water) {
        dust_ = kiln::ParticleSystem::create("FridgeGreenDust.plist");
        if (dust_) {
            const kiln::Size c = cotton_->contentSize();
            dust_->setPosition(c.width / 2, c.height / 2);
            cotton_->addChild(dust_, -1);
            dust_->stopSystem();
        }
    }

    // The pipe: a static body of the shape file's walls, off until its popup opens.
    b2World* world = scene_->world.get();
    pipeBody_ = AddBodyUsingShapes(world, pipe_, water ? "Ph1_V4_WP_Pipe" : "Ph1_V4_OP_Pipe",
                                   pipeAt.x * POSX(), pipeAt.y * POSY(), false);
    if (pipeBody_) pipeBody_->SetEnabled(false);

    // The cotton: a dynamic circle as wide as its picture, in no collision with the other cotton.
    b2BodyDef& def = cottonBodyDef_;
    def.type = b2_dynamicBody;
    // Box2D works in metres, so a design place is scaled to the screen by POSX and POSY and then
    // divided by kPtm. The joint's target and the cotton's radius need the same division;
    // AddBodyUsingShapes above is given points.
    def.position.Set(cottonAt.x * POSX() / Frame::kPtm, cottonAt.y * POSY() / Frame::kPtm);
    def.angle = 0.f;
    def.linearDamping = 0.f;
    def.angularDamping = 0.01f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = true;
    def.enabled = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(cotton_);
    cottonBody_ = world->CreateBody(&def);
    cottonBody_->SetAwake(true);
    cottonBody_->SetAngularDamping(0.01f);
    cottonBody_->SetEnabled(true);

    cottonShape_.m_p.SetZero();
    cottonShape_.m_radius = cotton_->contentSize().width * POSX() / 2.f / Frame::kPtm;
    b2FixtureDef& fixture = cottonFixtureDef_;
    fixture.shape = &cottonShape_;
    fixture.density = 1.f;
    fixture.friction = 0.2f;
    fixture.restitution = 0.3f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 0x0001;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = -1;
    cottonFixture_ = cottonBody_->CreateFixture(&fixture);
}

// Only the pointers are cleared: destroying a b2World frees its bodies, fixtures and joints with
// it. show, pick and dropJoint use cottonBody_ without a check, so none of them may run after
// this.
void FridgePipePopup::forgetBodies() {
    joint_ = nullptr;
    pipeBody_ = cottonBody_ = nullptr;
    cottonFixture_ = nullptr;
}

void FridgePipePopup::enableWalls(bool on) {
    if (pipeBody_) pipeBody_->SetEnabled(on);
}

// Undoes whatever an earlier visit left: wiped spots were parked at opacity 0 and half-wiped ones
// are partly faded, and both come back whole. Progress is therefore lost when the popup is left
// early.
void FridgePipePopup::show() {
    for (std::size_t i = 0; i < spotCount_; ++i) {
        dirt_[i]->setPosition(designPoint(spotHome(water_, i)));
        dirt_[i]->setOpacity(Frame::OpacityLive);
    }
    scene_->pipeWallsFor(water_);

    const kiln::Vec2 start = designPoint(water_ ? Frame::kWaterCottonAt : Frame::kOilCottonAt);
    cotton_->setPosition(start);
    cotton_->setPicture("Ph1_V4_WP_Cotton_1.png");
    cottonBody_->SetTransform(b2Vec2(start.x / Frame::kPtm, start.y / Frame::kPtm), cottonBody_->GetAngle());

    scene_->openPopup(layer_, water_ ? Frame::Popup::Water : Frame::Popup::Oil, [this] {
        const Frame::HandPath& path = water_ ? Frame::kPoints.waterHand : Frame::kPoints.oilHand;
        const kiln::Vec2 a = designPoint(path.start), m = designPoint(path.middle), b = designPoint(path.end);
        // A reopened popup's hand must not run its old loop beside the new one.
        hand_->stopAllActions();
        hand_->setPosition(a);
        hand_->setOpacity(0);
        // One round takes 2.5 s: 0.2 waiting, 0.5 fading in, 1 to the middle, and 0.8 for the
        // spawn, which lasts as long as its longer part. The hand reaches the end point 0.3 s
        // before it has quite faded, and Place starts the next round back at a.
        hand_->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::Delay::create(0.2f), kiln::Place::create(a), kiln::FadeIn::create(0.5f),
            kiln::MoveTo::create(1.f, m),
            kiln::Spawn::create(kiln::FadeOut::create(0.8f), kiln::MoveTo::create(0.5f, b)))));
        pulseCotton();
    });
}

void FridgePipePopup::hide() {
    scene_->closePopup(layer_, water_ ? Frame::Popup::Water : Frame::Popup::Oil);
}

// Runs when the popup opens and when the cotton is let go. The old actions are stopped first, or
// two pulses would fight over the scale. Each round swells twice in 0.4 s and then rests for 1 s
// at scale 1.2.
void FridgePipePopup::pulseCotton() {
    cotton_->stopAllActions();
    cotton_->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::Repeat::create(
            kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 1.3f), kiln::ScaleTo::create(0.1f, 1.2f)), 2),
        kiln::Delay::create(1.f))));
}

void FridgePipePopup::touchBegan() {
    // The cotton is tried before the close button, so where they overlap the cotton wins. Its
    // opacity is the lock: pick sets it to OpacityUsed, and a second touch then falls through to
    // the button.
    if (cotton_->boundingBox().containsPoint(scene_->inPopup(layer_)) &&
        cotton_->opacity() == Frame::OpacityLive &&
        scene_->stage == (water_ ? Frame::Stage::WaterPipeOpen : Frame::Stage::OilPipeOpen)) {
        pick();
        return;
    }
    if (scene_->tapCloseButton(closeButton_, layer_,
                               scene_->isOpen(water_ ? Frame::Popup::Water : Frame::Popup::Oil), [this] {
                                   // Leaving early puts the stage back to the dirty one, not on to
                                   // the next job. Touch goes off when the button takes the tap
                                   // and comes back in this callback, after the stage is set.
                                   hide();
                                   if (water_) {
                                       scene_->blinkHint(Frame::kPoints.waterDirtHint);
                                       scene_->stage = Frame::Stage::WaterPipeDirty;
                                   } else {
                                       scene_->stage = Frame::Stage::OilPipeDirty;
                                       scene_->blinkHint(Frame::kPoints.oilDirtHint);
                                   }
                                   scene_->EnableTouch();
                                   closeButton_->runAction(kiln::FadeIn::create(0.2f));
                               }))
        scene_->DisableTouch();
}

void FridgePipePopup::pick() {
    scene_->touchMode = water_ ? Frame::Drag::WaterCotton : Frame::Drag::OilCotton;
    scene_->Hide_Setting();
    cottonBody_->SetAwake(true);
    cottonBody_->SetFixedRotation(true);
    cottonBody_->SetAngularDamping(0.f);
    if (!joint_) { // never a second joint beside one that is still held
        b2MouseJointDef def;
        def.bodyA = pipeBody_;
        def.bodyB = cottonBody_;
        def.collideConnected = true; // the pipe's walls must still stop the cotton
        // Box2D takes the first target as the point of the cotton that is held, so it has to be
        // the touched point itself. drag then offsets the target from the finger by kPopupLift.
        def.target.Set(scene_->touchPoint.x / Frame::kPtm, scene_->touchPoint.y / Frame::kPtm);
        def.maxForce = Frame::kJointMaxForce;
        // The stiffness comes from the masses, so the cotton's fixture must exist by now.
        b2LinearStiffness(def.stiffness, def.damping, Frame::kJointHertz, Frame::kJointDampingRatio,
                          def.bodyA, def.bodyB);
        if (def.bodyA) joint_ = static_cast<b2MouseJoint*>(scene_->world->CreateJoint(&def));
    }
    PickSound();
    scene_->hideHint();
    cotton_->stopAllActions();
    cotton_->setOpacity(Frame::OpacityUsed);
    hand_->stopAllActions();
    hand_->setOpacity(0);
    hand_->setPosition(Frame::kParked);
}

void FridgePipePopup::drag(kiln::Touch* touch) {
    const kiln::Vec2 gl = touch->location();
    if (joint_) joint_->SetTarget(b2Vec2(gl.x / Frame::kPtm, (gl.y + Frame::kPopupLift) / Frame::kPtm));

    const kiln::Rect cottonBox = cotton_->boundingBox();
    kiln::Sprite* spot = nullptr;
    for (kiln::Sprite* s : spots())
        if (!spot && s->boundingBox().intersectsRect(cottonBox)) spot = s;
    if (!spot) return;

    // A spot at kSpotGone still loses one here and drops to kSpotGone - 1; the next move that
    // finds it under the cotton skips this block and finishes it.
    if (spot->opacity() >= Frame::kSpotGone) {
        spot->setOpacity(static_cast<std::uint8_t>(spot->opacity() - 1));
        if (dust_ && !dust_->isActive()) dust_->resetSystem();
        // The wiping sound starts at most once a second, however fast the finger goes.
        if (Frame::idle(scene_->background)) {
            scene_->background->runAction(kiln::Delay::create(1.f));
            PlaySFX("Brush clean.mp3");
        }
        return;
    }
    if (water_) {
        cotton_->setPicture("Ph1_V4_WP_Cotton_2.png");
        if (dust_) dust_->stopSystem();
    }
    scene_->sparkleAt(spot->position());
    AppreciationVocal();
    spot->stopAllActions();
    spot->setOpacity(0);
    // Parked at opacity 0, the spot is out of the cotton's way and is not counted by the loop
    // below, which takes any opacity above 19 as dirt still left.
    spot->setPosition(Frame::kParked);
    for (kiln::Sprite* s : spots())
        if (s->opacity() > 19) {
            cotton_->setOpacity(Frame::OpacityLive);
            return;
        }
    clean();
}

// DestroyJoint frees the joint, so the pointer must be cleared; pick also reads a null joint_ as
// leave to make a new one. With no joint held, the cotton is merely put to sleep, and pick wakes
// it.
void FridgePipePopup::dropJoint() {
    if (joint_) scene_->world->DestroyJoint(joint_);
    joint_ = nullptr;
    cottonBody_->SetAwake(false); // velocities, force and torque zeroed
}

// Every spot gone: the popup closes 2 s later, and the next pipe, or the cut wires, come next.
void FridgePipePopup::clean() {
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    dropJoint();
    // An earlier spot of this drag made the cotton live again; a clean popup's cotton stays used, or
    // it could be taken up again in the seconds before the popup closes.
    cotton_->setOpacity(Frame::OpacityUsed);
    if (water_) {
        // Counted from the last spot, the popup closes and the fridge's dirt marks go at 2 s, and
        // the stage moves on at 3 s. The actions run on the scene, not on the layer being closed.
        scene_->runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                     hide();
                                                     for (kiln::Sprite* mark : scene_->fridgeDirt)
                                                         mark->setVisible(false);
                                                 }),
                                                 kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                     scene_->sparkle(Frame::kPoints.waterCleanSparkle);
                                                     scene_->stage = Frame::Stage::OilPipeDirty;
                                                     scene_->blinkHint(Frame::kPoints.oilDirtHint);
                                                     scene_->voice(
                                                         "Now lets checkout another broken pipe.mp3");
                                                 })));
        return;
    }
    scene_->oilDirtMark->setVisible(false);
    scene_->runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                 scene_->sparkle(Frame::kPoints.oilCleanSparkle);
                                                 hide();
                                             }),
                                             kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                                 scene_->voice("Fix the broken wires.mp3");
                                             }),
                                             kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                                 scene_->stage = Frame::Stage::WiresCut;
                                                 scene_->blinkHint(Frame::kPoints.crackWireHint);
                                             })));
}

// The finger let go before the pipe was clean. The spots keep the opacity they have, so the next
// pick goes on from there, and the cotton's body is left where it was dropped.
void FridgePipePopup::release() {
    dropJoint();
    scene_->touchMode = Frame::Drag::None;
    scene_->Show_Setting();
    if (dust_) dust_->stopSystem();
    cotton_->stopAllActions();
    cotton_->setOpacity(Frame::OpacityLive);
    pulseCotton();
}
