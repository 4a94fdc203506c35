// The stove overview played through its whole chain of sub-scenes by the recipes, in both layouts:
// the five pushes come in the job's order, each sub-scene pops back, and the overview ends with a
// working flame and pops itself.
#include "stove_fixture.hpp"

#include "jobs/stove/Wrenly_Phase5_BurnerJigsaw.hpp"
#include "jobs/stove/Wrenly_Phase5_BurnerRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_StovRepair.hpp"
#include "jobs/stove/Wrenly_Phase5_StovView.hpp"
#include "jobs/stove/Wrenly_Phase5_SwichView.hpp"
#include "jobs/stove/Wrenly_Phase5_ValvView.hpp"

#include "kiln/sprite.hpp"

#include <algorithm>

namespace {

class StoveChainTest : public StoveTest, public ::testing::WithParamInterface<kiln::Size> {};

TEST_P(StoveChainTest, TheOverviewRunsItsWholeChainAndPops) {
    boot(GetParam());
    push(Wrenly_Phase5_StovView::createScene());
    playBackToBase();
    ASSERT_EQ(h.runningClassName(), "Base");

    std::vector<std::string> entered;
    for (const std::string& name : h.sceneNames())
        if (name.rfind("Wrenly_Phase5_", 0) == 0 && (entered.empty() || entered.back() != name))
            entered.push_back(name);
    const std::vector<std::string> order = {
        Wrenly_Phase5_StovView::kClassName,     Wrenly_Phase5_ValvView::kClassName,
        Wrenly_Phase5_StovView::kClassName,     Wrenly_Phase5_SwichView::kClassName,
        Wrenly_Phase5_StovView::kClassName,     Wrenly_Phase5_StovRepair::kClassName,
        Wrenly_Phase5_BurnerRepair::kClassName, Wrenly_Phase5_BurnerJigsaw::kClassName,
        Wrenly_Phase5_BurnerRepair::kClassName, Wrenly_Phase5_StovRepair::kClassName,
        Wrenly_Phase5_StovView::kClassName,     Wrenly_Phase5_SwichView::kClassName,
        Wrenly_Phase5_StovView::kClassName,     Wrenly_Phase5_ValvView::kClassName,
        Wrenly_Phase5_StovView::kClassName};
    // The trace names each scene as it comes on top; the chain's order must be among them.
    auto it = entered.begin();
    for (const std::string& want : order) {
        it = std::find(it, entered.end(), want);
        ASSERT_NE(it, entered.end()) << "missing " << want;
        ++it;
    }
    // Every picture, sound and particle file of the sub-scenes is known to the content.
    EXPECT_EQ(h.missingFiles(), std::vector<std::string>{});
    EXPECT_GE(effectCount("Well done the stove is working properly again.mp3"), 1);
    EXPECT_GE(effectCount("Gas stove sound.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StoveChainTest, ::testing::Values(play::kWideFrame, play::kNarrowFrame));

} // namespace
