// Level 2 as one scripted play, in both layouts: title screen, level map, phone call, tool box, drive,
// the laundry room with its arrival lines, the unplug, back-panel and re-plug scenes, the laundry,
// the drying rack, the closing lines, the high five and the level map again.
#include "job_fixture.hpp"

#include <string>
#include <vector>

namespace {

class WasherPlay : public LevelPlayTest {};

TEST_P(WasherPlay, LevelTwoPlaysToItsEnd) {
    ASSERT_TRUE(playLevel(2));

    // The washer's scenes came in this order, each sub-scene pushed and popped back to the hub.
    std::vector<std::string> washer;
    for (const kiln::Event& e : h.sceneSwitches()) {
        const std::string name = e.text("name");
        if (name.rfind("Wrenly_Phase3_", 0) == 0) washer.push_back(name + " " + e.text("via"));
    }
    const std::vector<std::string> expected = {
        "Wrenly_Phase3_View1 replace", "Wrenly_Phase3_View2 push", "Wrenly_Phase3_View1 pop",
        "Wrenly_Phase3_View3 push",    "Wrenly_Phase3_View1 pop",  "Wrenly_Phase3_View4 push",
        "Wrenly_Phase3_View1 pop",     "Wrenly_Phase3_View5 push", "Wrenly_Phase3_View1 pop"};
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
