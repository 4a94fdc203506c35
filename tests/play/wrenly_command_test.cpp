// The built `wrenly` command, run as a user would: exit codes, transcript and trace.
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The path is joined at compile time from the build folder, so the tests run the command built in
// that tree and not one found on PATH.
const fs::path kWrenly = WRENLY_BINARY_DIR "/app/wrenly";

// Each test works in a folder of its own. `out` and `err` hold only what the latest `run` printed,
// so a test must check them before it runs the command again.
class WrenlyCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from entering the test body, so a missing
        // command is reported once and not as a string of odd exit codes.
        ASSERT_TRUE(fs::exists(kWrenly)) << kWrenly << " is not built (build the wrenly target first)";
        dir = fs::path(WRENLY_BINARY_DIR) / "tests" / "wrenly-command" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Cleared before the test, not after it: leftovers would make mkfifo or create_symlink
        // fail on an existing name, and the files of the last run stay there to look at.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    std::string file(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the command that reads it starts.
        std::ofstream(p) << text;
        return p.string();
    }

    // Runs wrenly with the arguments; returns its exit status and keeps what it printed. `asOwner`
    // runs it without root's right to read any file, so that permission bits stop it as they
    // stop every other user (-1 when that cannot be done here). `shell` goes before the command,
    // in the same shell (a limit set there holds for it).
    int run(const std::string& args, bool asOwner = false, const std::string& shell = "") {
        std::string cmd = shell;
        // For a user other than root the permission bits already hold, so the command is run as it
        // is.
        if (asOwner && ::geteuid() == 0) {
            // Tries the same setpriv call on `true` first, so that a missing tool or a refused
            // right gives -1 and is not mistaken for a failure of wrenly. On this path `out` and
            // `err` keep what the previous run left in them.
            if (std::system("setpriv --bounding-set=-dac_override,-dac_read_search -- true 2>/dev/null") != 0)
                return -1;
            cmd += "setpriv --bounding-set=-dac_override,-dac_read_search -- ";
        }
        // The program and the two output files are quoted here, but `args` goes in as written so
        // that the shell splits it into words. A caller must therefore put its own quotes round
        // paths, and no path may hold a single quote.
        cmd += "'";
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
        // Only a normal exit has a status to return. A command killed by a signal gives -1 or,
        // when the shell reports it, 128 plus the signal's number, so a crash never passes for the
        // 0, 1 or 2 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Every entry below the test's folder with its kind, permission bits and link target.
    std::string snapshot() const {
        std::string all;
        std::vector<std::string> lines;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            // Each run rewrites these two, so their sizes would differ between snapshots even when
            // wrenly touched nothing.
            if (entry.path().filename() == "out" || entry.path().filename() == "err") continue;
            struct stat st {};
            ::lstat(entry.path().c_str(), &st);
            // The mode holds the file type as well as the permission bits. The inode number shows
            // a file that was replaced by a new one of the same name and size.
            std::string line = entry.path().string() + " " + std::to_string(st.st_mode) + " " +
                               std::to_string(st.st_size) + " " + std::to_string(st.st_ino);
            if (S_ISLNK(st.st_mode)) line += " -> " + fs::read_symlink(entry.path()).string();
            lines.push_back(line);
        }
        // Directory iteration has no set order, so without sorting two snapshots of the same
        // folder could differ.
        std::sort(lines.begin(), lines.end());
        for (const auto& l : lines)
            all += l + "\n";
        return all;
    }

    // A file that cannot be opened reads as an empty string, with no error.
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
    // The comment line is not a command: wait, tap, back and drag make the 4 that the summary
    // counts.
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
        // Events of the same frame may share a time, so it may stay equal but not go back.
        EXPECT_GE(e["t"].get<double>(), lastT);
        lastT = e["t"].get<double>();
        if (e["kind"] == "touch") touches.push_back(e);
    }
    // The tap and the drag each give at least a began and an ended; the lower bound leaves room
    // for the drag's moves.
    ASSERT_GE(touches.size(), 4u);
    EXPECT_EQ(touches[0]["phase"], "began");
    EXPECT_EQ(touches[0]["x"], 100);
    EXPECT_EQ(touches[0]["y"], 200);
    // The tap follows a wait of 0.5 s, and as the clock advances in frames it may land up to one
    // frame of 1/60 s away.
    EXPECT_NEAR(touches[0]["t"].get<double>(), 0.5, 1.0 / 60);
    EXPECT_EQ(touches[1]["phase"], "ended");
    EXPECT_EQ(touches.back()["phase"], "ended");
    EXPECT_EQ(touches.back()["x"], 50);
}

// A cancelled touch is written as such, with its finger.
TEST_F(WrenlyCommand, RunWritesACancelledTouch) {
    std::string script = file("cancel.txt", "wait 0.5\npress 100 200\npress 300 400 2\ncancel 2\nrelease\n");
    std::string trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(run("run --script '" + script + "' --trace '" + trace + "'"), 0) << out << err;
    std::ifstream in(trace);
    std::vector<nlohmann::json> touches;
    for (std::string line; std::getline(in, line);)
        if (auto e = nlohmann::json::parse(line); e["kind"] == "touch") touches.push_back(e);
    // Two presses, one cancel and one release. The cancel names no point, so its 300 comes from
    // where finger 2 was pressed, and the release without a number ends the first finger.
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[2]["phase"], "cancelled");
    EXPECT_EQ(touches[2]["x"], 300);
    EXPECT_EQ(touches[2]["finger"], 2);
    EXPECT_EQ(touches[3]["phase"], "ended");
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
    // /dev/full opens normally and then fails every write, while the limit lets a file begin and
    // stops it once it grows too large. Going over the limit also raises a signal that kills by
    // default, so status 1 there needs the program to outlive it.
    const Case cases[] = {
        {"run --script '" + script + "' --trace /dev/full", ""},
        {"run --script '" + script + "' --trace '" + limited + "'", "ulimit -f 1; "},
        {"play --level 1 --trace /dev/full", ""},
        {"exercise --level 1 --events 20 --trace /dev/full", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell + c.args);
        EXPECT_EQ(run(c.args, false, c.shell), 1) << err;
        EXPECT_NE(err.find("cannot write the trace file"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // An empty name is a bad argument, hence status 2, where a trace that fails during the run
    // gives 1.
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
    // The first row gives no subcommand at all, and the last gives `run` an option that belongs to
    // `play`.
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

// Bad values are refused in one line and exit status 2 before anything runs (no transcript).
TEST_F(WrenlyCommand, BadPathsAndValuesAreRefusedInOneLineBeforeAnythingRuns) {
    const std::string ok = file("ok.txt", "wait 0\n");
    const std::string run0 = "run --script '" + ok + "' ";
    fs::create_directories(dir / "empty");
    // Opening a pipe for reading waits until someone writes to it, so this test would hang if
    // wrenly opened the path before checking its type.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    std::ofstream(dir / "big.txt").close();
    // One byte over the limit: 64 MiB is 67108864 bytes, so the file is 67108865 long.
    fs::resize_file(dir / "big.txt", (64u << 20) + 1);
    // The content is valid JSON, so the permission bits are the only reason left to refuse it.
    std::ofstream(dir / "unreadable.json") << "{\"SpineIndex\": {\"int\": 1002}}\n";
    fs::permissions(dir / "unreadable.json", fs::perms::none);
    // Making a device node usually needs root, so a failure here only drops its row from the
    // table.
    const bool node = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_directories(dir / "settings-folder");
    // The target is never created, so the link dangles.
    fs::create_symlink(dir / "gone.json", dir / "dangling.json");
    auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
    struct Row {
        std::string args;
        std::string said; // a part of the one line on stderr
        bool asOwner = false;
    };
    std::vector<Row> rows = {
        {"bogus", "wrenly: \"bogus\" is not a subcommand (play, run or exercise)"},
        {"run --script " + q(dir), "\": not a regular file"},
        {"run --script /dev/zero", "\"/dev/zero\": not a regular file"},
        {"run --script " + q(dir / "pipe"), "\": not a regular file"},
        {"run --script " + q(dir / "big.txt"), "\": larger than 64 MiB"},
        {"exercise --events 1 --scene Wrenly_Phase4_FanMainVeiw",
         "\"Wrenly_Phase4_FanMainVeiw\" is not a scene class that takes bursts; those are: "},
        {"exercise --events 1 --scene LevelScreen", "\"LevelScreen\" is not a scene class"},
        {"play --content " + q(dir / "empty"),
         "wrenly: --content: \"" + (dir / "empty").string() + "\" holds no catalogue"},
        {run0 + "--settings " + q(dir / "unreadable.json"), "\" cannot be read (Permission denied)", true},
        {run0 + "--settings " + q(dir / "pipe"), "\" is a pipe, not a file"},
        {run0 + "--settings " + q(dir / "settings-folder"), "\" is a folder, not a file"},
        {run0 + "--settings " + q(dir / "no" / "such.json"), "\" is in a folder that does not exist"},
        {run0 + "--settings " + q(dir / "dangling.json"), "\" is a symbolic link that leads to no file"},
    };
    if (node)
        rows.push_back({run0 + "--settings " + q(dir / "null"), "\" is a device, not a file"});
    else
        std::cout << "[ SKIP ROW ] --settings naming a device node: no node can be made here\n";
    // Taken after the last path is made and before the first run, so any difference at the end
    // comes from wrenly.
    const std::string before = snapshot();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        const int status = run(row.args, row.asOwner);
        // Only a row that asks for dropped rights may be skipped on -1; for the others it falls
        // through and fails the status check.
        if (status == -1 && row.asOwner) {
            std::cout << "[ SKIP ROW ] " << row.args << ": running as root without setpriv\n";
            continue;
        }
        EXPECT_EQ(status, 2);
        EXPECT_NE(err.find(row.said), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(snapshot(), before); // every path is left as it was
}

// Numbers out of range are refused, not wrapped round or clamped; the ends of the range are taken.
TEST_F(WrenlyCommand, ASeedOutOfRangeIsRefused) {
    const std::string run0 = "run --script '" + file("ok.txt", "wait 0\n") + "' --seed ";
    // 18446744073709551616 is 2 to the 64th, one more than an unsigned 64-bit number holds; the
    // value just below it is accepted further down.
    for (const char* seed : {"-1", "18446744073709551616", "99999999999999999999999", "1.5", ""}) {
        // The quotes make the empty seed reach the command as an empty argument; without them the
        // shell would drop it.
        EXPECT_EQ(run(run0 + "'" + seed + "'"), 2) << seed << out;
        EXPECT_NE(err.find("--seed"), std::string::npos) << err;
        EXPECT_EQ(out, "");
    }
    for (const char* seed : {"0", "18446744073709551615"})
        EXPECT_EQ(run(run0 + seed), 0) << seed << err;
}

// What the run can still do with is taken, and said at start where it is not what was asked.
TEST_F(WrenlyCommand, UsableButFlawedPathsAreTakenAndSaid) {
    const std::string run0 = "run --script '" + file("ok.txt", "wait 0\n") + "' ";
    // A link to a settings file: the run reads and writes through it; the link stays.
    std::ofstream(dir / "stored.json") << "{\"SpineIndex\": {\"int\": 1002}}\n";
    fs::create_symlink(dir / "stored.json", dir / "link.json");
    EXPECT_EQ(run(run0 + "--settings '" + (dir / "link.json").string() + "'"), 0) << err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(err, "");

    std::string broken = file("broken.json", "{\"privacyPolicyPage\": ");
    EXPECT_EQ(run(run0 + "--config '" + broken + "'"), 0) << err;
    // The whole of stderr is compared, so a second message would fail too. A flawed config only
    // brings a notice and status 0, where an unreadable settings file is refused with 2.
    EXPECT_EQ(err,
              "wrenly: --config: \"" + broken + "\" is not a JSON object; the built-in addresses are used\n");
    std::string unreadable = file("unreadable-config.json", "{}");
    fs::permissions(unreadable, fs::perms::none);
    const int status = run(run0 + "--config '" + unreadable + "'", true);
    if (status == -1) {
        std::cout << "[ SKIP ROW ] --config naming an unreadable file: running as root without setpriv\n";
    } else {
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(err, "wrenly: --config: \"" + unreadable +
                           "\" cannot be read; the built-in addresses are used\n");
    }
    EXPECT_EQ(run(run0 + "--config '" + file("good.json", "{}") + "'"), 0);
    EXPECT_EQ(err, "");
}

TEST_F(WrenlyCommand, TheUsageLineNamesTheCommand) {
    EXPECT_EQ(run("--help"), 0);
    // The position after the first newline is the start of the second line, so the usage must
    // begin exactly there.
    EXPECT_EQ(out.find("Usage: wrenly [OPTIONS] SUBCOMMAND"), out.find('\n') + 1) << out;
    EXPECT_EQ(run("play --help"), 0);
    EXPECT_NE(out.find("Usage: wrenly play [OPTIONS]"), std::string::npos) << out;
}

} // namespace
