// The built `wrenly` command, run as a user would: exit codes, transcript and trace.
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const fs::path kWrenly = WRENLY_BINARY_DIR "/app/wrenly";

class WrenlyCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kWrenly)) << kWrenly << " is not built (build the wrenly target first)";
        dir = fs::path(WRENLY_BINARY_DIR) / "tests" / "wrenly-command" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    std::string file(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }

    // Runs wrenly with the arguments; returns its exit status and keeps what it printed.
    // `shell` goes before the command, in the same shell (a limit set there holds for it).
    int run(const std::string& args, const std::string& shell = "") {
        std::string cmd = shell + "'";
        cmd += kWrenly.string();
        cmd += "' ";
        cmd += args;
        cmd += " >'";
        cmd += (dir / "out").string();
        cmd += "' 2>'";
        cmd += (dir / "err").string();
        cmd += "'";
        int status = std::system(cmd.c_str());
        out = read(dir / "out");
        err = read(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string out, err;
};

TEST_F(WrenlyCommand, RunPlaysAScriptAndWritesTheTrace) {
    std::string script = file("taps.txt", "# two taps and the back key\nwait 0.5\ntap 100 200\nback\n"
                                          "drag 10 10 50 10 0.25\n");
    std::string trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(run("run --script '" + script + "' --trace '" + trace + "' --seed 3 --layout narrow"), 0)
        << out << err;
    EXPECT_NE(out.find("summary: script done (4 commands), virtual time "), std::string::npos) << out;
    EXPECT_NE(out.find("wall time"), std::string::npos);

    std::ifstream in(trace);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    std::vector<nlohmann::json> touches;
    double lastT = 0;
    for (const auto& e : events) {
        ASSERT_TRUE(e.contains("t") && e.contains("frame") && e.contains("kind")) << e;
        EXPECT_GE(e["t"].get<double>(), lastT);
        lastT = e["t"].get<double>();
        if (e["kind"] == "touch") touches.push_back(e);
    }
    ASSERT_GE(touches.size(), 4u);
    EXPECT_EQ(touches[0]["phase"], "began");
    EXPECT_EQ(touches[0]["x"], 100);
    EXPECT_EQ(touches[0]["y"], 200);
    EXPECT_NEAR(touches[0]["t"].get<double>(), 0.5, 1.0 / 60);
    EXPECT_EQ(touches[1]["phase"], "ended");
    EXPECT_EQ(touches.back()["phase"], "ended");
    EXPECT_EQ(touches.back()["x"], 50);
}

TEST_F(WrenlyCommand, ScriptFailuresExitOneAndBadScriptsTwo) {
    EXPECT_EQ(run("run --script '" + file("expect.txt", "wait 0.1\nexpect-scene NoSuchScene\n") + "'"), 1);
    EXPECT_NE(out.find("line 2 (expect-scene NoSuchScene): expected the scene NoSuchScene, but"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("summary: script stopped at line 2"), std::string::npos) << out;

    EXPECT_EQ(run("run --script '" + file("wait.txt", "wait-scene LevelScreen 0.5\n") + "'"), 1);
    EXPECT_NE(out.find("line 1 (wait-scene LevelScreen 0.5): waited 0.500 s for the scene LevelScreen"),
              std::string::npos)
        << out;

    EXPECT_EQ(run("run --script '" + file("bad.txt", "wait\n\nfly 1 2\ntap 1 2\n") + "'"), 2);
    EXPECT_NE(err.find("line 1: expected \"wait SECONDS\""), std::string::npos) << err;
    EXPECT_NE(err.find("line 3: unknown command \"fly\""), std::string::npos) << err;
    EXPECT_EQ(run("run --script '" + (dir / "absent.txt").string() + "'"), 2);
    EXPECT_NE(err.find("cannot read the script"), std::string::npos) << err;
}

// A trace that cannot be written as the run goes (a full disk, a file-size limit) fails the run
// with one line naming it, for every command that writes one; a trace named "" is refused.
TEST_F(WrenlyCommand, ATraceThatCannotBeWrittenFailsTheRun) {
    const std::string script = file("wait.txt", "wait 2\n");
    const std::string limited = (dir / "limited.jsonl").string();
    struct Case {
        std::string args, shell;
    };
    const Case cases[] = {
        {"run --script '" + script + "' --trace /dev/full", ""},
        {"run --script '" + script + "' --trace '" + limited + "'", "ulimit -f 1; "},
        {"play --level 1 --trace /dev/full", ""},
        {"exercise --level 1 --events 20 --trace /dev/full", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell + c.args);
        EXPECT_EQ(run(c.args, c.shell), 1) << err;
        EXPECT_NE(err.find("cannot write the trace file"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(run("run --script '" + script + "' --trace ''"), 2);
    EXPECT_NE(err.find("--trace"), std::string::npos) << err;
}

TEST_F(WrenlyCommand, PlayFinishesTheRequestedLevelInBothLayouts) {
    for (const char* layout : {"wide", "narrow"}) {
        EXPECT_EQ(run(std::string("play --level 2 --layout ") + layout), 0) << out;
        EXPECT_NE(out.find("== LevelScreen"), std::string::npos) << out;
        EXPECT_NE(out.find("summary: levels finished 1 of 1, virtual time "), std::string::npos) << out;
    }
    // Round after round in one run: the level is played again from the level map it ended on.
    EXPECT_EQ(run("play --level 2 --repeat 2"), 0) << out;
    EXPECT_NE(out.find("summary: levels finished 2 of 2, virtual time "), std::string::npos) << out;
}

TEST_F(WrenlyCommand, HelpAndBadArguments) {
    EXPECT_EQ(run("play --help"), 0);
    for (const char* word : {"--level", "--all", "--repeat", "--layout", "--seed", "--trace", "--content",
                             "--settings", "--strict-content"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
    EXPECT_EQ(run("run --help"), 0);
    EXPECT_NE(out.find("--script"), std::string::npos) << out;

    std::string script = file("ok.txt", "wait 0\n");
    const std::string bad[] = {
        "",
        "bogus",
        "play --level 7",
        "play --level 0",
        "play --level 1 --all",
        "play --all --repeat 0",
        "play --layout square",
        "play --seed many",
        "play --content '" + (dir / "no-such-folder").string() + "'",
        "play --settings '" + dir.string() + "'",
        "play --trace '" + (dir / "no" / "such" / "trace.jsonl").string() + "'",
        "run",
        "run --script '" + script + "' --level 2",
    };
    for (const auto& args : bad)
        EXPECT_EQ(run(args), 2) << "wrenly " << args << "\n" << out << err;
}

} // namespace
