// The built `wrenly` command plays the whole loop of all six jobs in turn, in both layouts: title
// screen, level map, phone call, tool box, drive, hub, arrival lines, the repair's step scenes,
// closing lines, high five, level map.
#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "jobs/fridge/Wrenly_Phase1_View2.hpp"
#include "jobs/fridge/Wrenly_Phase1_View3.hpp"
#include "jobs/fridge/Wrenly_Phase1_View4.hpp"
#include "jobs/fridge/Wrenly_Phase1_View5.hpp"
#include "menus/LevelScreen.hpp"
#include "shell/LevelHubs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const fs::path kWrenly = WRENLY_BINARY_DIR "/app/wrenly";

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayAll : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayAll, FinishesAllSixJobsThroughTheirStepScenes) {
    ASSERT_TRUE(fs::exists(kWrenly)) << kWrenly << " is not built (build the wrenly target first)";
    const fs::path dir = fs::path(WRENLY_BINARY_DIR) / "tests" / "dialogue-play" / GetParam();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path trace = dir / "trace.jsonl";
    std::string cmd = "'";
    cmd += kWrenly.string();
    cmd += "' play --all --layout ";
    cmd += GetParam();
    cmd += " --trace '";
    cmd += trace.string();
    cmd += "' >'";
    cmd += (dir / "out").string();
    cmd += "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read(dir / "out");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("summary: levels finished 6 of 6"), std::string::npos) << out;

    // Each hub in turn, then the level map again, with the hub's step scenes pushed in between.
    std::size_t from = 0;
    for (const LevelHub& levelHub : levelHubs()) {
        const char* hub = levelHub.className;
        const std::size_t at = out.find(std::string("== ") + hub, from);
        ASSERT_NE(at, std::string::npos) << hub << "\n" << out;
        const std::size_t map = out.find("== LevelScreen", at);
        ASSERT_NE(map, std::string::npos) << hub;
        EXPECT_LT(out.find("(push)", at), map) << hub << " pushed no step scene";
        from = map;
    }
    // The fridge's four, one after the other.
    std::size_t step = out.find(std::string("== ") + Wrenly_Phase1_View1::kClassName);
    for (const char* scene :
         {Wrenly_Phase1_View2::kClassName, Wrenly_Phase1_View3::kClassName, Wrenly_Phase1_View4::kClassName,
          Wrenly_Phase1_View5::kClassName, LevelScreen::kClassName}) {
        const std::size_t next = out.find(std::string("== ") + scene, step);
        ASSERT_NE(next, std::string::npos) << scene << " after the fridge's hub";
        step = next;
    }
    EXPECT_EQ(out.find("Placeholder"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, PlayAll, ::testing::Values("wide", "narrow"));

} // namespace
