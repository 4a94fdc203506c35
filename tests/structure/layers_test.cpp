// The folders stand in layers, and an include runs only downward (or within a folder): the stand-in
// knows nothing of the game, the shell nothing of the bridge that calls the Java side, and so on up
// to the command. The two seams a lower layer declares and a higher one fills in
// (shell/LevelHubs.hpp, shell/Screens.hpp) are includes of the lower layer, so they pass too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder's layer; folders of one layer (menus and jobs) do not include each other. `kiln` is
// the stand-in's include root, inside engine/.
const std::map<std::string, int> kLayer = {
    {"kiln", 0},  {"engine", 0}, {"shell", 1}, {"bridge", 2}, {"toolkit", 3},
    {"story", 4}, {"menus", 5},  {"jobs", 5},  {"play", 6},   {"app", 7},
};

std::vector<std::string> upwardIncludes(const fs::path& root, const std::string& folder) {
    std::vector<std::string> found;
    const int own = kLayer.at(folder);
    const std::regex include(R"re(^\s*#\s*include\s*"([a-z]+)/)re");
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const auto target = kLayer.find(m[1].str());
            if (target == kLayer.end()) continue;
            const bool sameFolder = m[1].str() == folder || (folder == "engine" && m[1].str() == "kiln");
            if (target->second > own || (target->second == own && !sameFolder))
                found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(n) + ": " +
                                line);
        }
    }
    return found;
}

TEST(Layers, NoFolderIncludesALayerAboveItsOwn) {
    const fs::path root = WRENLY_SOURCE_DIR;
    for (const char* folder :
         {"engine", "shell", "bridge", "toolkit", "story", "menus", "jobs", "play", "app"}) {
        for (const auto& line : upwardIncludes(root, folder))
            ADD_FAILURE() << line;
    }
}

} // namespace
