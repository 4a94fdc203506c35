// The fire truck as the repair bay and the fire-fighting drive both show it: the chassis picture
// carries the inner machinery (tanks, pipes, the fan and the pipe spot), the removable body with its
// three windows and their shutters, the cab front with the three wheels, and the two hose stands
// with three hose pieces each. Every part is placed in its parent's space in design units.
//
// The lists keep their parts (retained) for as long as the truck lives; the indices are fixed by
// the order of creation and the scenes address the parts by index.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"

#include <array>

struct TruckParts {
    static constexpr int kMachinery = 13;
    static constexpr int kBody = 10;
    static constexpr int kFront = 4;
    static constexpr int kHosePieces = 3;

    // Machinery indices the scenes use.
    static constexpr int kBase = 0;     // parent of the other machinery parts
    static constexpr int kPipeBox = 7;  // parent of the water bars
    static constexpr int kFan = 8;      // the broken fan
    static constexpr int kPipeSpot = 9; // the broken pipe section
    // The three shutter handles of the body; each handle's shutter is two places further on.
    static constexpr int kHandles[3] = {1, 4, 7};
    static constexpr int kShutterAfterHandle = 2;

    static constexpr const char* kBrokenFan = "p2_WaterTank_Pipe_4_1.png";
    static constexpr const char* kRepairedFan = "p2_WaterTank_Pipe_4.png";

    std::array<kiln::Retained<kiln::Sprite>, kMachinery> machineryParts;
    std::array<kiln::Retained<kiln::Sprite>, kBody> bodyParts;
    std::array<kiln::Retained<kiln::Sprite>, kFront> frontParts;
    std::array<kiln::Retained<kiln::Sprite>, 2> pipeStands;
    std::array<kiln::Retained<kiln::Sprite>, kHosePieces> standPipesA;
    std::array<kiln::Retained<kiln::Sprite>, kHosePieces> standPipesB;

    // The chassis: "p2_Truck_3.png" (not added anywhere yet).
    static kiln::Sprite* createChassis();
    // The head lamp on the chassis (scale 0.55).
    static kiln::Sprite* addHeadLamp(kiln::Sprite* truck);
    // Machinery [0] on the truck at z -1 and parts [1] to [12] on it; the fan shows `fanPicture`.
    void buildMachinery(kiln::Sprite* truck, const char* fanPicture);
    // The body on the truck at z -1 (over the machinery) with its windows. With `liftShutters` each
    // shutter hangs from its top edge 82 px above its window, ready to roll up.
    void buildBody(kiln::Sprite* truck, bool liftShutters);
    // The cab front at z 2 and the three wheels at z 1.
    void buildFront(kiln::Sprite* truck);
    // The two hose stands on machinery [0] at z -1, three hose pieces on each.
    void buildHoses();

    // The pieces of hose k (0 or 1).
    std::array<kiln::Retained<kiln::Sprite>, kHosePieces>& hose(int k) {
        return k == 0 ? standPipesA : standPipesB;
    }
    const std::array<kiln::Retained<kiln::Sprite>, kHosePieces>& hose(int k) const {
        return k == 0 ? standPipesA : standPipesB;
    }

    kiln::Sprite* fan() const { return machineryParts[kFan].get(); }
    kiln::Sprite* pipeSpot() const { return machineryParts[kPipeSpot].get(); }
    kiln::Sprite* body() const { return bodyParts[0].get(); }
    kiln::Sprite* cabFront() const { return frontParts[0].get(); }
};
