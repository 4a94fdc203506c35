// The back-panel scene's frame: the layout, the physics world and its step, the popups' common
// opening and closing, and the order in which a touch is handed to the steps.
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"

#include "shell/Globals.hpp"
#include "toolkit/GB2ShapeCache.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/ParticleSetup.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>

namespace {

// Counts the physics worlds in being over all instances of the scene: createPlayArea adds one as
// it makes the world, and the destructor takes one off only if a world was made.
int liveWorlds = 0;

constexpr float kRadiansToDegrees = 57.29578f;

} // namespace

kiln::Scene* Wrenly_Phase1_View4::createScene() {
    return makeScene<Wrenly_Phase1_View4>(kClassName);
}

Wrenly_Phase1_View4::Wrenly_Phase1_View4() {
    wantsUpdate_ = true;
}

// The joint and the bodies belong to the world: forget them first, then let the world go with the
// layer, however the scene leaves (its own pop, or dropped under the pause popup's way out).
Wrenly_Phase1_View4::~Wrenly_Phase1_View4() {
    // Member destructors run after this body, when the world is already gone, so the pipes must
    // have dropped their body pointers by now. They are null when createPlayArea never ran.
    for (FridgePipePopup* pipe : {waterPipe.get(), oilPipe.get()})
        if (pipe) pipe->forgetBodies();
    if (world) {
        world.reset();
        --liveWorlds;
    }
}

int Wrenly_Phase1_View4::worldsAlive() {
    return liveWorlds;
}

namespace {
template <std::size_t N>
Wrenly_Phase1_View4::Pictures<N> readOnly(const std::array<kiln::Sprite*, N>& sprites) {
    Wrenly_Phase1_View4::Pictures<N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = sprites[i];
    return out;
}

bool listed(const std::vector<Wrenly_Phase1_View4::Popup>& popups, Wrenly_Phase1_View4::Popup popup) {
    return std::find(popups.begin(), popups.end(), popup) != popups.end();
}
} // namespace

bool Wrenly_Phase1_View4::View::isOpen(Popup popup) const {
    return listed(openPopups, popup);
}

Wrenly_Phase1_View4::View Wrenly_Phase1_View4::view() const {
    return {
        .stage = stage,
        .drag = touchMode,
        .openPopups = openPopups,
        .fridgeDirt = readOnly(fridgeDirt),
        .oilDirtMark = oilDirtMark,
        .crackWireMark = crackWireMark,
        .crackPlugMark = crackPlugMark,
        .plugFire = plugFire,
        .water = waterPipe.get(),
        .oil = oilPipe.get(),
        .wiring = wirePopup.get(),
        .box = plugBox.get(),
        .upperPlug = upperPlugPopup.get(),
        .lowerPlug = lowerPlugPopup.get(),
        .cleaning = cleaning.get(),
    };
}

int Wrenly_Phase1_View4::jointCount() const {
    return world ? world->GetJointCount() : 0;
}

bool Wrenly_Phase1_View4::init() {
    if (!JobScene::init()) return false;
    // The template hears began, moved and ended; a cancel must end a drag too.
    // Only the finger that drags ends the drag.
    setCancel([this](kiln::Touch* t, kiln::TouchEvent* e) { onTouchesCancelled(t, e); });
    DisableTouch(); // Start_Vocal lets touches in 2 s after the first prompt
    return true;
}

void Wrenly_Phase1_View4::createPlayArea() {
    AddGB2ShapeFile("WaterPopupPhysics.plist");
    world = std::make_unique<b2World>(b2Vec2(0.f, 0.f)); // nothing falls
    ++liveWorlds;
    stage = Stage::Starting;

    const kiln::Size window = kiln::director().windowSize();
    createBlackOverlay(OpacityLive, 49);
    // The popups' shade is a sprite of its own, apart from the black overlay, so dimming the scene
    // for a popup leaves a running scene fade alone. Popup layers need a z above 49 to show in
    // front of it.
    popupShade = spriteAt(this, "Complete_PopupBg.png", {window.width / 2, window.height / 2}, 49);
    popupShade->setScale(POSX(), POSY());
    popupShade->setOpacity(0);
    background = JobScene::background("Ph3_V4_Fridge.png");
    createMenuButton();
    const auto mark = [this](const std::string& picture, kiln::Vec2 at) {
        kiln::Sprite* s = sprite(this, picture, at, 1);
        s->setScale(POSX(), POSY());
        return s;
    };
    for (std::size_t i = 0; i < fridgeDirt.size(); ++i)
        fridgeDirt[i] = mark("Ph1_V4_Fridge_Dirt_" + std::to_string(i + 1) + ".png", kFridgeDirtAt[i]);
    oilDirtMark = mark("Ph1_V4_Fridge_Oil_Dirt.png", kOilDirtAt);
    crackWireMark = mark("Ph1_V4_Fridge_Crack_Wire.png", kCrackWireAt);
    crackPlugMark = mark("Ph1_V4_Fridge_Crack_Plug.png", kCrackPlugAt);
    crackPlugMark->setVisible(false); // only its box is used: the plug box's tap area
    plugFire = kiln::ParticleSystem::create("FridgePlugFire.plist");
    if (plugFire) {
        plugFire->setPosition(designPoint(kPlugFireAt));
        addChild(plugFire, 2);
    }
    createHintLayer();
    createParticleLayer();

    // The flag tells water (true) from oil (false), the number the upper plug (1) from the lower
    // (2). The popups are handed this scene while it is being built, so the world and the layers
    // above come first.
    waterPipe = std::make_unique<FridgePipePopup>(this, true);
    oilPipe = std::make_unique<FridgePipePopup>(this, false);
    wirePopup = std::make_unique<FridgeWirePopup>(this);
    plugBox = std::make_unique<FridgePlugBoxPopup>(this);
    upperPlugPopup = std::make_unique<FridgeInnerPlugPopup>(this, 1);
    lowerPlugPopup = std::make_unique<FridgeInnerPlugPopup>(this, 2);
    cleaning = std::make_unique<FridgeCleaning>(this);

    Black_Transition_OUT();
    // The hint shows at 1 s and the marks go live at 1.5 s; until then the stage is Starting,
    // which pipeDirtTap turns away.
    runAction(kiln::Sequence::create(
        kiln::Delay::create(1.f), kiln::Callback::create([this] { blinkHint(kPoints.waterDirtHint); }),
        kiln::Delay::create(0.5f), kiln::Callback::create([this] { stage = Stage::WaterPipeDirty; })));
}

void Wrenly_Phase1_View4::Start_Vocal(float) {
    voice("Tap on the pipe.mp3");
    runAction(after(2.f, [this] { EnableTouch(); }));
}

// One physics step a frame with the frame's time; every body that shows a node puts it where the
// body is (popup space: the bodies' nodes are children of the popups).
void Wrenly_Phase1_View4::update(float dt) {
    if (!world) return;
    world->Step(dt, 8, 3);
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        // The body's user data holds a raw node pointer, 0 for a body without a picture; a node
        // must not be destroyed while its body still names it.
        auto* node = reinterpret_cast<kiln::Node*>(b->GetUserData().pointer);
        if (!node) continue;
        const b2Vec2 p = b->GetPosition();
        node->setPosition(p.x * kPtm, p.y * kPtm);
        // Box2D turns anticlockwise in radians, the node clockwise in degrees: a body at 0.5 rad
        // gives its node about -28.6.
        node->setRotation(-b->GetAngle() * kRadiansToDegrees);
    }
}

void Wrenly_Phase1_View4::Black_Transition_OUT() {
    fadeOverlay(0.3f, 0);
}
void Wrenly_Phase1_View4::Black_Transition_IN() {
    fadeOverlay(0.5f, 255);
}
void Wrenly_Phase1_View4::BlackScreen_IN() {
    // An earlier fade must end first: a popup opened within 1 s of a close would otherwise have
    // both fades writing the opacity.
    popupShade->stopAllActions();
    popupShade->runAction(kiln::FadeTo::create(0.5f, 255));
}
void Wrenly_Phase1_View4::BlackScreen_OUT() {
    popupShade->stopAllActions();
    popupShade->runAction(kiln::FadeTo::create(1.f, 0));
}

// ---- Popups -------------------------------------------------------------------------------------

bool Wrenly_Phase1_View4::isOpen(Popup popup) const {
    return listed(openPopups, popup);
}

void Wrenly_Phase1_View4::forget(Popup popup) {
    std::erase(openPopups, popup);
}

// The layer grows for 0.5 s and firstHint runs at 1 s. The popup joins the list at once, so a
// touch let through while it is still growing already goes to it.
void Wrenly_Phase1_View4::openPopup(kiln::Layer* layer, Popup popup, std::function<void()> firstHint) {
    PopupOpenSound();
    BlackScreen_IN();
    if (!isOpen(popup)) openPopups.push_back(popup);
    layer->stopAllActions();
    layer->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.5f, 1.f), kiln::Delay::create(0.5f),
                                            kiln::Callback::create(std::move(firstHint))));
}

void Wrenly_Phase1_View4::closePopup(kiln::Layer* layer, Popup popup) {
    PopupCloseSound();
    BlackScreen_OUT();
    forget(popup);
    // Also drops a firstHint still waiting, so a popup closed within its first second does not
    // blink a hint afterwards. The layer is kept at scale 0 and can be opened again.
    layer->stopAllActions();
    layer->runAction(kiln::ScaleTo::create(0.5f, 0.f));
}

kiln::Vec2 Wrenly_Phase1_View4::inPopup(const kiln::Layer* popup) const {
    // Reads the point stored by the last rememberTouch, so it holds only for the touch being
    // handled.
    return popup->toNodeSpace(touchWorld_);
}

// The button's box lies in its popup's space, so the touch is taken there too: compared with the
// scene's point, the live area of a lifted popup's button would sit 50 below its picture.
bool Wrenly_Phase1_View4::tapCloseButton(kiln::Sprite* button, kiln::Layer* popup, bool open,
                                         std::function<void()> close) {
    if (!open || button->opacity() != OpacityLive || !button->boundingBox().containsPoint(inPopup(popup)))
        return false;
    TapSound();
    hideHint();
    // close runs 0.4 s after the tap, not within this call. A second tap let through before that
    // drops the first sequence and its callback: taps at 0 and 0.3 s give one close, at 0.7 s.
    button->stopAllActions();
    button->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.9f),
                                             kiln::ScaleTo::create(0.2f, 1.f),
                                             kiln::Callback::create(std::move(close))));
    return true;
}

kiln::Layer* Wrenly_Phase1_View4::addPopupLayer(int z, bool lifted) {
    kiln::Layer* layer = kiln::Layer::create();
    addChild(layer, z);
    // Scale 0 keeps the popup out of sight until openPopup grows it; a lifted layer's children are
    // offset from the scene, which inPopup allows for.
    layer->setScale(0.f);
    if (lifted) layer->setPositionY(kPopupLift);
    return layer;
}

kiln::Sprite* Wrenly_Phase1_View4::popupPicture(kiln::Layer* layer, const std::string& picture, kiln::Vec2 at,
                                                int z) {
    kiln::Sprite* s = sprite(layer, picture, at, z);
    s->setScale(POSX(), POSY());
    return s;
}

void Wrenly_Phase1_View4::takeWireEnd(Drag mode) {
    // The id is kept for letGoWireEnd to stop the loop; one id is enough because only one drag
    // runs at a time. Each call must be matched by letGoWireEnd, or the sound goes on, the setting
    // stays hidden and new touches are refused.
    loopSoundId = kiln::audio().playEffect("common wire tap.mp3", true);
    hideHint();
    touchMode = mode;
    Hide_Setting();
}

void Wrenly_Phase1_View4::letGoWireEnd(kiln::ParticleSystem* spark) {
    touchMode = Drag::None;
    Show_Setting();
    parkSpark(spark);
    kiln::audio().stopEffect(loopSoundId);
}

void Wrenly_Phase1_View4::colourSpark(kiln::ParticleSystem* spark, kiln::ParticleColor c) {
    spark->setStartColor(c);
    spark->setStartColorVariance(c);
    spark->setEndColor(c);
    spark->setEndColorVariance(c);
}

kiln::ParticleSystem* Wrenly_Phase1_View4::addWireSpark(kiln::Layer* layer) {
    kiln::ParticleSystem* spark = kiln::ParticleSystem::create("BlueWire.plist");
    if (spark) {
        spark->setPosition(kParked);
        layer->addChild(spark, 10);
        // Stopped and parked at once, so it gives no new sparks until it is started again; the
        // returned pointer is null if the system could not be made, which parkSpark accepts.
        spark->stopSystem();
    }
    return spark;
}

void Wrenly_Phase1_View4::parkSpark(kiln::ParticleSystem* spark) {
    if (!spark) return;
    spark->stopAllActions();
    spark->setPosition(kParked);
}

bool Wrenly_Phase1_View4::anyPopupOpen() const {
    return !openPopups.empty();
}

// ---- Touch dispatch -----------------------------------------------------------------------------

void Wrenly_Phase1_View4::rememberTouch(kiln::Touch* touch) {
    takeTouch(touch);
    touchWorld_ = touch->location();
}

bool Wrenly_Phase1_View4::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    // One drag at a time: a second finger is refused while one drags, and never hears its moves.
    if (touchMode != Drag::None) return false;
    rememberTouch(touch);

    if (cleaning->broomShown() && stage == Stage::Broom)
        cleaning->broomPickUp(); // the broom leaves the touch to the rules below
    if (cleaning->vacuumShown() && stage == Stage::Vacuum) {
        cleaning->vacuumTouch();
        return true;
    }
    // The top popup takes every touch; an inner-plug popup acts only in its wiring stage.
    if (!openPopups.empty()) {
        // The last opened popup is the top one: with PlugBox and then UpperPlug open, the upper
        // plug gets the touch, and the box gets the next once the plug's popup has closed.
        switch (openPopups.back()) {
        case Popup::LowerPlug:
            lowerPlugPopup->touchBegan();
            break;
        case Popup::UpperPlug:
            upperPlugPopup->touchBegan();
            break;
        case Popup::PlugBox:
            plugBox->touchBegan();
            break;
        case Popup::Wires:
            wirePopup->touchBegan();
            break;
        case Popup::Water:
            waterPipe->touchBegan();
            break;
        case Popup::Oil:
            oilPipe->touchBegan();
            break;
        }
        return true;
    }

    if (pressMenuButton(true)) return true;
    if (pipeDirtTap()) return true;
    if (wirePopup->markTap()) return true;
    if (plugBox->markTap()) return true;
    // Claimed even when nothing was hit: a broom picked up above needs its moves and its end
    // delivered.
    return true;
}

void Wrenly_Phase1_View4::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    rememberTouch(touch);
    switch (touchMode) {
    case Drag::WaterCotton:
    case Drag::OilCotton:
        (touchMode == Drag::WaterCotton ? waterPipe : oilPipe)->drag(touch);
        break;
    case Drag::WireEndDrag:
        wirePopup->drag();
        break;
    case Drag::Plug1Wire:
    case Drag::Plug2Wire:
        (touchMode == Drag::Plug1Wire ? upperPlugPopup : lowerPlugPopup)->drag();
        break;
    case Drag::VacuumPipe:
        cleaning->dragVacuum();
        break;
    case Drag::Broom:
        cleaning->dragBroom();
        break;
    case Drag::None:
        break;
    // Every Drag value without a case of its own belongs to the plug box. A new kind of drag needs
    // a case here and in onTouchesEnded, or the box will be driven by it.
    default:
        plugBox->drag();
        break;
    }
}

void Wrenly_Phase1_View4::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    rememberTouch(touch);
    // touchMode is not reset here, so each release must end in Drag::None; if one did not,
    // onTouchesBegan would refuse every later touch.
    switch (touchMode) {
    case Drag::WaterCotton:
    case Drag::OilCotton:
        (touchMode == Drag::WaterCotton ? waterPipe : oilPipe)->release();
        break;
    case Drag::WireEndDrag:
        wirePopup->release();
        break;
    case Drag::Plug1Wire:
    case Drag::Plug2Wire:
        (touchMode == Drag::Plug1Wire ? upperPlugPopup : lowerPlugPopup)->release();
        break;
    case Drag::VacuumPipe:
        cleaning->releaseVacuum();
        break;
    case Drag::Broom:
        cleaning->releaseBroom();
        break;
    case Drag::None:
        break;
    default:
        plugBox->release();
        break;
    }
    JobScene::onTouchesEnded(touch, event); // logs the point, whatever the touch did
}

void Wrenly_Phase1_View4::onTouchesCancelled(kiln::Touch* touch, kiln::TouchEvent* event) {
    onTouchesEnded(touch, event);
}

// ---- Pipes --------------------------------------------------------------------------------------

// Stage 1: any of the three dirt marks opens the water popup; stage 3: the oil mark, the oil popup.
bool Wrenly_Phase1_View4::pipeDirtTap() {
    kiln::Sprite* tapped = nullptr;
    if (stage == Stage::OilPipeDirty && oilDirtMark->isVisible() && touchIn(oilDirtMark))
        tapped = oilDirtMark;
    if (stage == Stage::WaterPipeDirty)
        for (kiln::Sprite* mark : fridgeDirt)
            if (!tapped && mark->isVisible() && touchIn(mark)) tapped = mark;
    if (!tapped) return false;
    const bool water = stage == Stage::WaterPipeDirty;
    TapSound();
    hideHint();
    DisableTouch();
    (water ? waterPipe : oilPipe)->show();
    tapped->stopAllActions();
    // Touches stay off for 1 s, the time openPopup needs to grow a layer and reach its hint. The
    // timer runs on the mark itself, so stopping the mark's actions in that second would leave
    // touches off and the stage unmoved.
    tapped->runAction(after(1.f, [this, water] {
        EnableTouch();
        stage = water ? Stage::WaterPipeOpen : Stage::OilPipeOpen;
    }));
    return true;
}

void Wrenly_Phase1_View4::pipeWallsFor(bool water) {
    // The pipes share the one world, so one set of walls goes on as the other goes off; what moves
    // in the open pipe is then not held by the closed one's walls.
    waterPipe->enableWalls(water);
    oilPipe->enableWalls(!water);
}

kiln::Vec2 Wrenly_Phase1_View4::dishPlace(bool away) {
    // The shift is added in design units before scaling, I5_Width after it in window units. With x
    // 100, kDishAway 200, POSX() 2 and I5_Width 10, say, the place away is 300 * 2 + 10 = 610, and
    // 210 otherwise.
    return {(kDishAt.x + (away ? kDishAway : 0.f)) * POSX() + static_cast<float>(I5_Width),
            kDishAt.y * POSY()};
}
