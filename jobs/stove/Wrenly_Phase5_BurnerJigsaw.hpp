// The repair of the cracked burner cap: eight pieces lie around the screen and one at a time is
// highlighted. The player drags it into its slot, and after most pieces takes the glue tube from the
// bottom of the screen and sets its nozzle on the seam's glue point; the tube then runs along the
// seam by itself while a glue line grows behind it. After the eighth piece the pieces and the glue
// fade into the mended burner and the scene pops.
#pragma once

#include "toolkit/TagStepScene.hpp"

#include <array>
#include <vector>

namespace kiln {
class ProgressBar;
class Scene;
class Sprite;
} // namespace kiln

class Wrenly_Phase5_BurnerJigsaw : public TagStepScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase5_BurnerJigsaw";
    static kiln::Scene* createScene();
    ~Wrenly_Phase5_BurnerJigsaw() override;
    bool init() override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void setIndication(int n) override;
    void Start_Vocal(float dt) override;

    void setPartBlink(int n);
    void setGlue();
    void setGlueAtPoint(int k);

    static constexpr int kPieces = 8;
    static constexpr int kGluePoints = 6;
    static constexpr int kTubeDragged = 10;
    static constexpr int kTubeIdle = 1;
    // The loose pieces' opacity: waiting, current, taken.
    static constexpr unsigned char kWaiting = 150;
    static constexpr unsigned char kCurrent = 255;
    // The nozzle from the drag sprite's centre while it shows the tube.
    static constexpr kiln::Vec2 kNozzle{-156.f, -104.f};

    // What a player can know of the puzzle: the step, the loose pieces (their opacity says which
    // is current) and their slots, the tube, the sprite that shows what the finger drags, and
    // whether a piece is in the finger.
    struct View {
        int stage;
        bool takesTouches;
        int pickedPiece; // -1 when none
        // Fixed-size lists: the recipe's waits read a view every frame, and these make it no copy.
        std::array<const kiln::Sprite*, kPieces> loosePieces;
        std::array<const kiln::Sprite*, kPieces> placedPieces;
        const kiln::Sprite* trayTube;
        const kiln::Sprite* dragSprite;
        const kiln::Sprite* mendedBurner;
        std::array<const kiln::ProgressBar*, kPieces> glueLines; // line 8 stays off screen, never filled
    };
    View view() const;

    // For tests that start at a later step: the step number as if the earlier ones were done.
    void setStageForTest(int n) { stage = n; }

    // Glue point k (1-based), in layer units as they stand.
    static kiln::Vec2 gluePoint(int k);
    // Where the tube waits on screen, and below it.
    static kiln::Vec2 tubeUp();
    static kiln::Vec2 tubeDown();

  private:
    bool holdsPart() const override; // a carry is the finger's that began it
    kiln::Sprite* background = nullptr;
    kiln::Sprite* mendedBurner = nullptr;
    std::vector<kiln::Sprite*> slotHighlights; // retained
    std::vector<kiln::Sprite*> placedPieces;   // retained
    std::vector<kiln::Sprite*> loosePieces;    // retained
    int stage = 0;
    kiln::Sprite* trayTube = nullptr;
    kiln::Sprite* glueDrop = nullptr;
    std::vector<kiln::ProgressBar*> glueLines; // retained
    kiln::Sprite* dragSprite = nullptr;
    kiln::Vec2 returnPoint;
    int pickedPiece = -1;
    unsigned glueSoundId = 0;
    bool pieceVoicePlayed = false;
    bool glueVoicePlayed = false;

    void placePiece(int index);
    void glueDone();
    void theEnd();
};
