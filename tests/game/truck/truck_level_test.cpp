// Level 5 played as the player plays it, from the title screen to the level map again, in both
// layouts: the drive, the bay with its step machine, the two close-ups, the fire-fighting drive,
// the closing lines and the high five.
#include "game/job_fixture.hpp"
#include "jobs/truck/Wrenly_Phase2_BuildingFire.hpp"
#include "jobs/truck/Wrenly_Phase2_FanRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_PipeRepair.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "menus/LevelScreen.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TruckLevel : public LevelPlayTest {};

TEST_P(TruckLevel, PlaysToTheLevelMap) {
    ASSERT_TRUE(playLevel(5));

    // Each of the job's scenes came in, in order.
    const std::vector<std::string> names = h.sceneNames();
    std::size_t at = 0;
    for (const char* scene : {Wrenly_Phase2_TruckRepair::kClassName, Wrenly_Phase2_FanRepair::kClassName,
                              Wrenly_Phase2_TruckRepair::kClassName, Wrenly_Phase2_PipeRepair::kClassName,
                              Wrenly_Phase2_TruckRepair::kClassName, Wrenly_Phase2_BuildingFire::kClassName,
                              Wrenly_Phase2_TruckRepair::kClassName, LevelScreen::kClassName}) {
        auto found = std::find(names.begin() + static_cast<long>(at), names.end(), scene);
        ASSERT_NE(found, names.end()) << scene;
        at = static_cast<std::size_t>(found - names.begin()) + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, TruckLevel, ::testing::Values(play::Layout::Wide, play::Layout::Narrow),
                         [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
