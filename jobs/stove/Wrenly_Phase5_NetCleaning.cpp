/*
 * Sucks six dirt spots off a net, one at a time, with a tool dragged from a sliding panel. The
 * picked tool is two sprites: the one in the panel, whose opacity records tray, hand or way back,
 * and the one that follows the finger. A touch on the panel starts the carry, moves bring the
 * nozzle over a spot and start a suction, and the end of each suction checks whether dirt is left.
 * After the last one the layer locks input, shrinks, reports to its parent and removes itself.
 */
#include "jobs/stove/Wrenly_Phase5_NetCleaning.hpp"

#include "jobs/stove/Wrenly_Phase5_BurnerRepair.hpp"
#include "shell/Globals.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <string>

namespace {

constexpr float kNetY = 452.89f; // window units
constexpr const Wrenly_Phase5_NetCleaning::Points& kStep = Wrenly_Phase5_NetCleaning::kPoints;
constexpr float kLayerY = -15.f;
constexpr float kOffScreen = 100000.f;

} // namespace

kiln::Scene* Wrenly_Phase5_NetCleaning::createScene() {
    return makeScene<Wrenly_Phase5_NetCleaning>(kClassName);
}

// Balances the retain that init takes on each spot.
Wrenly_Phase5_NetCleaning::~Wrenly_Phase5_NetCleaning() {
    for (kiln::Sprite* s : dustSprites)
        s->release();
}

bool Wrenly_Phase5_NetCleaning::init() {
    if (!TagStepScene::init()) return false;
    // As a child of the burner layer it shares that layer's squeeze.
    setScale(1.f);
    setPosition(0.f, kLayerY);
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "Complete_PopupBg.png", {window.width / 2, window.height / 2});
    spriteAt(this, "p5_BurnerNetCleaningBG.png", {window.width / 2, kNetY});
    closeButton = sprite(this, "p5_StoveRepairPopup_Close.png", kStep.close);
    // With its anchor at the bottom centre the panel starts 200 below the window's edge and slides
    // up to 0 in one second. touchBegan ignores the tool for as long as that action runs.
    toolPanel = spriteAt(this, "CommonPanel.png", {window.width / 2, -200.f});
    toolPanel->setAnchor({0.5f, 0.f});
    toolPanel->runAction(kiln::MoveTo::create(1.f, {window.width / 2, 0.f}));
    panelTool = sprite(toolPanel, "p5_BurnerNetCleaning_Tool.png", kStep.panelTool);
    handTool = spriteAt(this, "p5_BurnerNetCleaning_Tool_Move_1.png", kParked, 25);
    for (int i = 0; i < kDirtSpots; ++i) {
        kiln::Sprite* spot =
            sprite(this, "p5_BurnerNetCleaning_Dust_" + std::to_string(i + 1) + ".png", kStep.dirt[i]);
        spot->retain();
        dustSprites.push_back(spot);
    }
    createMenuButton(100);
    menuButton->setPositionX(menuButton->positionX() + kOffScreen);
    createHintHand();
    letGoOnCancel();
    if (touchListener) touchListener->setSwallowTouches(true);
    return true;
}

void Wrenly_Phase5_NetCleaning::update(float) {}

void Wrenly_Phase5_NetCleaning::Start_Vocal(float) {
    PlaySFX("\t");
}

// Only hint 1 exists here: it pulses the hand on the first spot in list order still at opacity
// 255. Any other number just hides the hand.
void Wrenly_Phase5_NetCleaning::setIndication(int n) {
    hideHand();
    if (n != 1) return;
    for (kiln::Sprite* spot : dustSprites)
        if (spot->opacity() == 255) {
            pulseHand(spot->position());
            return;
        }
}

void Wrenly_Phase5_NetCleaning::setCompletion() {
    if (auto* burner = dynamic_cast<Wrenly_Phase5_BurnerRepair*>(parent())) burner->setNetCleaned();
}

Wrenly_Phase5_NetCleaning::View Wrenly_Phase5_NetCleaning::view() const {
    return {.takesTouches = gateOpen(),
            .dust = {dustSprites.begin(), dustSprites.end()},
            .toolPanel = toolPanel,
            .panelTool = panelTool,
            .handTool = handTool,
            .closeButton = closeButton};
}

bool Wrenly_Phase5_NetCleaning::holdsPart() const {
    return panelTool && panelTool->opacity() == kHeld;
}

bool Wrenly_Phase5_NetCleaning::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) {
    return beganAfterUnheardLift(
        touch, event, [this] { return holdsPart(); }, [this, touch] { return touchBegan(touch); });
}

bool Wrenly_Phase5_NetCleaning::touchBegan(kiln::Touch* touch) {
    takeTouch(touch);
    if (!gateOpen()) return false;
    if (touchIn(menuButton) || touchIn(closeButton)) {
        kiln::audio().stopAllEffects();
        TapButtonSound();
        // The lock keeps a second tap from starting another closing run. This way out does not
        // call setCompletion, so the parent is not told that the net is done.
        lockInput();
        closeButton->runAction(
            kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 0.9f), kiln::ScaleTo::create(0.2f, 1.f)));
        runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.5f, 0.f),
                                         kiln::RemoveSelf::create()));
        return true;
    }
    // The panel is busy while it slides in and for 0.5 s after a tool starts home. The touch is
    // still claimed, so it does not fall through to the layer below.
    if (toolPanel->runningActionCount() > 0) return true;
    // The tray tool is a child of the panel, so the touch must be converted to panel space before
    // its box is tested.
    if (panelTool->boundingBox().containsPoint(toolPanel->toNodeSpace(touch->location()))) {
        TapSound();
        setIndication(1);
        panelTool->setOpacity(kHeld);
        handTool->setPosition(touchPoint);
    }
    return true;
}

void Wrenly_Phase5_NetCleaning::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    // While a suction animates, the tool stays at its spot and does not follow the finger, so a
    // second suction cannot start on top of the first.
    if (panelTool->opacity() != kHeld || handTool->runningActionCount() > 0) return;
    handTool->setPosition(touchPoint + kToolFromFinger);
    // The two offsets add up to (-222, 152): a finger at (600, 300) has the nozzle at (378, 452).
    const kiln::Vec2 nozzle = handTool->position() + kNozzleFromTool;
    for (int i = 0; i < kDirtSpots; ++i) {
        if (dustSprites[i]->opacity() == 255 && dustSprites[i]->boundingBox().containsPoint(nozzle)) {
            suck(i);
            return; // one spot per move
        }
    }
}

void Wrenly_Phase5_NetCleaning::suck(int i) {
    kiln::Sprite* spot = dustSprites[i];
    hideHand();
    PlaySFX("dirt Suction.mp3");
    spot->runAction(kiln::ScaleTo::create(0.3f, 0.f));
    // 254 looks like 255 but takes the spot out of the hit test, the hint and the final check at
    // once, although its shrinking lasts another 0.3 s.
    spot->setOpacity(kSucked);
    setParticle(spot->position(), 0.f, false);
    if (i % 2 == 1) AppreciationVocal(); // the 2nd, 4th and 6th of the list
    kiln::Animation* frames = kiln::Animation::create({"p5_BurnerNetCleaning_Tool_Move_1.png",
                                                       "p5_BurnerNetCleaning_Tool_Move_2.png",
                                                       "p5_BurnerNetCleaning_Tool_Move_1.png"},
                                                      0.18f);
    handTool->runAction(kiln::Sequence::create(kiln::Animate::create(frames),
                                               kiln::Callback::create([this] { suctionDone(); })));
    const kiln::Size tool = handTool->contentSize();
    // For a sprite anchored at its centre, half its width right and half its height down puts its
    // top left corner on the spot.
    handTool->setPosition(spot->position() + kiln::Vec2{tool.width / 2, -tool.height / 2});
}

void Wrenly_Phase5_NetCleaning::suctionDone() {
    // The finger may have lifted during the suction; the tool is then on its way back and no hint
    // is due.
    if (panelTool->opacity() == kHeld) setIndication(1);
    if (std::any_of(dustSprites.begin(), dustSprites.end(),
                    [](kiln::Sprite* s) { return s->opacity() != kSucked; }))
        return;
    if (auto* burner = dynamic_cast<Wrenly_Phase5_BurnerRepair*>(parent())) burner->lockTouches();
    hideHand();
    returnTool();
    kiln::log("pos[%d]=Vec2(POSX*%.2f,POSY*%.2f);", logCount, touchPoint.x, touchPoint.y);
    ++logCount;
    lockInput();
    // setCompletion has to run before RemoveSelf, because it reaches the burner scene through
    // parent().
    runAction(kiln::Sequence::create(kiln::Delay::create(1.f), kiln::ScaleTo::create(0.5f, 0.f),
                                     kiln::Callback::create([this] { setCompletion(); }),
                                     kiln::RemoveSelf::create()));
}

// Does nothing unless the tool is held, so suctionDone and a later lift can both call it. The
// panel's 0.5 s delay serves as a lock: it outlasts the 0.4 s glide, so the tray tool is back at
// kInTray before it can be picked again.
void Wrenly_Phase5_NetCleaning::returnTool() {
    if (panelTool->opacity() != kHeld) return;
    panelTool->setOpacity(kReturning);
    toolPanel->runAction(kiln::Delay::create(0.5f));
    handTool->runAction(kiln::Sequence::create(
        kiln::MoveTo::create(0.4f, designPoint(kStep.toolHome)), kiln::Place::create(kParked),
        kiln::Callback::create([this] { panelTool->setOpacity(kInTray); })));
}

void Wrenly_Phase5_NetCleaning::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    hideHand();
    returnTool();
    TagStepScene::onTouchesEnded(touch, event);
}
