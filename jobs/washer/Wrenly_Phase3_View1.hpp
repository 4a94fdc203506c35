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
    enum Stage {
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
    // What is held.
    enum Drag { Nothing = 0, DirtyCloth = 1, DetergentBottle = 2, StainBottle = 3, WetCloth = 4 };
    static constexpr int kBasketTagBase = 1000;
    static constexpr int kMachineTagBase = 2000;
    static constexpr kiln::Vec2 kSocketHint{288, 625};
    static constexpr kiln::Vec2 kSocketTap{290, 630};
    static constexpr float kSocketRadius = 5.f;
    static constexpr kiln::Vec2 kDrum{191, 340};
    static constexpr kiln::Vec2 kPourAt{179, 517};
    static constexpr kiln::Vec2 kDetergentHome{941, 525};
    static constexpr kiln::Vec2 kStainRemoverHome{818, 529};
    static constexpr kiln::Vec2 kWetClothBack{173, 338};
    struct DoorTap {
        kiln::Vec2 at;
        float radius;
    };
    static constexpr DoorTap kFirstOpen{{293, 340}, 6};
    static constexpr DoorTap kFirstClose{{142, 340}, 5};
    static constexpr DoorTap kSecondOpen{{244, 342}, 5};
    static constexpr DoorTap kSecondClose{{149, 341}, 5};

    Wrenly_ClassStoryView* dialogueLayer = nullptr;
    int dragMode = Nothing;
    int stage = Socket;
    int dragTag = 0;
    int wetClothTag = 0;
    int countdown = 9;
    bool subScenesPending = true;
    // The socket answers once the hub has seen the arrival lines end: a chain started earlier would
    // hold the dialogue back in the middle of its arrival lines for good.
    bool socketArmed = false;
    bool chainStarted = false;
    bool laundryDone = false; // the drying rack has come back

    kiln::Sprite* background = nullptr;
    kiln::Sprite* socketLight = nullptr;
    kiln::Layer* machineLayer = nullptr;
    kiln::Sprite* machinePicture = nullptr;
    kiln::Sprite* powderBoxLid = nullptr;
    kiln::Sprite* powerButton = nullptr;
    kiln::Sprite* powderBoxBack = nullptr;
    kiln::Sprite* powderFill = nullptr;
    kiln::Sprite* timerBack = nullptr;
    kiln::Sprite* timerFront = nullptr;
    kiln::Label* timerLabel = nullptr;
    kiln::Sprite* door = nullptr;
    kiln::Sprite* stainRemover = nullptr;
    kiln::Sprite* confortBottle = nullptr;
    kiln::Sprite* detergent = nullptr;
    kiln::Sprite* basketBack = nullptr;
    kiln::Sprite* basketTop = nullptr;
    std::array<kiln::Sprite*, 3> basketCloths{};
    std::array<kiln::Sprite*, 3> machineCloths{};
    std::array<kiln::Vec2, 3> basketSlots{};
    std::array<kiln::Vec2, 3> machineSlots{};
    kiln::ParticleSystem* powderParticle = nullptr;
    int basketTagCounter = kBasketTagBase;
    int machineTagCounter = kMachineTagBase;
    // Dirty clothes dropped into the drum. A cloth on its way back to the basket reads as used for
    // its 0.3 s slide, so the opacities alone would count it as in the drum.
    int clothesInDrum = 0;
    unsigned machineSoundId = 0;

    // The dialogue's script carrier, or null without a dialogue layer.
    kiln::Sprite* dialogueNode() const;
    // The touch in the machine layer's space (the layer shakes while the machine runs).
    kiln::Vec2 machineTouch() const;

  private:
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
    void takeBottle(kiln::Sprite* bottle, int mode);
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
