// The fridge's back panel played to its pop in both layouts by its recipe through the real shape
// file, with one physics world that goes with the scene.
#include "job_fixture.hpp"

#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "play/recipes/FridgePanelRecipes.hpp"

namespace {

using Panel = Wrenly_Phase1_View4;

class FridgePanelTest : public JobTest {
  protected:
    FridgePanelTest()
        : JobTest({.level = 4, .installRecipes = installFridgePanelRecipes, .backBudget = 900.0}) {}
    Panel* start(kiln::Size frame = play::kWideFrame) {
        boot(frame);
        return push<Panel>(Panel::createScene(), "Wrenly_Phase1_View4");
    }
};

TEST_F(FridgePanelTest, PlaysToItsPop) {
    for (kiln::Size frame : {play::kWideFrame, play::kNarrowFrame}) {
        Panel* s = start(frame);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Panel::worldsAlive(), 1);
        playBackToBase();
        EXPECT_EQ(h.runningClassName(), "Base");
        h.tick(3);
        EXPECT_EQ(Panel::worldsAlive(), 0);
        for (const std::string& f : h.missingFiles())
            ADD_FAILURE() << "missing " << f;
    }
}

} // namespace
