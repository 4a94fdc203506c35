// The laundry room, hub of the washing-machine job (level 2). It hosts the arrival and closing
// dialogue, points at the wall socket once the arrival lines are done, and on a tap there runs the
// repair: the unplug scene, the back of the machine and the re-plug scene, pushed one after the
// other without transitions. Back in the room the player does the laundry in the repaired machine
// (door, three clothes in, door, powder box, detergent, stain remover, box, power and the wash,
// door, three wet clothes out, door); the drying rack follows, and when it pops the hub lets the
// dialogue play the closing lines, which end the job.
//
// The dialogue pauses its own script at the end of the arrival lines. Every pop of a pushed scene
// resumes every node of the hub's scene, the script included, so the hub pauses it again after each
// return until the laundry is done, and resumes it once, after the drying rack.
#pragma once

#include "jobs/washer/WasherScene.hpp"

#include <array>

namespace kiln {
class Label;
class Layer;
class ParticleSystem;
} // namespace kiln
class Wrenly_ClassStoryView;

class Wrenly_Phase3_View1 : public WasherScene {
  public:
    static constexpr const char* kClassName = "Wrenly_Phase3_View1";
    static kiln::Scene* createScene();
    bool init() override;
    void createPlayArea() override;
    void Create_Machine();
    void Start_Vocal(float dt) override;
    void update(float dt) override;
    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event) override;
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event) override;

    // Laundry steps: the step the next accepted tap or drop performs.
    enum class Stage {
        Socket = 0,
        OpenDoor = 1,
        DirtyClothes = 2,
        CloseDoor = 3,
        OpenBox = 4,
        Detergent = 5,
        StainRemover = 6,
        CloseBox = 7,
        PowerOn = 8,
        OpenDoorAgain = 9,
        WetClothes = 10,
        CloseDoorAgain = 11,
        Done = 12,
    };
    using enum Stage;
    // What is held.
    enum class Drag { Nothing = 0, DirtyCloth = 1, DetergentBottle = 2, StainBottle = 3, WetCloth = 4 };
    using enum Drag;
    static constexpr int kBasketTagBase = 1000;
    static constexpr int kMachineTagBase = 2000;
    static constexpr float kSocketRadius = 5.f;
    struct DoorTap {
        kiln::Vec2 at;
        float radius;
    };
    struct Path {
        kiln::Vec2 from, to;
    };
    // The room's points, in the order of the steps that use them (design units; radii unscaled).
    struct Points {
        kiln::Vec2 socketHint;       // the wall socket, before the repair
        kiln::Vec2 socketTap;        //
        DoorTap firstOpen;           // 1: the door, also where its hint blinks
        Path dirtyHint;              // 2: basket to drum
        kiln::Vec2 drum;             //    a dirty cloth drops when this lies in its box
        kiln::Vec2 drumSparkle;      //
        kiln::Vec2 closeHint;        // 3: the door
        DoorTap firstClose;          //
        kiln::Vec2 boxHint;          // 4: the powder box
        Path detergentHint;          // 5: detergent to box
        kiln::Vec2 pourAt;           //    where a bottle pours, turned to -70 degrees
        kiln::Vec2 detergentPowder;  //
        kiln::Vec2 pourSparkle;      //
        kiln::Vec2 detergentHome;    //
        Path stainHint;              // 6: stain remover to box
        kiln::Vec2 stainPowder;      //
        kiln::Vec2 stainRemoverHome; //
        kiln::Vec2 lidHint;          // 7: the lid
        kiln::Vec2 powerHint;        // 8: the power button
        kiln::Vec2 washSparkle;      //    the wash has ended
        kiln::Vec2 openAgainHint;    // 9: the door
        DoorTap secondOpen;          //
        Path wetHint;                // 10: drum to basket
        kiln::Vec2 wetClothBack;     //     a wet cloth let go flies back into the drum here
        kiln::Vec2 closeAgainHint;   // 11: the door, also the last sparkle
        DoorTap secondClose;         //
    };
    static constexpr Points kPoints{
        .socketHint = {288, 625},
        .socketTap = {290, 630},
        .firstOpen = {.at = {293, 340}, .radius = 6},
        .dirtyHint = {.from = {623, 180}, .to = {198, 322}},
        .drum = {191, 340},
        .drumSparkle = {180, 337},
        .closeHint = {143, 330},
        .firstClose = {.at = {142, 340}, .radius = 5},
        .boxHint = {86, 474},
        .detergentHint = {.from = {935, 567}, .to = {81, 496}},
        .pourAt = {179, 517},
        .detergentPowder = {87, 536},
        .pourSparkle = {80, 512},
        .detergentHome = {941, 525},
        .stainHint = {.from = {817, 561}, .to = {82, 502}},
        .stainPowder = {91, 546},
        .stainRemoverHome = {818, 529},
        .lidHint = {78, 473},
        .powerHint = {178, 496},
        .washSparkle = {176, 340},
        .openAgainHint = {279, 330},
        .secondOpen = {.at = {244, 342}, .radius = 5},
        .wetHint = {.from = {207, 303}, .to = {685, 79}},
        .wetClothBack = {173, 338},
        .closeAgainHint = {144, 332},
        .secondClose = {.at = {149, 341}, .radius = 5},
    };

    // ---- What a player can see ------------------------------------------------------------------
    // The laundry step and what is held, the socket and the repair chain, the tags, and the nodes the
    // steps wait on.
    struct View {
        Stage stage;
        Drag dragMode;
        int dragTag;
        bool socketArmed;
        bool chainStarted;
        bool subScenesPending;
        bool laundryDone;
        int basketTagCounter;
        int machineTagCounter;
        const Wrenly_ClassStoryView* dialogueLayer;
        const kiln::Layer* machineLayer;
        const kiln::Sprite* powderBoxLid;
        const kiln::Sprite* powderFill;
        const kiln::Sprite* powerButton;
        const kiln::Sprite* detergent;
        const kiln::Sprite* stainRemover;
        const kiln::Sprite* basketBack;
        const kiln::Label* timerLabel;
        std::array<const kiln::Sprite*, 3> basketCloths;
        std::array<const kiln::Sprite*, 3> machineCloths;
        std::array<kiln::Vec2, 3> basketSlots;
    };
    View view() const;

  private:
    // The dialogue's script carrier, or null without a dialogue layer.
    kiln::Sprite* dialogueNode() const;
    // The touch in the machine layer's space (the layer shakes while the machine runs).
    kiln::Vec2 machineTouch() const;
    bool holdsPart() const override { return dragMode_ != Nothing; } // a carry is the finger's that began it
    Wrenly_ClassStoryView* dialogueLayer_ = nullptr;
    Drag dragMode_ = Nothing;
    Stage stage_ = Socket;
    int dragTag_ = 0;
    int wetClothTag_ = 0;
    int countdown_ = 9;
    bool subScenesPending_ = true;
    // The socket answers once the hub has seen the arrival lines end: a chain started earlier would
    // hold the dialogue back in the middle of its arrival lines for good.
    bool socketArmed_ = false;
    bool chainStarted_ = false;
    bool laundryDone_ = false; // the drying rack has come back

    kiln::Sprite* background_ = nullptr;
    kiln::Sprite* socketLight_ = nullptr;
    kiln::Layer* machineLayer_ = nullptr;
    kiln::Sprite* machinePicture_ = nullptr;
    kiln::Sprite* powderBoxLid_ = nullptr;
    kiln::Sprite* powerButton_ = nullptr;
    kiln::Sprite* powderBoxBack_ = nullptr;
    kiln::Sprite* powderFill_ = nullptr;
    kiln::Sprite* timerBack_ = nullptr;
    kiln::Sprite* timerFront_ = nullptr;
    kiln::Label* timerLabel_ = nullptr;
    kiln::Sprite* door_ = nullptr;
    kiln::Sprite* stainRemover_ = nullptr;
    kiln::Sprite* confortBottle_ = nullptr;
    kiln::Sprite* detergent_ = nullptr;
    kiln::Sprite* basketBack_ = nullptr;
    kiln::Sprite* basketTop_ = nullptr;
    std::array<kiln::Sprite*, 3> basketCloths_{};
    std::array<kiln::Sprite*, 3> machineCloths_{};
    std::array<kiln::Vec2, 3> basketSlots_{};
    std::array<kiln::Vec2, 3> machineSlots_{};
    kiln::ParticleSystem* powderParticle_ = nullptr;
    int basketTagCounter_ = kBasketTagBase;
    int machineTagCounter_ = kMachineTagBase;
    // Dirty clothes dropped into the drum. A cloth on its way back to the basket reads as used for
    // its 0.3 s slide, so the opacities alone would count it as in the drum.
    int clothesInDrum_ = 0;
    unsigned machineSoundId_ = 0;

    void socketHint();
    void startChain();
    void firstRepause();
    void secondRepause();
    void endOfJob();
    // The laundry's touch tests: a dispatch on the stage, then one test per stage.
    bool laundryBegan();
    bool openDoorTouch();
    bool dirtyClothTouch();
    bool closeDoorTouch();
    bool openBoxTouch();
    bool detergentTouch();
    bool stainRemoverTouch();
    bool closeBoxTouch();
    bool powerOnTouch();
    bool openDoorAgainTouch();
    bool wetClothTouch();
    bool closeDoorAgainTouch();
    void doorAnimation(bool opening, kiln::Action* then);
    void dropDirtyCloth(kiln::Sprite* cloth);
    void returnDirtyCloth();
    void takeBottle(kiln::Sprite* bottle, Drag mode);
    void pour(kiln::Sprite* bottle, bool isDetergent);
    void returnBottle(kiln::Sprite* bottle, bool isDetergent);
    void startMachine();
    void washEnd();
    void takeWetCloth(kiln::Sprite* machineCloth);
    void dropWetCloth(kiln::Sprite* cloth);
    void returnWetCloth();
    void dirtyHint();
    void wetHint();
    int basketIndexOfTag(int tag) const;
    int machineIndexOfTag(int tag) const;
    kiln::Vec2 touchWorld_;
};
