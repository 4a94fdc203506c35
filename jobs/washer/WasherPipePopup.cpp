/*
 * Runs the pipe puzzle as a chain of locked steps. show() opens the popup and sets the step for
 * the pieces, touchBegan() picks up a piece or the wheel, and the scene's dragMode_ tells which of
 * the two is held. movePiece() snaps a piece home through placePiece(), which after the sixth lets
 * the water trickle and then wakes the wheel. turnWheel() leads on to waterFlows(), which closes
 * the popup and hands over to the back panel. loadWaterFlow() has to run before that, because
 * waterFlows() plays the two animations it builds.
 */
#include "jobs/washer/WasherPipePopup.hpp"

#include "jobs/washer/Wrenly_Phase3_View3.hpp"
#include "shell/Globals.hpp"
#include "toolkit/HintAnimation.hpp"
#include "toolkit/InstantActions.hpp"
#include "toolkit/PausePopupHost.hpp"
#include "toolkit/SoundHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/audio.hpp"
#include "kiln/log.hpp"
#include "kiln/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Back = Wrenly_Phase3_View3;
// 180 divided by pi with the sign turned, so an atan2 result of 1.5708 comes out as -90 degrees.
constexpr float kDegreesPerRadian = -57.29578f;
// The largest 32-bit count, used as a repeat number: at one second a round it would take more than
// 130 years to run out.
constexpr std::uint32_t kWithoutEnd = 4294967295u;

// Both ends count: 8 to 46 gives 39 frames, which at 0.05 s each last 1.95 s.
kiln::Animation* waterFrames(int first, int last, float perFrame) {
    std::vector<std::string> frames;
    for (int i = first; i <= last; ++i)
        frames.push_back("Ph3_Water_Anim_" + std::to_string(i) + ".png");
    return kiln::Animation::create(std::move(frames), perFrame);
}

} // namespace

WasherPipePopup* WasherPipePopup::create(Back* scene) {
    auto* popup = kiln::makeAuto<WasherPipePopup>();
    // On failure the scene is left untouched and the caller gets null.
    if (!popup) return nullptr;
    popup->scene_ = scene;
    popup->setScale(0.f);
    scene->addChild(popup, 100);
    JobScene::sprite(popup, "Ph3_WP_bg.png", {512, 384}, 1);
    JobScene::sprite(popup, "Ph3_WP_pip_shadow.png", {404, 497}, 2);
    JobScene::sprite(popup, "Ph3_WP_Pipe_Move_6.png", {767, 705}, 3);
    JobScene::sprite(popup, "Ph3_WP_Pipe_Move_6.png", {38, 446}, 3);
    JobScene::sprite(popup, "Ph3_WP_washing-machine.png", {908, 384}, 10);
    JobScene::sprite(popup, "Ph3_WP_pipe_Back.png", {42, 430}, 1);
    JobScene::sprite(popup, "Ph3_WP_pipe_Cover.png", {43, 431}, 10);
    JobScene::sprite(popup, "Ph3_WP_panel.png", {512, -2}, 11)->setAnchor({0.5f, 0.f});
    for (int k = 0; k < kPieces; ++k) {
        // The design points are converted once here; dragging, snapping and sliding back all read
        // these stored copies.
        popup->trayPositions_[k] = designPoint(Back::kTrayPositions[k]);
        popup->targets_[k] = designPoint(Back::kTargets[k]);
        const std::string n = std::to_string(k + 1);
        popup->pieceThumbs_[k] =
            JobScene::spriteAt(popup, "Ph3_WP_PIpe_Thumb_" + n + ".png", popup->trayPositions_[k], 12);
        // The position of a piece is its foot, not its middle, which is why hints and sparkles add
        // 50 or 100 to y.
        popup->pieceThumbs_[k]->setAnchor({0.5f, 0.f});
        popup->movingPieces_[k] =
            JobScene::spriteAt(popup, "Ph3_WP_Pipe_Move_" + n + ".png", JobScene::kParked, 15);
        popup->movingPieces_[k]->setAnchor({0.5f, 0.f});
    }
    popup->wheelShadow_ = JobScene::sprite(popup, "Ph3_WP_round-handel_Shadow.png", {580, 595}, 14);
    popup->valveWheel_ = JobScene::sprite(popup, "Ph3_WP_round-handel.png", {596, 604}, 14);
    // The wheel's opacity doubles as its switch: touchBegan() takes it only at OpacityLive, so it
    // is dead until the last piece is placed.
    popup->valveWheel_->setOpacity(Back::OpacityUsed);
    popup->waterSprite_ = JobScene::sprite(popup, "Ph3_Water_Anim_1.png", {440, 495}, 2);
    popup->waterSprite_->setVisible(false);
    popup->popupMenuButton_ = JobScene::sprite(popup, "UI_Menu.png", {69, 685}, 20);
    if (isIphone5) popup->popupMenuButton_->setScaleY(1.2f * POSY());
    return popup;
}

WasherPipePopup::~WasherPipePopup() = default;

// Both animations are first played long after this call, so they are held in retained fields. The
// trickle in placePiece() needs no field, since it goes straight into its action.
void WasherPipePopup::loadWaterFlow() {
    waterFlowStart_ = waterFrames(8, 46, 0.05f);
    waterFlowLoop_ = waterFrames(47, 66, 0.1f);
}

// Going through world space takes in the popup's own scale, so a hint or sparkle drawn by the back
// panel lands on the right part even when the popup is widened.
kiln::Vec2 WasherPipePopup::toScene(kiln::Vec2 p) const {
    return scene_->toNodeSpace(toWorldSpace(p));
}

void WasherPipePopup::show() {
    Back& b = *scene_;
    b.DisableTouch();
    PopupOpenSound();
    valveWheel_->setOpacity(Back::OpacityUsed);
    b.step_ = Back::Strokes;
    b.pipePopupOpen_ = true;
    // Stops a hide() that is still under way, which would otherwise shrink the popup again.
    stopAllActions();
    runAction(kiln::Sequence::create(kiln::Delay::create(0.2f),
                                     kiln::ScaleTo::create(0.3f, isIphone5 ? 1.25f : 1.f, 1.f),
                                     kiln::Callback::create([this] {
                                         scene_->voice("Join the pieces.mp3");
                                         scene_->EnableTouch();
                                         // The hint waits for the full size because toScene()
                                         // works with the scale the popup has at that moment.
                                         pieceHint();
                                     })));
}

// The open flag falls at once, while the popup itself shrinks between 0.5 s and 0.8 s. It is
// scaled to nothing but stays a child of the panel, so these callbacks can still use it and show()
// can open it again.
void WasherPipePopup::hide() {
    Back& b = *scene_;
    b.dimSprite_->runAction(kiln::FadeIn::create(1.f));
    b.pipePopupOpen_ = false;
    runAction(kiln::Sequence::create(kiln::Delay::create(0.5f), kiln::ScaleTo::create(0.3f, 0.f, 0.f),
                                     kiln::Callback::create([this] {
                                         PopupCloseSound();
                                         scene_->dimSprite_->runAction(kiln::FadeOut::create(0.5f));
                                     })));
}

void WasherPipePopup::pieceHint() {
    for (int k = 0; k < kPieces; ++k) {
        kiln::Sprite* thumb = pieceThumbs_[k];
        // A thumb is hidden while its piece is held, placed or sliding back, so such a piece gets
        // no hand. The first thumb that passes ends the search.
        if (!thumb->isVisible() || !JobScene::idle(thumb)) continue;
        // The popup may be widened: the hand is drawn in the back panel's space.
        const kiln::Vec2 from = toScene(thumb->position() + kiln::Vec2{0, 50});
        const kiln::Vec2 to = toScene(targets_[k] + kiln::Vec2{0, 50});
        if (scene_->hintOverlay)
            scene_->hintOverlay->OneWayHintAnimation(1.f, from.x, from.y, to.x, to.y, -1, 2);
        return;
    }
}

bool WasherPipePopup::allPiecesPlaced() const {
    return std::all_of(piecePlaced_.begin(), piecePlaced_.end(), [](bool placed) { return placed; });
}

// Returns true when the touch was used. The menu button is tried first, then the wheel, then the
// pieces; the wheel comes before the step test because by then the step is Wheel and the pieces
// are shut out.
bool WasherPipePopup::touchBegan() {
    Back& b = *scene_;
    const kiln::Vec2 at = b.popupTouch_;
    if (popupMenuButton_->boundingBox().containsPoint(at) && JobScene::idle(popupMenuButton_)) {
        // The button may carry a stretched scale, so the press shrinks from the scale it has and
        // returns to it rather than to 1.
        const float sx = popupMenuButton_->scaleX(), sy = popupMenuButton_->scaleY();
        pressPauseButton(popupMenuButton_,
                         kiln::Sequence::create(kiln::ScaleTo::create(0.2f, sx - 0.1f, sy - 0.1f),
                                                kiln::ScaleTo::create(0.2f, sx, sy)),
                         [this] { scene_->openPausePopup(); });
        return true;
    }
    if (valveWheel_->opacity() == Back::OpacityLive && valveWheel_->boundingBox().containsPoint(at)) {
        valveWheel_->stopAllActions();
        valveWheel_->setOpacity(Back::OpacityUsed);
        b.dragMode_ = Back::WheelHeld;
        // Taken from touchPoint, not from the popup's own point, because turnWheel() measures the
        // stroke against touchPoint.
        b.gestureStart_ = b.touchPoint;
        b.Hide_Setting();
        b.hideHint();
        return true;
    }
    if (b.step_ != Back::Strokes) return false;
    for (int k = 0; k < kPieces; ++k) {
        kiln::Sprite* thumb = pieceThumbs_[k];
        if (!thumb->isVisible() || !thumb->boundingBox().containsPoint(at)) continue;
        PickSound();
        b.hideHint();
        b.heldPiece_ = k;
        b.dragMode_ = Back::PieceHeld;
        b.Hide_Setting();
        thumb->stopAllActions();
        thumb->setVisible(false);
        // Ends a slide left over from dropPiece(), whose last steps would hide and park the piece
        // in the player's hand.
        movingPieces_[k]->stopAllActions();
        // The moving piece starts where the thumb stood, so the swap of the two sprites does not
        // show.
        movingPieces_[k]->setPosition(thumb->position());
        movingPieces_[k]->setVisible(true);
        return true;
    }
    return false;
}

void WasherPipePopup::movePiece() {
    const int k = scene_->heldPiece_;
    kiln::Sprite* piece = movingPieces_[k];
    // The piece follows the finger in the popup's own space, where its place is.
    piece->setPosition(scene_->popupTouch_);
    // The snap box has its corner at the piece's foot and reaches 50 to the right and 50 up. With
    // the foot at (100, 200) a place at (140, 230) is hit, while one at (90, 230) lies 10 outside
    // and the radius of 2 does not reach it.
    const kiln::Rect box(piece->position().x, piece->position().y, 50.f, 50.f);
    if (box.intersectsCircle(targets_[k], 2.f)) placePiece(k);
}

void WasherPipePopup::placePiece(int k) {
    Back& b = *scene_;
    piecePlaced_[k] = true;
    // The drag ends here, on arrival, although the finger is still down.
    b.dragMode_ = Back::None;
    b.Show_Setting();
    kiln::Sprite* piece = movingPieces_[k];
    piece->stopAllActions();
    // The piece ends at z 13, over the thumbs at 12 but under the wheel at 14 and the pieces still
    // to be carried at 15.
    piece->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::MoveTo::create(0.2f, targets_[k]), kiln::ScaleTo::create(0.2f, 1.1f, 1.1f)),
        kiln::ScaleTo::create(0.1f, 1.f, 1.f), kiln::Callback::create([this, piece] {
            PutSound();
            scene_->sparkleAt(toScene(piece->position() + kiln::Vec2{0, 100}));
            AppreciationVocal();
        }),
        CCZorderLocal::create(13)));
    if (!allPiecesPlaced()) {
        pieceHint();
        return;
    }
    b.DisableTouch();
    // These steps run on the scene, so stopping the popup's own actions does not cut them off. The
    // trickle starts after 1 s and the wheel wakes 2 s later.
    b.runAction(
        kiln::Sequence::create(kiln::Delay::create(1.f), kiln::Callback::create([this] {
                                   // The sound loops, so its id is kept: stopping it by that id is
                                   // what ends it.
                                   waterSoundId_ = kiln::audio().playEffect("water come in pipe.mp3", true);
                                   kiln::Animation* trickle = waterFrames(1, 7, 0.1f);
                                   waterSprite_->setVisible(true);
                                   waterSprite_->runAction(kiln::Animate::create(trickle));
                               }),
                               kiln::Delay::create(2.f), kiln::Callback::create([this] {
                                   Back& s = *scene_;
                                   kiln::audio().stopEffect(waterSoundId_);
                                   s.glideHint(0.5f, Back::kPoints.wheel.from, Back::kPoints.wheel.to, 1);
                                   s.EnableTouch();
                                   // From this step on touchBegan() no longer offers the pieces.
                                   s.step_ = Back::Wheel;
                                   s.voice("Spin the wheel to fix it.mp3");
                                   valveWheel_->stopAllActions();
                                   valveWheel_->setOpacity(Back::OpacityLive);
                               })));
}

void WasherPipePopup::turnWheel() {
    Back& b = *scene_;
    const kiln::Vec2 at = b.popupTouch_;
    const kiln::Vec2 w = valveWheel_->position();
    // The angle of the line from the finger to the wheel's centre. A finger 100 straight below
    // gives atan2(100, 0), which becomes -90 and turns the wheel; one 100 straight above gives +90
    // and is ignored.
    float a = std::atan2(w.y - at.y, w.x - at.x) * kDegreesPerRadian;
    // Brings the result back within half a turn; -180 becomes 180, which no longer counts as below
    // the centre.
    if (a >= 180.f)
        a -= 360.f;
    else if (a <= -180.f)
        a += 360.f;
    // Only a finger below the wheel's centre turns it.
    if (a < 0.f) {
        kiln::log("rotateAmount : %f", a);
        valveWheel_->setRotation(valveWheel_->rotation() + a);
        // The shadow copies the wheel's angle instead of adding its own, so the two cannot drift
        // apart.
        wheelShadow_->setRotation(valveWheel_->rotation());
    }
    // The empty delay on the background serves as a timer: while it runs the background is not
    // idle, so the sound starts at most once in 0.2 s.
    if (JobScene::idle(b.background_)) {
        PlaySFX("wheel.mp3");
        b.background_->runAction(kiln::Delay::create(0.2f));
    }
    // The water is released by the length of the stroke to the left, not by the angle turned: a
    // stroke from x 600 is enough once the finger is at 579.
    if (b.gestureStart_.x - b.touchPoint.x > 20.f) waterFlows();
}

void WasherPipePopup::waterFlows() {
    Back& b = *scene_;
    b.DisableTouch();
    b.dragMode_ = Back::None;
    b.Show_Setting();
    for (kiln::Sprite* s : {valveWheel_, wheelShadow_}) {
        s->stopAllActions();
        s->runAction(kiln::Repeat::create(kiln::RotateBy::create(1.f, 150.f), kWithoutEnd));
    }
    // The id is about to be overwritten, and a loop still playing under the old one could then no
    // longer be stopped.
    kiln::audio().stopEffect(waterSoundId_);
    waterSoundId_ = kiln::audio().playEffect("water come in pipe.mp3", true);
    b.voice("Well done water is flowing perfectly.mp3");
    for (kiln::Sprite* leak : b.water_)
        leak->setVisible(false);
    waterSprite_->stopAllActions();
    // The opening frames play once for 1.95 s, then the 20 loop frames repeat every 2 s.
    waterSprite_->runAction(kiln::Sequence::create(
        kiln::Animate::create(waterFlowStart_.get()),
        kiln::Repeat::create(kiln::Animate::create(waterFlowLoop_.get()), kWithoutEnd)));
    // Counted from here, the sound stops at 3 s, the sparkle comes at 3.5 s, hide() starts at 5.5
    // s and the panel returns at 6.5 s. hide() needs 0.8 s, so the popup is shut before the panel
    // moves.
    b.runAction(kiln::Sequence::create(
        kiln::Delay::create(3.f), kiln::Callback::create([this] { kiln::audio().stopEffect(waterSoundId_); }),
        kiln::Delay::create(0.5f),
        kiln::Callback::create([this] { scene_->sparkleAt(designPoint(Back::kPoints.waterSparkle)); }),
        kiln::Delay::create(2.f), kiln::Callback::create([this] { hide(); }), kiln::Delay::create(1.f),
        kiln::Callback::create([this] { scene_->panelComesBack(); })));
}

// The slide and the thumb's wait both last 0.3 s, so the thumb appears just as the moving piece
// vanishes. Until then the hidden thumb keeps the piece from being picked up again.
void WasherPipePopup::dropPiece() {
    const int k = scene_->heldPiece_;
    movingPieces_[k]->stopAllActions();
    movingPieces_[k]->runAction(kiln::Sequence::create(kiln::MoveTo::create(0.3f, trayPositions_[k]),
                                                       kiln::Hide::create(),
                                                       kiln::Place::create(JobScene::kParked)));
    pieceThumbs_[k]->stopAllActions();
    pieceThumbs_[k]->runAction(kiln::Sequence::create(kiln::Delay::create(0.3f), kiln::Show::create(),
                                                      kiln::Callback::create([this] { pieceHint(); })));
}

// Undoes the dimming from touchBegan(), without which the wheel could not be taken a second time.
// The angle reached so far stays.
void WasherPipePopup::letGoWheel() {
    valveWheel_->stopAllActions();
    valveWheel_->setOpacity(Back::OpacityLive);
}
