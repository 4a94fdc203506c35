// Level 2 as one scripted play, in both layouts: title screen, level map, phone call, tool box, drive,
// the laundry room with its arrival lines, the unplug, back-panel and re-plug scenes, the laundry,
// the drying rack, the closing lines, the high five and the level map again.
#include "game/job_fixture.hpp"
#include "jobs/washer/Wrenly_Phase3_View1.hpp"
#include "jobs/washer/Wrenly_Phase3_View2.hpp"
#include "jobs/washer/Wrenly_Phase3_View3.hpp"
#include "jobs/washer/Wrenly_Phase3_View4.hpp"
#include "jobs/washer/Wrenly_Phase3_View5.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class WasherPlay : public LevelPlayTest {};

TEST_P(WasherPlay, LevelTwoPlaysToItsEnd) {
    ASSERT_TRUE(playLevel(2));

    // The washer's scenes came in this order, each sub-scene pushed and popped back to the hub.
    const std::string hub = Wrenly_Phase3_View1::kClassName;
    const std::vector<std::string> scenes = {hub, Wrenly_Phase3_View2::kClassName,
                                             Wrenly_Phase3_View3::kClassName, Wrenly_Phase3_View4::kClassName,
                                             Wrenly_Phase3_View5::kClassName};
    std::vector<std::string> washer;
    for (const kiln::Event& e : h.sceneSwitches()) {
        const std::string name = e.text("name");
        if (std::find(scenes.begin(), scenes.end(), name) != scenes.end())
            washer.push_back(name + " " + e.text("via"));
    }
    const std::vector<std::string> expected = {hub + " replace",    scenes[1] + " push", hub + " pop",
                                               scenes[2] + " push", hub + " pop",        scenes[3] + " push",
                                               hub + " pop",        scenes[4] + " push", hub + " pop"};
    EXPECT_EQ(washer, expected);
    // No picture or sound of the job is missing from the content.
    for (const std::string& file : h.missingFiles())
        EXPECT_EQ(file.rfind("Ph3_", 0), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Layouts, WasherPlay, ::testing::Values(play::Layout::Wide, play::Layout::Narrow),
                         [](const auto& info) {
                             return info.param == play::Layout::Wide ? "Wide" : "Narrow";
                         });

} // namespace
