// The back panel's first two steps: the water pipe and the oil pipe, each wiped clean in its popup
// by a cotton that a mouse joint pulls towards the finger and the pipe's walls stop. A dirt spot
// fades by one with every move event that finds it under the cotton, not by the distance rubbed.
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"

#include "shell/Globals.hpp"
#include "toolkit/GB2ShapeCache.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <span>
#include <string>

namespace {

// The background, at z 1, and the frame, at z 5, share this centre. The dirt at z 2 lies between
// them, and the cotton at z 10 moves over the frame.
constexpr kiln::Vec2 kPopupBgAt{519, 365};

} // namespace

void Wrenly_Phase1_View4::Create_WaterPopup() {
    buildPipePopup(true);
}
void Wrenly_Phase1_View4::Create_OilPopup() {
    buildPipePopup(false);
}

// Builds one popup's pictures and its two bodies, the walls and the cotton. The physics world must
// exist already, and both popups' bodies live in it together, which is why walls are switched on
// and off and the cottons are kept from colliding.
void Wrenly_Phase1_View4::buildPipePopup(bool water) {
    kiln::Layer* popup = kiln::Layer::create();
    addChild(popup, kPopupZ);
    // At scale 0 the popup is there but not seen; showPipePopup hands it to openPopup to be
    // opened.
    popup->setScale(0.f);
    popup->setPositionY(kPopupLift);
    const auto put = [popup](const std::string& picture, kiln::Vec2 at, int z) {
        kiln::Sprite* s = sprite(popup, picture, at, z);
        s->setScale(POSX(), POSY());
        return s;
    };
    const kiln::Vec2 pipeAt = water ? kWaterPipeAt : kOilPipeAt;
    const kiln::Vec2 cottonAt = water ? kWaterCottonAt : kOilCottonAt;
    kiln::Sprite* bg = put("Ph1_V4_WP_BG.png", kPopupBgAt, 1);
    kiln::Sprite* pipe = put("Ph1_V4_WP_Pipe.png", pipeAt, 1);
    kiln::Sprite* frame = put("Ph1_V4_WP_Frame.png", kPopupBgAt, 5);
    kiln::Sprite* close = put("RingPopup_close.png", kPipeCloseAt, 10);
    kiln::Sprite* cotton = put(water ? "Ph1_V4_WP_Cotton_1.png" : "Cotton-Wire.png", cottonAt, 10);
    cotton->setOpacity(OpacityLive);
    kiln::Sprite* hand = spriteAt(popup, "Indication_Hand.png", kParked, 100);
    // The hand is placed by its top-left corner, so that corner is what follows the points of its
    // path.
    hand->setAnchor({0.f, 1.f});
    if (water) {
        waterPopup = popup;
        waterPopupBg = bg;
        waterPipe = pipe;
        waterPopupFrame = frame;
        waterCloseButton = close;
        waterCotton = cotton;
        waterHand = hand;
        for (std::size_t i = 0; i < waterDirt.size(); ++i) {
            waterDirt[i] = put("Ph1_V4_WP_Dirt_" + std::to_string(i + 1) + ".png", kWaterDirtAt[i], 2);
            waterDirt[i]->setOpacity(OpacityLive);
        }
        // The dust sits at the centre of the cotton, behind it, and moves with it as its child. It
        // may be null, and the oil popup has none.
        waterDust = kiln::ParticleSystem::create("FridgeGreenDust.plist");
        if (waterDust) {
            const kiln::Size c = cotton->contentSize();
            waterDust->setPosition(c.width / 2, c.height / 2);
            cotton->addChild(waterDust, -1);
            waterDust->stopSystem();
        }
    } else {
        oilPopup = popup;
        oilPopupBg = bg;
        oilPipe = pipe;
        oilPopupFrame = frame;
        oilCloseButton = close;
        oilCotton = cotton;
        oilHand = hand;
        for (std::size_t i = 0; i < oilDirt.size(); ++i) {
            oilDirt[i] = put("Ph1_V4_OP_Dirt_" + std::to_string(i + 1) + ".png", kOilDirtSpotAt[i], 2);
            oilDirt[i]->setOpacity(OpacityLive);
        }
    }

    // The pipe: a static body of the shape file's walls, off until its popup opens.
    b2Body* pipeBody = AddBodyUsingShapes(world.get(), pipe, water ? "Ph1_V4_WP_Pipe" : "Ph1_V4_OP_Pipe",
                                          pipeAt.x * POSX(), pipeAt.y * POSY(), false);
    // The two pipes stand almost on the same spot, x 476 and 484 at the same height, so walls left
    // on would stop the other popup's cotton. The body can be null, hence the test.
    if (pipeBody) pipeBody->SetEnabled(false);

    // The cotton: a dynamic circle as wide as its picture, in no collision with the other cotton.
    b2BodyDef& def = water ? waterCottonBodyDef : oilCottonBodyDef;
    def.type = b2_dynamicBody;
    // Box2D works in metres, at 32 pixels each. With POSX and POSY at 1 the water cotton starts at
    // 735 / 32 = 22.97 and 601 / 32 = 18.78.
    def.position.Set(cottonAt.x * POSX() / kPtm, cottonAt.y * POSY() / kPtm);
    def.angle = 0.f;
    def.linearDamping = 0.f;
    def.angularDamping = 0.01f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = true;
    def.enabled = true;
    // This is a raw pointer to the cotton's sprite and does not keep it alive, so it may be used
    // only as long as the sprite exists.
    def.userData.pointer = reinterpret_cast<uintptr_t>(cotton);
    b2Body* cottonBody = world->CreateBody(&def);
    cottonBody->SetAwake(true);
    cottonBody->SetAngularDamping(0.01f);
    cottonBody->SetEnabled(true);

    b2CircleShape& shape = water ? waterCottonShape : oilCottonShape;
    shape.m_p.SetZero();
    // Half the picture's width, in metres: a picture 64 wide at POSX 1 gives a radius of 1. The
    // radius is fixed here, so the pulsing of the sprite's scale does not change what the walls
    // stop.
    shape.m_radius = cotton->contentSize().width * POSX() / 2.f / kPtm;
    b2FixtureDef& fixture = water ? waterCottonFixtureDef : oilCottonFixtureDef;
    fixture.shape = &shape;
    fixture.density = 1.f;
    fixture.friction = 0.2f;
    fixture.restitution = 0.3f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 0x0001;
    fixture.filter.maskBits = 0xFFFF;
    // In Box2D, fixtures that share a negative group do not collide, whatever their category and
    // mask bits say. Both cottons have -1, and as both bodies stay enabled, the one in the closed
    // popup would otherwise be in the way.
    fixture.filter.groupIndex = -1;
    b2Fixture* made = cottonBody->CreateFixture(&fixture);

    if (water) {
        waterPipeBody = pipeBody;
        waterCottonBody = cottonBody;
        waterCottonFixture = made;
    } else {
        oilPipeBody = pipeBody;
        oilCottonBody = cottonBody;
        oilCottonFixture = made;
    }
}

void Wrenly_Phase1_View4::Show_WaterPopup() {
    showPipePopup(true);
}
void Wrenly_Phase1_View4::Show_OilPopup() {
    showPipePopup(false);
}
void Wrenly_Phase1_View4::Hide_WaterPopup() {
    closePopup(waterPopup, Popup::Water);
}
void Wrenly_Phase1_View4::Hide_OilPopup() {
    closePopup(oilPopup, Popup::Oil);
}

// Opens a popup from the beginning: the spots are put back and made full again, because wiped ones
// were parked at opacity 0. Closing a half-cleaned popup therefore loses the progress.
void Wrenly_Phase1_View4::showPipePopup(bool water) {
    auto spots = water ? std::span<kiln::Sprite* const>(waterDirt) : std::span<kiln::Sprite* const>(oilDirt);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        spots[i]->setPosition(designPoint(water ? kWaterDirtAt[i] : kOilDirtSpotAt[i]));
        spots[i]->setOpacity(OpacityLive);
    }
    // Only the open popup's walls are in the world.
    if (waterPipeBody) waterPipeBody->SetEnabled(water);
    if (oilPipeBody) oilPipeBody->SetEnabled(!water);

    kiln::Sprite* cotton = water ? waterCotton : oilCotton;
    b2Body* body = water ? waterCottonBody : oilCottonBody;
    const kiln::Vec2 start = designPoint(water ? kWaterCottonAt : kOilCottonAt);
    // The sprite is placed in pixels and the body below in metres. Both must be set, or the
    // picture and the circle that meets the walls would start apart.
    cotton->setPosition(start);
    // Undoes the change to the second picture that dragCotton makes when a water spot is wiped
    // away.
    cotton->setPicture("Ph1_V4_WP_Cotton_1.png");
    body->SetTransform(b2Vec2(start.x / kPtm, start.y / kPtm), body->GetAngle());

    kiln::Layer* popup = water ? waterPopup : oilPopup;
    openPopup(popup, water ? Popup::Water : Popup::Oil, [this, water] {
        kiln::Sprite* hand = water ? waterHand : oilHand;
        const HandPath& path = water ? kStepPoints.waterHand : kStepPoints.oilHand;
        const kiln::Vec2 a = designPoint(path.start), m = designPoint(path.middle), b = designPoint(path.end);
        // A reopened popup's hand must not run its old loop beside the new one.
        hand->stopAllActions();
        hand->setPosition(a);
        hand->setOpacity(0);
        // One round takes 0.2 + 0.5 + 1 + 0.8 = 2.5 s. The hand jumps back to the start while it
        // is invisible, and at the end it arrives after 0.5 s and spends 0.3 s more fading out.
        hand->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::Delay::create(0.2f), kiln::Place::create(a), kiln::FadeIn::create(0.5f),
            kiln::MoveTo::create(1.f, m),
            kiln::Spawn::create(kiln::FadeOut::create(0.8f), kiln::MoveTo::create(0.5f, b)))));
        pulseCotton(water);
    });
}

// Two beats of 0.2 s and a rest of 1 s, repeated until the cotton's actions are stopped. Stopping
// them first keeps a second pulse from running beside an old one.
void Wrenly_Phase1_View4::pulseCotton(bool water) {
    kiln::Sprite* cotton = water ? waterCotton : oilCotton;
    cotton->stopAllActions();
    cotton->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::Repeat::create(
            kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 1.3f), kiln::ScaleTo::create(0.1f, 1.2f)), 2),
        kiln::Delay::create(1.f))));
}

// Stage 1: any of the three dirt marks opens the water popup; stage 3: the oil mark, the oil popup.
bool Wrenly_Phase1_View4::pipeDirtTap() {
    kiln::Sprite* tapped = nullptr;
    if (stage == Stage::OilPipeDirty && oilDirtMark->isVisible() && touchIn(oilDirtMark))
        tapped = oilDirtMark;
    if (stage == Stage::WaterPipeDirty)
        for (kiln::Sprite* mark : fridgeDirt)
            if (!tapped && mark->isVisible() && touchIn(mark)) tapped = mark;
    if (!tapped) return false;
    // Kept in a local and captured, because the stage has moved on by the time later code could
    // ask.
    const bool water = stage == Stage::WaterPipeDirty;
    TapSound();
    hideHint();
    // Touches are off for the second in which the popup opens, and the stage changes as they come
    // back. As pipePopupTouch asks for the open stage, the cotton cannot be taken up earlier.
    DisableTouch();
    showPipePopup(water);
    tapped->stopAllActions();
    tapped->runAction(after(1.f, [this, water] {
        EnableTouch();
        stage = water ? Stage::WaterPipeOpen : Stage::OilPipeOpen;
    }));
    return true;
}

void Wrenly_Phase1_View4::pipePopupTouch(bool water) {
    kiln::Sprite* cotton = water ? waterCotton : oilCotton;
    kiln::Layer* popup = water ? waterPopup : oilPopup;
    // The cotton is tested before the close button and wins where the two overlap. It must be
    // live, and the stage must be this pipe's open one.
    if (cotton->boundingBox().containsPoint(inPopup(popup)) && cotton->opacity() == OpacityLive &&
        stage == (water ? Stage::WaterPipeOpen : Stage::OilPipeOpen)) {
        pickCotton(water);
        return;
    }
    kiln::Sprite* button = water ? waterCloseButton : oilCloseButton;
    // Closing by the button gives the step up: the stage goes back to the dirty pipe, whose mark
    // is still visible, so another tap opens the popup again. When the tap is taken, touches stay
    // off until this callback turns them on.
    if (tapCloseButton(button, popup, isOpen(water ? Popup::Water : Popup::Oil), [this, water, button] {
            if (water) {
                Hide_WaterPopup();
                blinkHint(kStepPoints.waterDirtHint);
                stage = Stage::WaterPipeDirty;
            } else {
                Hide_OilPopup();
                stage = Stage::OilPipeDirty;
                blinkHint(kStepPoints.oilDirtHint);
            }
            EnableTouch();
            button->runAction(kiln::FadeIn::create(0.2f));
        }))
        DisableTouch();
}

void Wrenly_Phase1_View4::pickCotton(bool water) {
    touchMode = water ? Drag::WaterCotton : Drag::OilCotton;
    Hide_Setting();
    b2Body* body = water ? waterCottonBody : oilCottonBody;
    // A reference, so the joint made below is stored in the member that dragCotton steers and
    // dropJoint destroys.
    b2MouseJoint*& joint = water ? waterMouseJoint : oilMouseJoint;
    body->SetAwake(true);
    // Without this, a pull away from the cotton's centre or a rub along a wall would turn it.
    body->SetFixedRotation(true);
    body->SetAngularDamping(0.f);
    if (!joint) { // never a second joint beside one that is still held
        b2MouseJointDef def;
        def.bodyA = water ? waterPipeBody : oilPipeBody;
        def.bodyB = body;
        def.collideConnected = true; // the pipe's walls must still stop the cotton
        def.target.Set(touchPoint.x / kPtm, touchPoint.y / kPtm);
        // The cap limits how hard the cotton is pulled when a wall holds it back from the finger.
        // The static pipe has no mass, so the stiffness comes from the cotton's alone: its mass
        // times (2 x pi x 100) squared.
        def.maxForce = kJointMaxForce;
        // The stiffness comes from the masses, so the cotton's fixture must exist by now.
        b2LinearStiffness(def.stiffness, def.damping, kJointHertz, kJointDampingRatio, def.bodyA, def.bodyB);
        if (def.bodyA) joint = static_cast<b2MouseJoint*>(world->CreateJoint(&def));
    }
    PickSound();
    hideHint();
    kiln::Sprite* cotton = water ? waterCotton : oilCotton;
    cotton->stopAllActions();
    cotton->setOpacity(OpacityUsed);
    kiln::Sprite* hand = water ? waterHand : oilHand;
    // The demonstration loop has to be stopped before the hand is hidden, or its next fade-in
    // would show it again.
    hand->stopAllActions();
    hand->setOpacity(0);
    hand->setPosition(kParked);
}

void Wrenly_Phase1_View4::dragCotton(bool water, kiln::Touch* touch) {
    b2MouseJoint* joint = water ? waterMouseJoint : oilMouseJoint;
    const kiln::Vec2 gl = touch->location();
    // This sets where the cotton is pulled to, not where it is. The spots are tested against the
    // cotton's own box, so a spot under the finger is not wiped while a wall keeps the cotton
    // away.
    if (joint) joint->SetTarget(b2Vec2(gl.x / kPtm, (gl.y + kPopupLift) / kPtm));

    kiln::Sprite* cotton = water ? waterCotton : oilCotton;
    const kiln::Rect cottonBox = cotton->boundingBox();
    auto spots = water ? std::span<kiln::Sprite* const>(waterDirt) : std::span<kiln::Sprite* const>(oilDirt);
    kiln::Sprite* spot = nullptr;
    for (kiln::Sprite* s : spots)
        if (!spot && s->boundingBox().intersectsRect(cottonBox)) spot = s;
    if (!spot) return;

    // A spot at 255 needs 205 events to reach 50, and the next one clears it. Among overlapping
    // spots the first in array order is wiped, until it is parked out of the way.
    if (spot->opacity() >= kSpotGone) {
        spot->setOpacity(static_cast<std::uint8_t>(spot->opacity() - 1));
        if (water && waterDust && !waterDust->isActive()) waterDust->resetSystem();
        // The wiping sound starts at most once a second, however fast the finger goes.
        if (idle(background)) {
            background->runAction(kiln::Delay::create(1.f));
            PlaySFX("Brush clean.mp3");
        }
        return;
    }
    if (water) {
        cotton->setPicture("Ph1_V4_WP_Cotton_2.png");
        if (waterDust) waterDust->stopSystem();
    }
    sparkleAt(spot->position());
    AppreciationVocal();
    spot->stopAllActions();
    spot->setOpacity(0);
    spot->setPosition(kParked);
    // A spot not yet cleared is still at 50 or more and a cleared one is at 0, so any limit
    // between them tells the two apart. While one remains, the same drag goes on.
    for (kiln::Sprite* s : spots)
        if (s->opacity() > 19) {
            cotton->setOpacity(OpacityLive);
            return;
        }
    pipeClean(water);
}

// Does nothing to a joint that was not made. The pointer is set to null because the world has
// freed the joint, and because pickCotton makes a new one only when it finds null.
void Wrenly_Phase1_View4::dropJoint(bool water) {
    b2MouseJoint*& joint = water ? waterMouseJoint : oilMouseJoint;
    if (joint) world->DestroyJoint(joint);
    joint = nullptr;
    (water ? waterCottonBody : oilCottonBody)->SetAwake(false); // velocities, force and torque zeroed
}

void Wrenly_Phase1_View4::pipeClean(bool water) {
    touchMode = Drag::None;
    Show_Setting();
    dropJoint(water);
    // An earlier spot of this drag made the cotton live again; a clean popup's cotton stays used, or
    // it could be taken up again in the seconds before the popup closes.
    (water ? waterCotton : oilCotton)->setOpacity(OpacityUsed);
    if (water) {
        // The popup closes after 2 s and the next stage begins at 3 s. The dirt marks are hidden
        // along with it, since pipeDirtTap accepts visible marks.
        runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                             Hide_WaterPopup();
                                             for (kiln::Sprite* mark : fridgeDirt)
                                                 mark->setVisible(false);
                                         }),
                                         kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                             sparkle(kStepPoints.waterCleanSparkle);
                                             stage = Stage::OilPipeDirty;
                                             blinkHint(kStepPoints.oilDirtHint);
                                             voice("Now lets checkout another broken pipe.mp3");
                                         })));
        return;
    }
    oilDirtMark->setVisible(false);
    // The sparkle and the closing come at 2 s, the voice at 3 s, and the cut wires take taps from
    // 5 s, when the stage changes.
    runAction(kiln::Sequence::create(kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                         sparkle(kStepPoints.oilCleanSparkle);
                                         Hide_OilPopup();
                                     }),
                                     kiln::Delay::create(1.f),
                                     kiln::Callback::create([this] { voice("Fix the broken wires.mp3"); }),
                                     kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                         stage = Stage::WiresCut;
                                         blinkHint(kStepPoints.crackWireHint);
                                     })));
}

// The cotton is left where it was let go, and the spots keep their opacity, so the player can
// carry on from there; the starting place is restored by showPipePopup.
void Wrenly_Phase1_View4::releaseCotton(bool water) {
    dropJoint(water);
    touchMode = Drag::None;
    Show_Setting();
    if (water && waterDust) waterDust->stopSystem();
    kiln::Sprite* cotton = water ? waterCotton : oilCotton;
    cotton->stopAllActions();
    // Makes the cotton ready to be taken up again, as pipePopupTouch refuses one still marked as
    // used.
    cotton->setOpacity(OpacityLive);
    pulseCotton(water);
}
