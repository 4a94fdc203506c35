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

    // One piece: its slot highlight, its place in the slot, and where it lies at the start.
    struct PiecePoints {
        kiln::Vec2 slot;
        kiln::Vec2 placed;
        kiln::Vec2 loose;
    };
    // The way a glue line grows.
    enum class Fill { BottomToTop, RightToLeft, TopToBottom };
    struct GlueLine {
        kiln::Vec2 at;
        int z;
        Fill fill;
    };
    // The longest seam's number of points.
    static constexpr int kSeamPoints = 13;
    // A seam the tube runs along (layer units as they stand): its first `count` points, the first
    // being its glue point.
    struct Seam {
        int count;
        kiln::Vec2 at[kSeamPoints];
    };
    // The puzzle's points (design units unless marked), in step order: the pieces, each with its
    // slot, its place and where it lies (piece 1's loose x is shifted further, see init); the glue
    // lines that grow along the seams (line 8's x is 100000 unscaled: it stays off screen and is
    // never filled); the tube's place on screen and the glue drop on its nozzle (drag sprite space);
    // the six seams; and the mended burner that the pieces fade into.
    struct Points {
        PiecePoints pieces[kPieces];
        GlueLine glueLines[kPieces];
        kiln::Vec2 tube;
        kiln::Vec2 glueDrop;
        Seam seams[kGluePoints];
        kiln::Vec2 mended;
    };
    static constexpr Points kPoints{
        .pieces =
            {
                {.slot = {642.94f, 527.13f}, .placed = {642.59f, 526.13f}, .loose = {800.68f, 607.9f}},
                {.slot = {446.27f, 519.15f}, .placed = {445.28f, 516.15f}, .loose = {126.79f, 636.95f}},
                {.slot = {637.95f, 445.27f}, .placed = {636.95f, 443.27f}, .loose = {98.83f, 468.23f}},
                {.slot = {361.41f, 474.22f}, .placed = {361.41f, 470.23f}, .loose = {270.56f, 100.84f}},
                {.slot = {340.45f, 264.56f}, .placed = {338.45f, 262.57f}, .loose = {928.48f, 303.5f}},
                {.slot = {691.87f, 291.52f}, .placed = {690.87f, 290.53f}, .loose = {897.54f, 482.21f}},
                {.slot = {630.97f, 226.63f}, .placed = {629.97f, 225.63f}, .loose = {106.83f, 260.58f}},
                {.slot = {442.28f, 217.64f}, .placed = {441.29f, 214.64f}, .loose = {811.68f, 124.81f}},
            },
        .glueLines =
            {
                {.at = {642.95f, 515.15f}, .z = 2, .fill = Fill::BottomToTop},
                {.at = {399.35f, 474.23f}, .z = 3, .fill = Fill::BottomToTop},
                {.at = {362.41f, 360.4f}, .z = 5, .fill = Fill::RightToLeft},
                {.at = {636.96f, 377.38f}, .z = 5, .fill = Fill::RightToLeft},
                {.at = {666.9f, 288.52f}, .z = 7, .fill = Fill::BottomToTop},
                {.at = {550.1f, 286.53f}, .z = 8, .fill = Fill::BottomToTop},
                {.at = {387.36f, 253.58f}, .z = 8, .fill = Fill::TopToBottom},
                {.at = {100000.f, 217.64f}, .z = 9, .fill = Fill::BottomToTop},
            },
        .tube = {830.73f, 151.91f},
        .glueDrop = {4.09f, 4.33f},
        .seams =
            {
                {.count = 13,
                 .at = {{814.5f, 391.99f},
                        {762.59f, 386.f},
                        {729.64f, 417.94f},
                        {703.69f, 438.91f},
                        {678.73f, 463.87f},
                        {649.77f, 492.82f},
                        {621.82f, 512.79f},
                        {587.88f, 518.78f},
                        {557.93f, 537.75f},
                        {534.96f, 570.69f},
                        {511.f, 604.64f},
                        {486.04f, 630.59f},
                        {472.07f, 665.54f}}},
                {.count = 8,
                 .at = {{510.f, 367.03f},
                        {466.08f, 389.99f},
                        {430.14f, 410.96f},
                        {394.2f, 432.92f},
                        {360.25f, 460.87f},
                        {340.28f, 501.81f},
                        {319.32f, 536.75f},
                        {299.35f, 577.68f}}},
                {.count = 8,
                 .at = {{510.f, 365.03f},
                        {472.07f, 364.03f},
                        {426.14f, 364.03f},
                        {381.22f, 362.04f},
                        {342.28f, 365.03f},
                        {292.36f, 359.04f},
                        {251.43f, 361.04f},
                        {204.51f, 372.02f}}},
                {.count = 7,
                 .at = {{757.6f, 381.01f},
                        {715.67f, 386.f},
                        {679.73f, 390.99f},
                        {645.78f, 392.99f},
                        {606.85f, 392.99f},
                        {569.91f, 385.f},
                        {526.98f, 362.04f}}},
                {.count = 7,
                 .at = {{754.6f, 199.3f},
                        {736.63f, 235.25f},
                        {714.67f, 266.19f},
                        {692.7f, 296.14f},
                        {661.75f, 328.09f},
                        {629.81f, 346.06f},
                        {583.88f, 375.02f}}},
                {.count = 13,
                 .at = {{584.88f, 215.28f},
                        {565.91f, 256.21f},
                        {547.94f, 286.16f},
                        {526.98f, 322.1f},
                        {513.f, 359.04f},
                        {474.06f, 357.04f},
                        {455.09f, 327.09f},
                        {437.12f, 295.15f},
                        {416.16f, 260.2f},
                        {390.2f, 229.25f},
                        {365.24f, 201.3f},
                        {335.29f, 173.35f},
                        {304.34f, 152.38f}}},
            },
        .mended = {510.f, 368.03f},
    };

    // The glue step: the seam that waits for the tube, numbered so that its glue point is the step
    // less one and its seam the step less two. Piece 1's seam is step 2 and piece k's (k = 3 to 7)
    // step k; piece 2 and piece 8 take no glue, and before piece 1 no seam waits.
    using GlueStep = int;
    static constexpr GlueStep kNoSeam = 0;
    static constexpr GlueStep kFirstSeam = 2;

    // What a player can know of the puzzle: the glue step, the loose pieces (their opacity says which
    // is current) and their slots, the tube, the sprite that shows what the finger drags, and
    // whether a piece is in the finger.
    struct View {
        GlueStep glueStep;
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

    // For tests that start at a later step: the glue step as if the earlier ones were done.
    void setGlueStepForTest(GlueStep n) { glueStep = n; }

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
    GlueStep glueStep = kNoSeam;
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
