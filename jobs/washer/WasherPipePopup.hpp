// The water pipe popup over the washing machine's back: six pieces are carried from the tray onto
// their places, the water trickles in, and a turn of the valve wheel lets it flow; then the popup
// closes and the back panel comes back to be put on. The back panel keeps the step and the drag
// mode; the popup keeps its parts, in its own space (it is widened on narrow layouts).
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"

#include <array>

namespace kiln {
class Animation;
class Sprite;
} // namespace kiln
class Wrenly_Phase3_View3;

class WasherPipePopup : public kiln::Layer {
  public:
    static constexpr int kPieces = 6;

    // Added to the back panel at z 100, shrunk to nothing until it is shown.
    static WasherPipePopup* create(Wrenly_Phase3_View3* scene);
    ~WasherPipePopup() override;

    // What a player may know: the pieces in the tray and on their places, each piece's place (in
    // the popup's own space), and the valve wheel.
    const std::array<kiln::Sprite*, kPieces>& pieceThumbs() const { return pieceThumbs_; }
    const std::array<kiln::Sprite*, kPieces>& movingPieces() const { return movingPieces_; }
    kiln::Vec2 target(int k) const { return targets_[k]; }
    bool piecePlaced(int k) const { return piecePlaced_[k]; }
    const kiln::Sprite* valveWheel() const { return valveWheel_; }

    void loadWaterFlow();
    void show();
    void hide();
    // The hand from the lowest-numbered free piece to its place; none when no piece is free.
    void pieceHint();
    bool allPiecesPlaced() const;
    bool touchBegan();
    // The held piece follows the finger; the held wheel turns.
    void movePiece();
    void turnWheel();
    // The finger let go of a piece, or of the wheel.
    void dropPiece();
    void letGoWheel();

  private:
    void placePiece(int k);
    void waterFlows();
    // A point of this popup in the back panel's space.
    kiln::Vec2 toScene(kiln::Vec2 popupPoint) const;

    Wrenly_Phase3_View3* scene_ = nullptr;
    std::array<kiln::Vec2, kPieces> trayPositions_{};
    std::array<kiln::Vec2, kPieces> targets_{};
    std::array<kiln::Sprite*, kPieces> pieceThumbs_{};
    std::array<kiln::Sprite*, kPieces> movingPieces_{};
    // Pieces snapped onto their places. A thumb also stays hidden while its piece slides back to
    // the tray, so the thumbs alone do not tell a placed piece from a returning one.
    std::array<bool, kPieces> piecePlaced_{};
    kiln::Sprite* valveWheel_ = nullptr;
    kiln::Sprite* wheelShadow_ = nullptr;
    kiln::Sprite* popupMenuButton_ = nullptr;
    kiln::Sprite* waterSprite_ = nullptr;
    kiln::Retained<kiln::Animation> waterFlowStart_; // frames 8 to 46
    kiln::Retained<kiln::Animation> waterFlowLoop_;  // frames 47 to 66
    unsigned waterSoundId_ = 0;
};
