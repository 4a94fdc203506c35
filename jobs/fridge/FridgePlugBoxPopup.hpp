// The burnt plug box's popup over the fridge's back: five screws out with the screwdriver (three
// downward swipes each) and into the dish, the cover swiped off, the two inner plugs rewired in
// popups of their own, the cover dragged back and the five screws put back (the spare screw into a
// hole, two swipes in). Its close button leaves it early and the plug box opens it again with the box
// as it was at the start. Its pictures lie in the scene's own space: this popup is not lifted. The
// back panel keeps the stage and the drag mode; the popup keeps its parts.
#pragma once

#include "kiln/geometry.hpp"

#include <array>

namespace kiln {
class Layer;
class Sprite;
} // namespace kiln
class Wrenly_Phase1_View4;

class FridgePlugBoxPopup {
  public:
    // Builds the popup's layer on the scene, shrunk to nothing until it is shown.
    explicit FridgePlugBoxPopup(Wrenly_Phase1_View4* scene);

    // What a player can see. Each screw's state: 0 in, 1 loose, 2 in the dish, 3 back, 4 tight again.
    const kiln::Layer* layer() const { return plugPopup_; }
    kiln::Sprite* cover() const { return plugBoxCover_; }
    kiln::Sprite* innerPlug(int n) const { return n == 1 ? innerPlug1_ : innerPlug2_; }
    const std::array<kiln::Sprite*, 5>& screws() const { return plugScrews_; }
    const std::array<int, 5>& states() const { return screwState_; }
    const kiln::Sprite* screwdriver() const { return driver_; }
    const kiln::Sprite* screwdriverThumb() const { return driverThumb_; }
    const kiln::Sprite* dish() const { return screwDish_; }
    const kiln::Sprite* spare() const { return spareScrew_; }
    const kiln::Sprite* closeButton() const { return plugCloseButton_; }
    int screwWorked() const { return activeScrew_; }
    bool seated() const { return driverSeated_; }
    bool refitting() const { return refitPending_; }
    int turns() const { return driverTurns_; }

    // The plug box on the fridge's back: the rule of the scene's own touches that opens it.
    bool markTap();
    // The open popup's touch; the held part's drag and release.
    void touchBegan();
    void drag();
    void release();

  private:
    void show();
    void hide();
    // The screwdriver's seat test: a circle of 3 around the bottom-left corner of its box.
    int seatedScrew(int wantedState) const;
    void screwHint(int wantedState);
    void turnScrew(bool out);
    void screwsBackStart();
    void nextSpareScrew();
    void spareScrewHint();
    void plugBoxDone();
    void pressPlugClose();
    void enableBoxTouch();

    Wrenly_Phase1_View4* scene_;
    kiln::Vec2 savedPosition_;
    kiln::Vec2 swipeStart_;
    kiln::Layer* plugPopup_ = nullptr;
    kiln::Sprite* plugPopupBg_ = nullptr;
    kiln::Sprite* plugPopupFrame_ = nullptr;
    kiln::Sprite* plugCloseButton_ = nullptr;
    kiln::Sprite* plugBoxBase_ = nullptr;
    kiln::Sprite* plugBoxCover_ = nullptr;
    kiln::Sprite* innerPlug1_ = nullptr;
    kiln::Sprite* innerPlug2_ = nullptr;
    std::array<kiln::Sprite*, 5> plugScrews_{};
    std::array<int, 5> screwState_{};
    kiln::Sprite* bottomPanel_ = nullptr;
    kiln::Sprite* driverThumb_ = nullptr;
    kiln::Sprite* driver_ = nullptr;
    kiln::Sprite* screwDish_ = nullptr;
    kiln::Sprite* spareScrew_ = nullptr;
    int activeScrew_ = -1;
    int driverTurns_ = 0;
    bool driverSeated_ = false;
    bool refitPending_ = false;
    int screwToDish_ = -1;    // the screw the dish carries away, -1 when it carries none
    bool boxClosing_ = false; // from the close button's tap until the box is closed
};
