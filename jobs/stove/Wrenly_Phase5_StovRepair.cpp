/*
 * Takes a stove apart and puts it together again in a popup, as a fixed chain of stages with a
 * separate burner scene pushed in the middle. Three values steer it: `stage` decides which part
 * answers a touch, `dragMode` what the finger carries, and `hintNumber` which hint returns when
 * the popup is reopened. A touch picks a part up, moves test it against its place, and a lift
 * sends home whatever was not placed. Sprite opacities record where screws and tools are, and
 * actions running on the close button mark the popup as busy.
 */
#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"

#include "jobs/stove/Wrenly_Phase5_BurnerRepair.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/director.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>

namespace {

constexpr const Wrenly_Phase5_StovRepair::Points& kStep = Wrenly_Phase5_StovRepair::kPoints;
constexpr float kSlotSpacing = 180.f; // window units
constexpr float kSnapBox = 60.f;      // window units, centred on each snap point; also the drop box
constexpr float kPopupY = -30.f;      // window units
constexpr float kPanelDown = -200.f;
constexpr float kPartsHome = 110.f; // where returned parts glide to (window units)

// The tap circles round the stove top and the burner (design units).
constexpr float kStoveTopRadius = 96.f;
constexpr float kBurnerRadius = 95.f;

// One turn of the screwdriver's frames: loosening plays 2, 3, 1; tightening 3, 2, 1.
const std::vector<std::string> kLoosenFrames = {"p5_StoveRepairPopup_Panel_ToolMove_2.png",
                                                "p5_StoveRepairPopup_Panel_ToolMove_3.png",
                                                "p5_StoveRepairPopup_Panel_ToolMove_1.png"};
const std::vector<std::string> kTightenFrames = {"p5_StoveRepairPopup_Panel_ToolMove_3.png",
                                                 "p5_StoveRepairPopup_Panel_ToolMove_2.png",
                                                 "p5_StoveRepairPopup_Panel_ToolMove_1.png"};
constexpr const char* kScrewdriver = "p5_StoveRepairPopup_Panel_ToolMove_1.png";
constexpr const char* kScrew = "p5_StoveRepairPopup_Skru.png";

kiln::Rect boxAround(kiln::Vec2 c, float side) {
    return {c.x - side / 2, c.y - side / 2, side, side};
}

// Treats the touch as a rectangle of one unit, so it can be tested against a round target.
bool touchMeets(kiln::Vec2 p, kiln::Vec2 centre, float radius) {
    return kiln::Rect{p.x, p.y, 1.f, 1.f}.intersectsCircle(centre, radius);
}

float windowWidth() {
    return kiln::director().windowSize().width;
}

} // namespace

// Relies on the screw values of Carry being consecutive from Screw0, in slot order; screwCarried
// is the inverse and gives -1 for every mode that is not a screw.
Wrenly_Phase5_StovRepair::Carry Wrenly_Phase5_StovRepair::carryingScrew(int slot) {
    return static_cast<Carry>(static_cast<int>(Carry::Screw0) + slot);
}
int Wrenly_Phase5_StovRepair::screwCarried(Carry mode) {
    const int slot = static_cast<int>(mode) - static_cast<int>(Carry::Screw0);
    return slot >= 0 && slot < kScrews ? slot : -1;
}

kiln::Vec2 Wrenly_Phase5_StovRepair::stoveTopCentre() {
    return designPoint(kStep.stoveTop);
}
kiln::Vec2 Wrenly_Phase5_StovRepair::burnerCentre() {
    return designPoint(kStep.burner);
}
kiln::Vec2 Wrenly_Phase5_StovRepair::snapPoint(int i) {
    return designPoint(kStep.snap[i]);
}
kiln::Vec2 Wrenly_Phase5_StovRepair::platePlace() {
    return designPoint(kStep.dropPlace);
}

kiln::Scene* Wrenly_Phase5_StovRepair::createScene() {
    return makeScene<Wrenly_Phase5_StovRepair>(kClassName);
}

// Balances the retains taken in createStovePopup; null entries are skipped.
Wrenly_Phase5_StovRepair::~Wrenly_Phase5_StovRepair() {
    for (kiln::Sprite* s : screws)
        if (s) s->release();
    for (kiln::Sprite* s : panelSlots)
        if (s) s->release();
}

bool Wrenly_Phase5_StovRepair::init() {
    if (!TagStepScene::init()) return false;
    const kiln::Size window = kiln::director().windowSize();
    background = spriteAt(this, "p5_StoveRepair_BG.png", {window.width / 2, window.height / 2});
    createStovePopup();
    createMenuButton(0);
    createHintHand();
    letGoOnCancel();
    stage = Stage::LiftSupporter;
    // Hint 2, the pan supporter, is what the first opening of the popup will show.
    hintNumber = 2;
    return true;
}

void Wrenly_Phase5_StovRepair::createStovePopup() {
    const kiln::Size window = kiln::director().windowSize();
    stovePopup = kiln::Layer::create();
    stovePopup->setPosition(0.f, kPopupY);
    // The popup is built complete but at scale 0 and tagged closed. Opening and closing only
    // change its scale and tag, so the state of the parts survives a close in the middle of the
    // repair.
    stovePopup->setScale(0.f);
    stovePopup->setTag(kClosed);
    addChild(stovePopup, 10);

    popupBackdrop = spriteAt(stovePopup, "Complete_PopupBg.png", {window.width / 2, window.height / 2});
    popupPicture = spriteAt(stovePopup, "p5_StoveRepairPopupBG_1.png", {window.width / 2, 458.88f});
    closeButton = sprite(stovePopup, "p5_StoveRepairPopup_Close.png", kStep.close);
    closeButton->runAction(kiln::Delay::create(1.f));
    plate = sprite(stovePopup, "p5_StoveRepairPopup_Dish.png", kStep.plate);
    for (int i = 0; i < kScrews; ++i) {
        screws[i] = sprite(stovePopup, kScrew, kStep.screws[i]);
        screws[i]->retain();
    }
    panSupporter = sprite(stovePopup, "p5_StoveRepairPopup_Sagdi.png", kStep.supporter);

    // Order 5 puts the panel over the parts, and the carried item at 10 goes over the panel.
    toolPanel = spriteAt(stovePopup, "CommonPanel.png", {window.width / 2, kPanelDown}, 5);
    toolPanel->setAnchor({0.5f, 0.f});
    panelTool = sprite(toolPanel, "p5_StoveRepairPopup_Panel_Tool.png", kStep.panelTool);
    for (int i = 0; i < kScrews; ++i) {
        // Slot 1 lies exactly where the screwdriver lies, slot 0 is 180 to its left and slot 2
        // would be 180 to its right. Tool and screws therefore take turns: the slots start at
        // opacity 0, which means empty.
        const float x = kStep.panelTool.x * POSX() + (i - 1) * kSlotSpacing;
        panelSlots[i] = spriteAt(toolPanel, kScrew, {x, kStep.panelTool.y * POSY()});
        panelSlots[i]->setScale(2.f);
        panelSlots[i]->setOpacity(0);
        panelSlots[i]->retain();
    }
    // One sprite plays both carried things. dragPlate gives it the screw's picture and dragScrew
    // the screwdriver's, each while it is not in the hand.
    carriedItem = spriteAt(stovePopup, kScrewdriver, kParked, 10);
}

void Wrenly_Phase5_StovRepair::update(float) {}

void Wrenly_Phase5_StovRepair::Start_Vocal(float) {
    setIndication(1);
}

// The tag turns to open before the popup grows and back to closed only after it has shrunk, so
// touches during both animations count as popup touches and cannot open it twice.
bool Wrenly_Phase5_StovRepair::popupOpen() const {
    return getChildByTag(kOpen) != nullptr;
}

Wrenly_Phase5_StovRepair::View Wrenly_Phase5_StovRepair::view() const {
    View v{.stage = stage,
           .hintNumber = hintNumber,
           .popupOpen = popupOpen(),
           .popupSettled = popupOpen() && stovePopup->scaleX() == 1.f && idle(stovePopup) && !popupBusy(),
           .dragMode = dragMode,
           .popup = stovePopup,
           .closeButton = closeButton,
           .plate = plate,
           .panSupporter = panSupporter,
           .toolPanel = toolPanel,
           .panelTool = panelTool,
           .carriedItem = carriedItem,
           .screws = {},
           .panelSlots = {},
           .screwContacts = screwContacts};
    for (int i = 0; i < kScrews; ++i) {
        v.screws[i] = screws[i];
        v.panelSlots[i] = panelSlots[i];
    }
    return v;
}

// The close button doubles as the timer: any action on it, a plain delay as well as its own press
// animation, holds back all popup touches.
bool Wrenly_Phase5_StovRepair::popupBusy() const {
    return closeButton->runningActionCount() > 0;
}

// Waits overlap rather than add up. When screwTight asks for 2 s right after returnCarried asked
// for 0.6 s, the popup is free after 2 s.
void Wrenly_Phase5_StovRepair::busy(float seconds) {
    closeButton->runAction(kiln::Delay::create(seconds));
}

// The hint hand and the particles are placed in the scene's own space, while the parts live in the
// popup, which is shifted and scaled. This and inLayer make the change through world space.
kiln::Vec2 Wrenly_Phase5_StovRepair::popupToLayer(kiln::Vec2 p) const {
    return toNodeSpace(stovePopup->toWorldSpace(p));
}

kiln::Vec2 Wrenly_Phase5_StovRepair::inLayer(const kiln::Node* node) const {
    return toNodeSpace(node->parent()->toWorldSpace(node->position()));
}

// The carried item is a child of the popup but its home is on the panel, which moves; the target
// must be worked out when the glide starts.
kiln::Vec2 Wrenly_Phase5_StovRepair::panelToPopup(const kiln::Node* panelChild) const {
    return stovePopup->toNodeSpace(toolPanel->toWorldSpace(panelChild->position()));
}

void Wrenly_Phase5_StovRepair::openStovePopup() {
    PopupOpenSound();
    stovePopup->setTag(kOpen);
    stovePopup->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.5f, 1.f), kiln::Callback::create([this] {
                                   if (!partsPromptSaid) {
                                       partsPromptSaid = true;
                                       PlayVocal(this, "Remove the parts carefully.mp3", 0.f);
                                   }
                                   // Undoes the hiding in closeStovePopup.
                                   toolPanel->setVisible(true);
                                   setIndication(hintNumber);
                               })));
}

void Wrenly_Phase5_StovRepair::closeStovePopup() {
    // Only a lowered panel is hidden; one that is up shrinks together with the popup.
    if (toolPanel->positionY() < 0.f) toolPanel->setVisible(false);
    hideHand();
    PopupCloseSound();
    stovePopup->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.5f, 0.f), kiln::Callback::create([this] {
                                   stovePopup->setTag(kClosed);
                                   // In the Closing stage the repair is done, so nothing should
                                   // invite the player to open the popup again.
                                   if (stage != Stage::Closing) setIndication(1);
                               })));
}

void Wrenly_Phase5_StovRepair::setIndication(int n) {
    hideHand();
    // Finds the first screw at the given opacity: 255 is in its hole but not tight, 0 is out, 254
    // is tight. If there is none, the fallback keeps the index valid.
    auto firstScrew = [this](int opacity, int fallback) {
        for (int i = 0; i < kScrews; ++i)
            if (screws[i]->opacity() == opacity) return i;
        return fallback;
    };
    const kiln::Vec2 right{200.f, 0.f};
    switch (n) {
    case 1:
        pulseHand(stoveTopCentre());
        break;
    case 2:
        glideHandBy(inLayer(panSupporter), right);
        break;
    case 3:
        // Serves loosening and tightening alike, because in both stages the screws still to be
        // worked on are those at 255.
        glideHand(inLayer(panelTool), inLayer(screws[firstScrew(255, 0)]));
        break;
    case 4:
        glideHandBy(inLayer(plate), right);
        break;
    case 5:
        pulseHand(designPoint(kStep.burnerHint));
        break;
    case 6:
        glideHand(inLayer(plate), designPoint(kStep.burnerHint));
        break;
    case 7: {
        int slot = 0;
        for (int i = 0; i < kScrews; ++i)
            if (panelSlots[i]->opacity() == 255) {
                slot = i;
                break;
            }
        // Goes from the first filled slot to the first empty hole. With slot 0 used and hole 0
        // filled, the hand glides from slot 1 to hole 1.
        glideHand(inLayer(panelSlots[slot]), inLayer(screws[firstScrew(0, slot)]));
        break;
    }
    case 8:
        glideHand(inLayer(panSupporter), designPoint(kStep.burnerHint));
        break;
    case 9:
        // Hints 9 and 10 start at the seated screwdriver and glide in opposite directions, for
        // loosening and tightening.
        glideHandBy(popupToLayer(carriedItem->position() + kiln::Vec2{5.f, 50.f}), {-50.f, 20.f});
        break;
    case 10:
        glideHandBy(popupToLayer(carriedItem->position() + kiln::Vec2{5.f, 50.f}), {50.f, -20.f});
        break;
    default:
        return;
    }
    // Hint 1 belongs to the closed popup and must not overwrite the step to resume. An unknown
    // number has already returned and changes nothing either.
    if (n != 1) hintNumber = n;
}

// ---- Touches ------------------------------------------------------------------------------------

bool Wrenly_Phase5_StovRepair::onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    // A turn lasts for one touch; a flag left from an earlier one must not count.
    loosenTurn = tightenTurn = false;
    if (!gateOpen()) return false;
    if (dragMode != Carry::Idle && dragMode != Carry::Nothing) {
        // An earlier touch still carries something (a second finger came down, or the first touch
        // was cancelled): what it carries goes home as if lifted, so a screw taken from the panel
        // can never be dropped for another and lost. The new touch does nothing more.
        returnCarried();
        return true;
    }

    if (!popupOpen()) {
        if (pauseTapped()) return true;
        if (touchMeets(touchPoint, stoveTopCentre(), kStoveTopRadius)) {
            TapSound();
            hideHand();
            openStovePopup();
        }
        return true;
    }

    // Two conversions of the same touch: `p` for children of the popup, `onPanel` for the tool and
    // the screws that are children of the panel.
    const kiln::Vec2 p = stovePopup->toNodeSpace(touch->location());
    const kiln::Vec2 onPanel = toolPanel->toNodeSpace(touch->location());
    auto idle = [](const kiln::Node* n) { return n->runningActionCount() == 0; };

    if (popupBusy()) return true;
    // A screwdriver seated on a screw is tested before everything else. The touch only arms a
    // turn, which the first move then carries out; while it is turning or gliding it is not idle
    // and is passed over.
    if (carriedItem->boundingBox().containsPoint(p) && idle(carriedItem)) {
        TapSound();
        hideHand();
        if (carriedItem->tag() == kTightening)
            tightenTurn = true;
        else
            loosenTurn = true;
        return true;
    }
    if (closeButton->boundingBox().containsPoint(p) && closeButton->opacity() == 255) {
        TapButtonSound();
        // This animation also makes the popup busy, so nothing can be picked up in the 0.2 s
        // before closing starts.
        closeButton->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 0.9f),
                                                      kiln::ScaleTo::create(0.1f, 1.f),
                                                      kiln::Callback::create([this] { closeStovePopup(); })));
        return true;
    }
    if (stage == Stage::LiftSupporter && panSupporter->boundingBox().containsPoint(p)) {
        liftSupporter();
    } else if ((stage == Stage::Unscrew || stage == Stage::Tighten) &&
               panelTool->boundingBox().containsPoint(onPanel) && panelTool->opacity() == 255) {
        TapSound();
        hideHand();
        // Opacity 0 marks the tool as taken. returnCarried sets it back to 255 once the
        // screwdriver has reached the panel.
        panelTool->setOpacity(0);
        carriedItem->setScale(1.f);
        carriedItem->setPosition(p);
        dragMode = stage == Stage::Unscrew ? Carry::Loosening : Carry::Tightening;
    } else if (stage == Stage::LiftPlate && plate->boundingBox().containsPoint(p)) {
        liftPlate();
    } else if (stage == Stage::TapBurner && touchMeets(touchPoint, burnerCentre(), kBurnerRadius)) {
        tapBurner();
    } else if (stage == Stage::PlateBack && plate->boundingBox().containsPoint(p) && idle(plate)) {
        TapSound();
        hideHand();
        dragMode = Carry::Plate;
        plate->setPosition(p + kiln::Vec2{0.f, 80.f});
    } else if (stage == Stage::ScrewsBack) {
        for (int i = 0; i < kScrews; ++i) {
            if (panelSlots[i]->opacity() != 255 || !panelSlots[i]->boundingBox().containsPoint(onPanel))
                continue;
            TapSound();
            hideHand();
            // The slot is emptied now and refilled only if the screw comes home. Slots, hand and
            // holes together thus always hold the same number of screws.
            panelSlots[i]->setOpacity(0);
            carriedItem->setPosition(p + kiln::Vec2{0.f, 80.f});
            dragMode = carryingScrew(i);
            break;
        }
    } else if (stage == Stage::SupporterBack && panSupporter->boundingBox().containsPoint(p) &&
               idle(panSupporter)) {
        TapSound();
        hideHand();
        dragMode = Carry::Supporter;
        panSupporter->setPosition(p + kiln::Vec2{0.f, 80.f});
    }
    return true;
}

void Wrenly_Phase5_StovRepair::liftSupporter() {
    const float w = windowWidth();
    hideHand();
    // The panel waits 0.5 s and slides for 1 s, so it is up at 1.5 s, just before touches are
    // taken again.
    busy(1.6f);
    stage = Stage::Unscrew;
    setParticle(inLayer(panSupporter), 0.f, false);
    PlaySFX("stove supporter tap.mp3");
    panSupporter->runAction(kiln::Sequence::create(
        kiln::ScaleTo::create(0.5f, 1.1f),
        kiln::Spawn::create(kiln::MoveBy::create(1.f, {w, 0.f}), kiln::FadeTo::create(1.2f, 0))));
    toolPanel->runAction(kiln::Sequence::create(
        kiln::Delay::create(0.5f), kiln::MoveTo::create(1.f, {w / 2, 0.f}), kiln::Callback::create([this] {
            setIndication(3);
            PlayVocal(this, "Remove the screws.mp3", 0.f);
        })));
}

void Wrenly_Phase5_StovRepair::liftPlate() {
    const float w = windowWidth();
    PlaySFX("stove supporter tap.mp3");
    hideHand();
    // The hint's delay runs on the close button, so it also locks the popup until the burner may
    // be tapped.
    closeButton->runAction(after(1.f, [this] { setIndication(5); }));
    stage = Stage::TapBurner;
    setParticle(inLayer(plate), 0.f, false);
    AppreciationVocal();
    plate->runAction(kiln::Sequence::create(
        kiln::ScaleTo::create(0.5f, 1.1f),
        kiln::Spawn::create(kiln::MoveBy::create(1.f, {w, 0.f}), kiln::FadeTo::create(1.2f, 0))));
}

void Wrenly_Phase5_StovRepair::tapBurner() {
    const float w = windowWidth();
    TapSound();
    hideHand();
    // The plate's return takes 1.5 s of waiting and 1 s of gliding, 2.5 s in all; the lock covers
    // it.
    busy(2.6f);
    pushWithFade(Wrenly_Phase5_BurnerRepair::createScene());
    // The stage moves on with the tap itself; the burner scene does not have to report back for
    // the plate to return.
    stage = Stage::PlateBack;
    setParticle(burnerCentre(), 2.f, false);
    plate->runAction(after(1.1f, [this] { popupPicture->setPicture("p5_StoveRepairPopupBG.png"); }));
    // liftPlate left the plate faded out and off to the right. It is put below the window at half
    // size, made visible again there and then brought up.
    plate->setPosition(w / 2, -500.f);
    plate->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.f, 0.5f), kiln::Delay::create(1.5f),
                                            kiln::Callback::create([this] { plate->setOpacity(255); }),
                                            kiln::MoveTo::create(1.f, {w / 2, kPartsHome}),
                                            kiln::Callback::create([this] {
                                                setIndication(6);
                                                PlayVocal(this, "Put back the stove parts.mp3", 0.f);
                                            })));
}

void Wrenly_Phase5_StovRepair::onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent*) {
    takeTouch(touch);
    const kiln::Vec2 p = stovePopup->toNodeSpace(touch->location());
    // The screwdriver's centre hangs 30 left of and 80 below the finger, and contactTest goes by
    // that centre, not by the finger.
    const kiln::Vec2 held = p + kiln::Vec2{-30.f, -80.f};
    if (dragMode == Carry::Loosening || loosenTurn) {
        // With a turn armed the screwdriver is not moved. It still stands exactly on its snap
        // point, so contactTest finds the same screw and counts once more.
        if (dragMode == Carry::Loosening && !loosenTurn) {
            menuButton->setVisible(false);
            carriedItem->setPosition(held);
        }
        contactTest(false);
    } else if (dragMode == Carry::Tightening) {
        if (!tightenTurn) {
            menuButton->setVisible(false);
            carriedItem->setPosition(held);
        }
        contactTest(true);
    } else if (dragMode == Carry::Plate) {
        dragPlate(p);
    } else if (tightenTurn) {
        contactTest(true);
    } else if (dragMode == Carry::Supporter) {
        dragSupporter(p);
    } else if (screwCarried(dragMode) >= 0) {
        dragScrew(p);
    }
}

// Counts one contact between screwdriver and screw and acts on the total. Clearing the turn flag
// first limits a touch to one turn: further moves of the same finger find neither a flag nor a
// carry.
void Wrenly_Phase5_StovRepair::contactTest(bool tightening) {
    (tightening ? tightenTurn : loosenTurn) = false;
    const kiln::Vec2 at = carriedItem->position();
    int contact = -1;
    for (int i = 0; i < kScrews; ++i) {
        // Only a screw in its hole takes the screwdriver, however exactly it is set on an empty
        // or a tightened one: a count there would mark a missing screw tight and hold the step.
        if (screws[i]->opacity() != 255) continue;
        // The box reaches 30 to each side: a snap point at (300, 400) catches the screwdriver from
        // 270 to 330 across and from 370 to 430 up.
        if (boxAround(snapPoint(i), kSnapBox).containsPoint(at) || at == snapPoint(i)) {
            contact = i;
            break;
        }
    }
    if (contact < 0) return;
    menuButton->setVisible(true);
    hideHand();
    busy(0.5f);
    // The screwdriver now sits on the screw and is no longer carried, so lifting the finger leaves
    // it there.
    dragMode = Carry::Nothing;
    carriedItem->setPosition(snapPoint(contact));
    // The count runs on from loosening into tightening without a reset. The four thresholds must
    // therefore rise in the order seated, out, seated again, tight.
    const int count = ++screwContacts[contact];
    if (count == kSeatedToLoosen || count == kSeatedToTighten) {
        // The screwdriver is seated on the screw.
        PlaySFX("stove supporter tap.mp3");
        setIndication(count == kSeatedToLoosen ? 9 : 10);
    } else if ((count > kSeatedToLoosen && count <= kScrewOutAt) ||
               (count > kSeatedToTighten && count <= kScrewTightAt)) {
        turnScrew(contact, count > kSeatedToTighten);
    }
}

void Wrenly_Phase5_StovRepair::turnScrew(int i, bool tightening) {
    // Three frames of 0.1 s match the 0.3 s rotation of the screw, and the 0.5 s lock from
    // contactTest outlasts both.
    kiln::Animation* frames = kiln::Animation::create(tightening ? kTightenFrames : kLoosenFrames, 0.1f);
    PlaySFX("screw driver.mp3");
    screws[i]->runAction(kiln::Spawn::create(kiln::RotateBy::create(0.3f, tightening ? -270.f : 270.f),
                                             kiln::ScaleTo::create(0.3f, tightening ? 1.f : 1.05f)));
    carriedItem->runAction(
        kiln::Sequence::create(kiln::Animate::create(frames), kiln::Callback::create([this, i, tightening] {
                                   // The hint comes first because screwOut and screwTight hide the
                                   // hand again when this was the last turn.
                                   setIndication(tightening ? 10 : 9);
                                   if (!tightening && screwContacts[i] == kScrewOutAt) screwOut(i);
                                   if (tightening && screwContacts[i] == kScrewTightAt) screwTight(i);
                               })));
}

void Wrenly_Phase5_StovRepair::screwOut(int i) {
    hideHand();
    // A copy does the falling. The real screw stays in its place at opacity 0, since its box is
    // what dragScrew later tests as the empty hole.
    kiln::Sprite* falling = spriteAt(stovePopup, kScrew, screws[i]->position());
    falling->runAction(kiln::Sequence::create(kiln::JumpBy::create(1.f, {0.f, -1000.f}, 0.f, 1),
                                              kiln::RemoveSelf::create()));
    screws[i]->setOpacity(0);
    setParticle(inLayer(screws[i]), 0.f, false);
    AppreciationVocal();
    // contactTest has set the mode to Nothing, for which returnCarried moves nothing. Loosening is
    // set just to select its screwdriver branch.
    dragMode = Carry::Loosening;
    returnCarried();
    if (std::all_of(screws.begin(), screws.end(), [](kiln::Sprite* s) { return s->opacity() == 0; })) {
        // From here on a touch on the seated screwdriver means tightening.
        carriedItem->setTag(kTightening);
        closeButton->runAction(after(2.f, [this] {
            setIndication(4);
            PlayVocal(this, "\t", 0.f);
        }));
        stage = Stage::LiftPlate;
        // The 1.5 s wait lets the screwdriver finish its 0.5 s glide home before the panel goes
        // down.
        toolPanel->runAction(kiln::Sequence::create(
            kiln::Delay::create(1.5f), kiln::MoveTo::create(1.f, {windowWidth() / 2, kPanelDown})));
    }
}

void Wrenly_Phase5_StovRepair::screwTight(int i) {
    const float w = windowWidth();
    hideHand();
    dragMode = Carry::Loosening;
    returnCarried();
    // 254 looks solid, but contactTest and hint 3 look for 255 and so pass over a tight screw.
    screws[i]->setOpacity(254);
    setParticle(inLayer(screws[i]), 0.f, false);
    AppreciationVocal();
    if (!std::all_of(screws.begin(), screws.end(), [](kiln::Sprite* s) { return s->opacity() == 254; }))
        return;
    // The supporter needs 2.5 s to come up, longer than this lock; for the rest, the idle test in
    // onTouchesBegan keeps it from being grabbed.
    busy(2.f);
    stage = Stage::SupporterBack;
    toolPanel->runAction(
        kiln::Sequence::create(kiln::Delay::create(1.5f), kiln::MoveTo::create(1.f, {w / 2, kPanelDown})));
    panSupporter->setPosition(w / 2, -500.f);
    panSupporter->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.f, 0.5f), kiln::Delay::create(1.5f),
                               kiln::Callback::create([this] { panSupporter->setOpacity(255); }),
                               kiln::MoveTo::create(1.f, {w / 2, kPartsHome}), kiln::Callback::create([this] {
                                   setIndication(8);
                                   PlayVocal(this, "Put back the pan supporter.mp3", 0.f);
                               })));
}

void Wrenly_Phase5_StovRepair::dragPlate(kiln::Vec2 p) {
    menuButton->setVisible(false);
    plate->setPosition(p + kiln::Vec2{0.f, 80.f});
    // The plate snaps in during the move, without waiting for the lift, as soon as its own centre
    // is within 30 of its place on both axes.
    if (!boxAround(platePlace(), kSnapBox).containsPoint(plate->position())) return;
    menuButton->setVisible(true);
    busy(1.5f);
    // With nothing carried any more, the coming lift cannot send the plate home from its place.
    dragMode = Carry::Nothing;
    setParticle(popupToLayer(platePlace()), 0.4f, false);
    stage = Stage::ScrewsBack;
    PlaySFX("common object put.mp3");
    plate->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.5f, platePlace()), kiln::ScaleTo::create(0.5f, 1.f)),
        kiln::Callback::create([this] {
            AppreciationVocal();
            for (kiln::Sprite* slot : panelSlots)
                slot->setOpacity(255);
            // The slots spread around the tool's own place, so the tool is hidden while the screws
            // are on show.
            panelTool->setOpacity(0);
            carriedItem->setPicture(kScrew);
            toolPanel->runAction(
                kiln::Sequence::create(kiln::MoveTo::create(0.5f, {windowWidth() / 2, 0.f}),
                                       kiln::Callback::create([this] { setIndication(7); })));
        })));
}

void Wrenly_Phase5_StovRepair::dragSupporter(kiln::Vec2 p) {
    menuButton->setVisible(false);
    panSupporter->setPosition(p + kiln::Vec2{0.f, 80.f});
    if (!boxAround(platePlace(), kSnapBox).containsPoint(panSupporter->position())) return;
    menuButton->setVisible(true);
    // Far longer than what follows, 0.5 s of settling and 2 s until the scene is popped, so no
    // popup touch gets in between.
    busy(10.f);
    dragMode = Carry::Nothing;
    setParticle(popupToLayer(platePlace()), 0.4f, false);
    // Set before closeStovePopup runs, which reads the stage to leave out the hint for reopening.
    stage = Stage::Closing;
    PlaySFX("common object put.mp3");
    panSupporter->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.5f, platePlace()), kiln::ScaleTo::create(0.5f, 1.f)),
        kiln::Callback::create([this] {
            AppreciationVocal();
            lockInput();
            closeStovePopup();
            runAction(after(2.f, [] { kiln::director().pop(); }));
        })));
}

void Wrenly_Phase5_StovRepair::dragScrew(kiln::Vec2 p) {
    menuButton->setVisible(false);
    carriedItem->setPosition(p + kiln::Vec2{0.f, 80.f});
    // Screws and the carried item are both children of the popup: the test is made there.
    for (int k = 0; k < kScrews; ++k) {
        // Any empty hole accepts the screw, whichever slot it came from. A filled one is skipped,
        // so two screws cannot share a hole.
        if (screws[k]->opacity() != 0 || !screws[k]->boundingBox().containsPoint(carriedItem->position()))
            continue;
        menuButton->setVisible(true);
        // The size a loosened screw had; tightening brings it back to 1.
        screws[k]->setScale(1.05f);
        screws[k]->setOpacity(255);
        setParticle(inLayer(screws[k]), 0.f, false);
        carriedItem->setPosition(kParked);
        // The slot stays at opacity 0, because its screw is used up. Had the mode been left as it
        // was, the lift would refill the slot and create an extra screw.
        dragMode = Carry::Nothing;
        setIndication(7);
        PlaySFX("screw put.mp3");
        if (!std::all_of(screws.begin(), screws.end(), [](kiln::Sprite* s) { return s->opacity() == 255; }))
            return;
        AppreciationVocal();
        hideHand();
        stage = Stage::Tighten;
        busy(1.2f);
        const float w = windowWidth();
        // The tool comes back and the carried picture changes while the panel is down, between its
        // two slides of 0.5 s.
        toolPanel->runAction(kiln::Sequence::create(
            kiln::MoveTo::create(0.5f, {w / 2, kPanelDown}), kiln::Callback::create([this] {
                panelTool->setOpacity(255);
                carriedItem->setPicture(kScrewdriver);
            }),
            kiln::MoveTo::create(0.5f, {w / 2, 0.f}), kiln::Callback::create([this] { setIndication(3); })));
        return;
    }
}

void Wrenly_Phase5_StovRepair::onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) {
    takeTouch(touch);
    menuButton->setVisible(true);
    // A flag still set here means that no move followed the touch, since contactTest clears it.
    if (loosenTurn || tightenTurn) {
        // The seated screwdriver was touched but not turned: show the turn again.
        setIndication(carriedItem->tag() == kTightening ? 10 : 9);
        loosenTurn = tightenTurn = false;
    } else {
        returnCarried();
    }
    TagStepScene::onTouchesEnded(touch, event);
}

// Sends home whatever is carried, for a lift, for a second touch and after a screw is finished.
// With nothing carried it only shows the menu button again. Each branch clears the mode before
// gliding and locks the popup for 0.6 s, longer than the glides of 0.4 or 0.5 s, so a part cannot
// be caught on its way.
void Wrenly_Phase5_StovRepair::returnCarried() {
    menuButton->setVisible(true);
    const float w = windowWidth();
    const Carry mode = dragMode;
    if (mode == Carry::Loosening || mode == Carry::Tightening) {
        dragMode = Carry::Nothing;
        busy(0.6f);
        carriedItem->runAction(
            kiln::Sequence::create(kiln::MoveTo::create(0.5f, panelToPopup(panelTool)),
                                   kiln::Place::create(kParked), kiln::Callback::create([this] {
                                       panelTool->setOpacity(255);
                                       // The stage is read on arrival, not at the start. After the
                                       // last screw it has already moved on, and hint 3 must not
                                       // replace the next step's hint.
                                       if (stage == Stage::Unscrew || stage == Stage::Tighten)
                                           setIndication(3);
                                   })));
    } else if (mode == Carry::Plate) {
        dragMode = Carry::Nothing;
        busy(0.6f);
        plate->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, {w / 2, kPartsHome}),
                                                kiln::Callback::create([this] { setIndication(6); })));
    } else if (mode == Carry::Supporter) {
        dragMode = Carry::Nothing;
        busy(0.6f);
        panSupporter->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.4f, {w / 2, kPartsHome}),
                                                       kiln::Callback::create([this] { setIndication(8); })));
    } else if (const int s = screwCarried(mode); s >= 0) {
        dragMode = Carry::Nothing;
        busy(0.6f);
        // The slot is filled again only after the carried screw has been parked, so the same screw
        // is not seen twice.
        carriedItem->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.5f, panelToPopup(panelSlots[s])),
                                                      kiln::Place::create(kParked),
                                                      kiln::Callback::create([this, s] {
                                                          panelSlots[s]->setOpacity(255);
                                                          setIndication(7);
                                                      })));
    }
}
