// `wrenly`: plays the game headless on the stand-in, either by its scene recipes (`play`), by a
// small script of gestures and waits (`run`), or by its recipes after bursts of random input at
// every scene (`exercise`). Exit status: 0 done, 1 play stopped, a script line failed or the
// exercised game misbehaved, 2 bad arguments or a bad script.
#include "app/WrenlyGame.hpp"
#include "play/exerciser.hpp"
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/script.hpp"
#include "play/script_runner.hpp"
#include "play/trace.hpp"
#include "play/trace_check.hpp"
#include "play/transcript.hpp"
#include "shell/Config.hpp"

#include "kiln/content.hpp"
#include "kiln/settings.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fmt/core.h>
#include <fmt/format.h>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kStopped = 1;
constexpr int kBadArguments = 2;

// Each subcommand fills its own copy, and the initial values here are the defaults shown in the
// help. An empty string means that the option was not given: no trace is written then, and
// checkPaths skips an empty content, settings or config path.
struct CommonOptions {
    std::string layout = "wide";
    std::uint64_t seed = 1;
    std::string trace;
    std::string content;
    std::string settings;
    std::string config;
    bool strictContent = false;
};

// A seed is checked as text: the number conversion would wrap -1 round and clamp what is too large.
CLI::Validator seedRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc() || stop != end)
                return "the seed is a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
            return "";
        },
        "0..18446744073709551615");
}

void addCommonOptions(CLI::App& cmd, CommonOptions& o) {
    cmd.add_option("--layout", o.layout, "device layout: wide (a 1216 x 800 frame) or narrow (1280 x 800)")
        ->check(CLI::IsMember({"wide", "narrow"}))
        ->capture_default_str();
    cmd.add_option("--seed", o.seed, "seed of the random source")->check(seedRange())->capture_default_str();
    cmd.add_option("--trace", o.trace, "write every event of the run to FILE as JSON Lines")
        ->type_name("FILE")
        ->check([](const std::string& file) {
            return file.empty() ? std::string("names no file") : std::string();
        });
    cmd.add_option("--content", o.content, "content folder (default: the repository's content/)")
        ->type_name("DIR");
    cmd.add_option("--settings", o.settings,
                   "settings file, loaded at boot and written on flush (default: kept in memory)")
        ->type_name("FILE");
    cmd.add_option("--config", o.config,
                   "configuration file with the web addresses (default: config.json in the content folder)")
        ->type_name("FILE");
    cmd.add_flag("--strict-content", o.strictContent, "a missing content file fails as it would on a device");
}

// The only wall-clock reading of the whole program: the summary's speed figure.
class WallTime {
  public:
    // Counts from the object's construction. The steady clock cannot jump when the system time is
    // set, so the difference is never negative.
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Sets the virtual time played against the time it took: 90 virtual seconds in 0.5 wall seconds
// read as "180.0x". A wall time of zero gives "n/a" instead of a division by zero.
std::string timing(double virtualSeconds, double wallSeconds) {
    std::string ratio = wallSeconds > 0 ? fmt::format("{:.1f}x", virtualSeconds / wallSeconds) : "n/a";
    return fmt::format("virtual time {:.3f} s, wall time {:.3f} s, ratio {}", virtualSeconds, wallSeconds,
                       ratio);
}

// Checks the paths the options name; prints the complaint and returns false when one is unusable.
bool checkPaths(const CommonOptions& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.content.empty() && !fs::is_directory(o.content, ec)) {
        fmt::print(stderr, "wrenly: --content: \"{}\" is not a folder\n", o.content);
        return false;
    }
    // A catalogue by the content reader's own naming rule.
    if (!o.content.empty()) {
        bool catalogue = false;
        for (const auto& entry : fs::directory_iterator(o.content, ec)) {
            if (kiln::Content::isCatalogueName(entry.path().filename().string()) && entry.is_regular_file(ec))
                catalogue = true;
        }
        if (!catalogue) {
            fmt::print(stderr, "wrenly: --content: \"{}\" holds no catalogue (catalogue.json)\n", o.content);
            return false;
        }
    }
    // Whatever the settings path holds must be the store's to replace, or the run would lose it.
    if (const std::string why = kiln::Settings::refusal(o.settings); !why.empty()) {
        fmt::print(stderr, "wrenly: --settings: \"{}\" {}\n", o.settings, why);
        return false;
    }
    if (!o.config.empty() && !fs::is_regular_file(o.config, ec)) {
        fmt::print(stderr, "wrenly: --config: \"{}\" is not a file\n", o.config);
        return false;
    }
    return true;
}

// A config file that cannot be read or is not a JSON object is said at start; the run goes on
// with the built-in addresses, as the game does.
void noteConfig(const std::string& path) {
    if (path.empty()) return;
    if (const std::string problem = configFileProblem(path); !problem.empty())
        fmt::print(stderr, "wrenly: --config: \"{}\" {}; the built-in addresses are used\n", path, problem);
}

// The scene classes `--scene` may name: those a burst can meet, the scenes with a recipe that
// take bursts. "" when every name is one; else the complaint.
std::string unknownScenes(const std::vector<std::string>& names) {
    play::Game game;
    installWrenly(game);
    std::vector<std::string> known = game.recipes.scenes();
    std::erase_if(known, [&](const std::string& scene) {
        const auto& calm = game.hooks.calmScenes;
        return std::find(calm.begin(), calm.end(), scene) != calm.end();
    });
    for (const std::string& name : names)
        if (std::find(known.begin(), known.end(), name) == known.end())
            return fmt::format("\"{}\" is not a scene class that takes bursts; those are: {}", name,
                               fmt::join(known, ", "));
    return "";
}

// Translates the command line into what the harness boots from. `game` must have been through
// installWrenly before, because its install step is copied here.
play::BootOptions bootOptions(const CommonOptions& o, const play::Game& game) {
    play::BootOptions b;
    // The parser lets only "wide" and "narrow" through, so whatever is not "narrow" is the wide
    // layout.
    b.frame = play::frameOf(o.layout == "narrow" ? play::Layout::Narrow : play::Layout::Wide);
    b.contentRoot = o.content;
    b.settingsFile = o.settings;
    b.seed = o.seed;
    b.strictContent = o.strictContent;
    b.install = game.install;
    b.keepRecord = false; // the trace and the transcript stream it all out
    return b;
}

// Everything a run needs, set up in the order that puts the whole boot into the trace.
struct Session {
    play::Game game;
    std::unique_ptr<play::TraceWriter> trace;
    std::unique_ptr<play::Transcript> transcript;
    play::Harness harness;

    // False (after saying why) when the trace file cannot be written.
    bool open(const CommonOptions& o, bool withTranscript = true) {
        installWrenly(game);
        if (!o.trace.empty()) {
            // Past a file-size limit a write then fails, as on a full disk, and is reported at the
            // end; the signal's own way would end the process without a word.
            std::signal(SIGXFSZ, SIG_IGN);
            std::string error;
            trace = play::TraceWriter::toFile(o.trace, error);
            if (!trace) {
                fmt::print(stderr, "wrenly: --trace: {}\n", error);
                return false;
            }
        }
        if (withTranscript) transcript = std::make_unique<play::Transcript>(std::cout);
        setConfigFile(o.config);
        harness.boot(bootOptions(o, game));
        return true;
    }
    // Closes the trace file: false (after one line naming it) when a write or the close failed.
    bool closeTrace(const CommonOptions& o) {
        if (!trace || trace->finish()) return true;
        fmt::print(stderr,
                   "wrenly: --trace: cannot write the trace file \"{}\" (a full disk or a "
                   "file-size limit?); the trace is cut short\n",
                   o.trace);
        return false;
    }
    ~Session() {
        transcript.reset();
        trace.reset();
    }
};

int playCommand(const CommonOptions& o, int level, bool all, int rounds) {
    if (!checkPaths(o)) return kBadArguments;
    noteConfig(o.config);
    WallTime wall;
    Session session;
    if (!session.open(o)) return kBadArguments;
    std::vector<int> levels;
    for (int round = 0; round < rounds; ++round)
        if (all)
            for (int n = 1; n <= play::kLevels; ++n)
                levels.push_back(n);
        else
            levels.push_back(level);

    play::Harness& h = session.harness;
    h.tick(); // the first frame puts the first scene on stage
    play::Player player(h, session.game.recipes, session.game.hooks);
    play::PlayResult result = player.play(levels);
    if (!result.complete) fmt::print("{:9.3f}  stopped: {}\n", h.now(), result.message);
    std::cout.flush();
    fmt::print("summary: levels finished {} of {}, {}\n", result.levelsFinished, levels.size(),
               timing(h.now(), wall.seconds()));
    if (!session.closeTrace(o)) return kStopped;
    return result.complete ? kDone : kStopped;
}

int runCommand(const CommonOptions& o, const std::string& scriptFile) {
    play::Script script = play::loadScript(scriptFile);
    if (!script.ok()) {
        for (const auto& e : script.errors)
            fmt::print(stderr, "wrenly: {}: {}\n", scriptFile, play::describe(e));
        return kBadArguments;
    }
    if (!checkPaths(o)) return kBadArguments;
    noteConfig(o.config);
    WallTime wall;
    Session session;
    if (!session.open(o)) return kBadArguments;
    play::Harness& h = session.harness;
    play::Player player(h, session.game.recipes, session.game.hooks);
    play::ScriptOutcome outcome = play::runScript(script, h, player);
    if (!outcome.ok) fmt::print("{:9.3f}  stopped: {}: {}\n", h.now(), scriptFile, outcome.message);
    std::cout.flush();
    fmt::print("summary: {}, {}\n",
               outcome.ok ? fmt::format("script done ({} commands)", script.steps.size())
                          : fmt::format("script stopped at line {}", outcome.line),
               timing(h.now(), wall.seconds()));
    if (!session.closeTrace(o)) return kStopped;
    return outcome.ok ? kDone : kStopped;
}

// The largest resident size the process has had, in megabytes.
double peakMegabytes() {
    // Zeroed first, so the figure is 0 if the call fills nothing in.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports this in kilobytes: 204800 comes out as 200.0.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int exerciseCommand(const CommonOptions& o, const play::ExerciseOptions& x) {
    if (const std::string why = unknownScenes(x.onlyScenes); !why.empty()) {
        fmt::print(stderr, "wrenly: --scene: {}\n", why);
        return kBadArguments;
    }
    if (!checkPaths(o)) return kBadArguments;
    noteConfig(o.config);
    WallTime wall;
    Session session;
    // Every line the trace would carry is checked as it is made, written to a file or not.
    play::TraceCheck check;
    if (!session.open(o, false)) return kBadArguments;
    play::Harness& h = session.harness;
    h.tick();
    play::Exerciser exerciser(h, session.game, x);
    const play::ExerciseReport r = exerciser.run();
    if (!r.ok) fmt::print("{:9.3f}  stopped: {}\n", h.now(), r.message);
    if (!check.ok()) fmt::print("{:9.3f}  bad trace: {}\n", h.now(), check.problem());
    fmt::print("summary: {} random gestures in {} bursts over {} scenes, levels finished {}, trace lines "
               "checked {}{}, peak memory {:.1f} MB, {}\n",
               r.events, r.bursts, r.scenes.size(), r.levelsFinished, check.lines(),
               check.ok() ? "" : " (bad)", peakMegabytes(), timing(h.now(), wall.seconds()));
    if (!session.closeTrace(o)) return kStopped;
    return r.ok && check.ok() ? kDone : kStopped;
}

} // namespace

int main(int argc, char** argv) {
    // Named here, so that the usage line says `wrenly` however the program was started.
    CLI::App app{"wrenly: plays the repair-shop game headless on a virtual clock", "wrenly"};
    app.require_subcommand(1);

    CommonOptions playOptions, runOptions;
    int level = 1;
    bool all = false;
    CLI::App* playCmd = app.add_subcommand(
        "play", "boot the game as a device would and play it by its scene recipes: through the title "
                "screen and the level map into a level (or all six in turn) and back to the level map");
    auto* levelOpt =
        playCmd->add_option("--level", level, "the level to play")->check(CLI::Range(1, play::kLevels));
    auto* allOpt = playCmd->add_flag("--all", all, "play all six levels in turn");
    levelOpt->excludes(allOpt);
    int rounds = 1;
    playCmd
        ->add_option("--repeat", rounds,
                     "play the level (or all six) this many times over, from where the last round ended")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    addCommonOptions(*playCmd, playOptions);

    std::string scriptFile;
    CLI::App* runCmd = app.add_subcommand("run", "boot the game and play a script of gestures and waits "
                                                 "(the grammar is in README.md)");
    runCmd->add_option("--script", scriptFile, "the script to play")->required()->type_name("FILE");
    addCommonOptions(*runCmd, runOptions);

    CommonOptions exerciseOptions;
    play::ExerciseOptions exercise;
    std::vector<int> exerciseLevels;
    CLI::App* exerciseCmd = app.add_subcommand(
        "exercise", "boot the game and play levels by their recipes after a burst of random gestures at "
                    "every scene they enter; fails when a level cannot be finished or the trace is bad");
    exerciseCmd->add_option("--events", exercise.events, "random gestures in all")
        ->check(CLI::Range(0L, 1000000000L))
        ->capture_default_str();
    exerciseCmd->add_option("--burst", exercise.burst, "mean gestures of one burst")
        ->check(CLI::Range(1L, 100000L))
        ->capture_default_str();
    exerciseCmd->add_option("--level", exerciseLevels, "a level to play (repeat for more; default all six)")
        ->check(CLI::Range(1, play::kLevels));
    exerciseCmd->add_option("--scene", exercise.onlyScenes,
                            "burst only at this scene class (repeat for more), to mend its recipe");
    addCommonOptions(*exerciseCmd, exerciseOptions);

    // A first word that is no subcommand is named (the parser would only say one is required).
    const auto isSubcommand = [&](const char* word) {
        return playCmd->check_name(word) || runCmd->check_name(word) || exerciseCmd->check_name(word);
    };
    if (argc > 1 && argv[1][0] != '-' && !isSubcommand(argv[1])) {
        fmt::print(stderr, "wrenly: \"{}\" is not a subcommand (play, run or exercise); see wrenly --help\n",
                   argv[1]);
        return kBadArguments;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kBadArguments;
    }

    try {
        if (*playCmd) return playCommand(playOptions, level, all, rounds);
        if (*exerciseCmd) {
            exercise.seed = exerciseOptions.seed;
            if (!exerciseLevels.empty()) exercise.levels = exerciseLevels;
            return exerciseCommand(exerciseOptions, exercise);
        }
        return runCommand(runOptions, scriptFile);
    } catch (const std::exception& e) {
        fmt::print(stderr, "wrenly: {}\n", e.what());
        return kStopped;
    }
}
