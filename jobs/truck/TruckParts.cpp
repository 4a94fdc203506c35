/*
 * Assembles the fire truck from layout tables as a tree of sprites hung on a chassis sprite. Each
 * build method fills its own array of parts by way of add, which loads, places and attaches a
 * sprite in one go. The chassis has to exist first, and buildMachinery has to run before
 * buildHoses, which hangs the hose stands on the machinery base. The table order fixes the array
 * indexes by which parts are found later.
 */
#include "jobs/truck/TruckParts.hpp"

#include "shell/Globals.hpp"

#include "kiln/log.hpp"

#include <string>

namespace {

// A null picture marks a part whose picture the caller supplies.
struct Placed {
    const char* picture;
    kiln::Vec2 at; // design units in the parent's space
};

// Machinery [1] to [12], all on machinery [0].
constexpr Placed kMachineryLayout[] = {
    {"p2_Truck_1.png", {205.84f, 133.78f}},
    {"p2_WaterTank_1.png", {108.f, 112.81f}},
    {"p2_WaterTank_2.png", {108.f, 112.81f}},
    {"p2_WaterTank_3.png", {108.f, 112.81f}},
    {"p2_WaterTank_Pipe_1.png", {167.9f, 237.61f}},
    {"p2_WaterTank_Pipe_2.png", {167.9f, 237.61f}},
    {"p2_WaterTank_Pipe_3.png", {287.7f, 181.7f}},
    {nullptr, {272.73f, 63.9f}}, // the fan: its picture depends on the scene
    {"p2_WaterTank_Pipe_5.png", {271.73f, 112.81f}},
    {"p2_LiquidTank_1.png", {269.73f, 174.71f}},
    {"p2_LiquidTank_2.png", {269.73f, 174.71f}},
    {"p2_LiquidTank_3.png", {269.73f, 174.71f}},
};
constexpr kiln::Vec2 kMachineryAt{261.12f, 105.83f};

// Body [1] to [9] on body [0]: per window its handle, its frame and its shutter.
constexpr Placed kBodyLayout[] = {
    {"p2_Window_1_1.png", {117.98f, 152.75f}}, {"p2_Window_1_2.png", {117.98f, 152.75f}},
    {"p2_Window_1_3.png", {117.98f, 152.75f}}, {"p2_Window_2_1.png", {246.77f, 149.75f}},
    {"p2_Window_2_2.png", {246.77f, 149.75f}}, {"p2_Window_2_3.png", {246.77f, 149.75f}},
    {"p2_Window_3_1.png", {385.54f, 151.75f}}, {"p2_Window_3_2.png", {385.54f, 151.75f}},
    {"p2_Window_3_3.png", {385.54f, 151.75f}},
};
constexpr kiln::Vec2 kBodyAt{237.79f, 260.57f};
constexpr float kShutterLift = 82.f; // px above the window's centre: the shutter's top edge

constexpr kiln::Vec2 kCabFrontAt{175.89f, 86.86f};
constexpr kiln::Vec2 kWheelsAt[] = {{88.03f, 57.9f}, {267.74f, 57.9f}, {582.22f, 55.91f}};
constexpr float kWheelScale = 1.01f;

constexpr kiln::Vec2 kStandsAt[] = {{375.56f, 359.41f}, {123.97f, 361.41f}};
constexpr kiln::Vec2 kFirstPieceAt[] = {{25.82f, 58.4f}, {41.33f, 52.4f}};
constexpr kiln::Vec2 kFirstPieceAnchor[] = {{0.35f, 0.5f}, {0.4f, 0.5f}};

// Scales each axis on its own, so a point keeps its relative place when the two factors differ.
kiln::Vec2 design(kiln::Vec2 p) {
    return {p.x * POSX(), p.y * POSY()};
}

// Does not pass a failed load on as null: it logs the picture's name and returns an empty sprite,
// so callers can position and attach the result without a check.
kiln::Sprite* make(const std::string& picture) {
    kiln::Sprite* s = kiln::Sprite::create(picture);
    if (!s) {
        kiln::log("fire truck: picture \"%s\" could not be loaded", picture.c_str());
        s = kiln::Sprite::create();
    }
    return s;
}

kiln::Sprite* add(kiln::Node* parent, const std::string& picture, kiln::Vec2 designAt, int z = 0) {
    kiln::Sprite* s = make(picture);
    s->setPosition(design(designAt));
    parent->addChild(s, z);
    return s;
}

} // namespace

// The sprite is returned without a parent; the caller has to add it to a scene.
kiln::Sprite* TruckParts::createChassis() {
    return make("p2_Truck_3.png");
}

kiln::Sprite* TruckParts::addHeadLamp(kiln::Sprite* truck) {
    kiln::Sprite* lamp = add(truck, "p2_Truck_Light_1.png", {552.f, 466.f});
    lamp->setScale(0.55f);
    return lamp;
}

// fanPicture must not be null, since it is turned into a std::string for the one table row without
// a picture, slot 8.
void TruckParts::buildMachinery(kiln::Sprite* truck, const char* fanPicture) {
    machineryParts[kBase] = add(truck, "p2_Truck_0.png", kMachineryAt, -1);
    kiln::Sprite* base = machineryParts[kBase].get();
    // Slot 0 is the part the others hang on, so the table's first row goes to index 1.
    int i = 1;
    for (const Placed& part : kMachineryLayout) {
        machineryParts[i] = add(base, part.picture ? part.picture : fanPicture, part.at);
        ++i;
    }
}

void TruckParts::buildBody(kiln::Sprite* truck, bool liftShutters) {
    // Same z as the machinery base, so z alone does not decide which of the two is drawn in front.
    bodyParts[0] = add(truck, "p2_Truck_2.png", kBodyAt, -1);
    kiln::Sprite* body = bodyParts[0].get();
    int i = 1;
    for (const Placed& part : kBodyLayout) {
        bodyParts[i] = add(body, part.picture, part.at);
        ++i;
    }
    if (!liftShutters) return;
    for (int handle : kHandles) {
        // Relies on each window's rows keeping their order in kBodyLayout, because the shutter is
        // found by a fixed distance from its handle.
        kiln::Sprite* shutter = bodyParts[handle + kShutterAfterHandle].get();
        // The lift is added after the design scaling and is not scaled itself: with a vertical
        // factor of 1, the first shutter goes from 152.75 to 234.75. Moving the anchor to the top
        // edge makes that height the shutter's upper end.
        shutter->setPositionY(shutter->positionY() + kShutterLift);
        shutter->setAnchor({0.5f, 1.f});
    }
}

void TruckParts::buildFront(kiln::Sprite* truck) {
    // The cab front has z 2 and the wheels z 1, so it covers them where they overlap.
    frontParts[0] = add(truck, "p2_Truck_4.png", kCabFrontAt, 2);
    for (int w = 0; w < 3; ++w) {
        frontParts[w + 1] = add(truck, "p2_Truck_Wheel.png", kWheelsAt[w], 1);
        frontParts[w + 1]->setScale(kWheelScale);
    }
}

void TruckParts::buildHoses() {
    kiln::Sprite* base = machineryParts[kBase].get();
    for (int k = 0; k < 2; ++k) {
        const std::string picture = "p2_Tank_Pipe_Stand_" + std::to_string(k + 1) + ".png";
        pipeStands[k] = add(base, picture, kStandsAt[k], -1);
        // Has to be a reference, so that the pieces are stored in the hose itself and not in a
        // local copy.
        auto& pieces = hose(k);
        pieces[0] = add(pipeStands[k].get(), "p2_Tank_Pipe.png", kFirstPieceAt[k], -1);
        pieces[0]->setAnchor(kFirstPieceAnchor[k]);
        if (k == 0) pieces[0]->setScaleX(0.7f);
        // Each piece is a child of the one before, so moving or turning one carries the rest of
        // the hose along. The 0.8 scale multiplies down the chain: the third piece after the first
        // is at 0.8 x 0.8 x 0.8 = 0.512 of its size. The first hose's 0.7 horizontal scale is
        // inherited in the same way.
        for (int p = 1; p < kHosePieces; ++p) {
            kiln::Sprite* previous = pieces[p - 1].get();
            const kiln::Size size = previous->contentSize();
            pieces[p] = add(previous, "p2_Tank_Pipe.png", {0, 0}, -1);
            // Replaces the zero position given to add with the middle of the previous piece. The
            // picture's own size is already in the parent's space, so it skips the design scaling.
            pieces[p]->setPosition(size.width * 0.5f, size.height * 0.5f);
            pieces[p]->setAnchor({0.2f, 0.5f});
            pieces[p]->setScale(0.8f);
        }
    }
}
