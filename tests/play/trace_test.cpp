#include "kiln/application.hpp"
#include "kiln/audio.hpp"
#include "kiln/clock.hpp"
#include "kiln/director.hpp"
#include "kiln/java.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"
#include "kiln/settings.hpp"
#include "kiln/sprite.hpp"
#include "kit/log_faults.hpp"
#include "play/harness.hpp"
#include "play/player.hpp"
#include "play/script.hpp"
#include "play/script_runner.hpp"
#include "play/trace.hpp"
#include "play/transcript.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

using nlohmann::json;

namespace {

// getline drops the newline and yields no extra empty entry after a final one, so the size of the
// result is the number of lines written.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The listed kinds and fields go through as written; other kinds and unlisted fields stay out, and
// `t` keeps exactly three decimals.
TEST(Trace, WritesOnlyTheListedKindsAndFields) {
    std::ostringstream out;
    {
        // The writer listens from here to the end of the block. The post that follows the block
        // must leave no line, which the count of six below confirms.
        play::TraceWriter trace(out);
        kiln::journal().post("effect", {{"file", std::string("Tap on the fan.mp3")},
                                        {"id", std::int64_t{7}},
                                        {"loop", false},
                                        {"pitch", 1.0}});
        kiln::journal().post("effect-stop", {{"all", true}});
        kiln::journal().post("effects-pause");
        kiln::journal().post("volume", {{"channel", std::string("music")}, {"value", 0.0}});
        kiln::journal().post("java", {{"class", std::string("org/lattice/cpp/AppActivity")},
                                      {"method", std::string("hideBanner")},
                                      {"signature", std::string("()V")},
                                      {"args", std::string("")}});
        kiln::journal().post("render-now");
        kiln::log("Vec2(POSX*%.0f,POSY*%.0f)", 12.0, 34.0);
        // Seven events were posted, but render-now is not a listed kind, so six lines were
        // written.
        EXPECT_EQ(trace.lines(), 6u);
    }
    kiln::journal().post("log", {{"text", std::string("after the writer is gone")}});

    auto got = lines(out.str());
    ASSERT_EQ(got.size(), 6u);
    // The pattern is run on the raw text because a parsed object would no longer show the order of
    // t, frame and kind or the number of decimals.
    std::regex stamp(R"(^\{"t":-?[0-9]+\.[0-9]{3},"frame":[0-9]+,"kind":")");
    for (const auto& line : got)
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;

    json effect = json::parse(got[0]);
    EXPECT_EQ(effect["kind"], "effect");
    EXPECT_EQ(effect["file"], "Tap on the fan.mp3");
    EXPECT_EQ(effect["id"], 7);
    EXPECT_EQ(effect["loop"], false);
    EXPECT_FALSE(effect.contains("pitch"));
    EXPECT_EQ(json::parse(got[1])["all"], true);
    EXPECT_EQ(json::parse(got[2]).size(), 3u); // t, frame, kind
    // args was posted with the java event but is not among that kind's listed fields.
    EXPECT_FALSE(json::parse(got[4]).contains("args"));
    EXPECT_EQ(json::parse(got[5])["text"], "Vec2(POSX*12,POSY*34)");
}

// The whole table is compared, so a kind added, dropped or given another field fails here until
// this list is changed too. The order of a kind's fields counts, since they are vectors; the order
// of the kinds does not, since both sides are maps.
TEST(Trace, EveryKindIsListedWithItsFields) {
    std::map<std::string, std::vector<std::string>> want{
        {"scene", {"name", "via"}},
        {"effect", {"file", "id", "loop"}},
        {"effect-stop", {"id", "all"}},
        {"effects-pause", {}},
        {"effects-resume", {}},
        {"music", {"file"}},
        {"volume", {"channel", "value"}},
        {"java", {"class", "method", "signature"}},
        {"url", {"address"}},
        {"log", {"text"}},
        {"touch", {"phase", "x", "y", "finger"}},
        {"setting", {"key", "value"}},
        {"missing", {"file"}},
    };
    std::map<std::string, std::vector<std::string>> got;
    for (const auto& k : play::traceKinds())
        got[std::string(k.kind)] = std::vector<std::string>(k.fields.begin(), k.fields.end());
    EXPECT_EQ(got, want);
}

// The least application that can boot: it reports a successful launch and runs no scene, which
// leaves the first scene to the test.
class QuietApp : public kiln::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
};

// A short run through every module that posts, written by the writer and read back line by line:
// each line is one JSON object of a listed kind with only its listed fields.
TEST(Trace, AShortRunParsesBackWithTheListedKindsAndFields) {
    test_kit::allowMissing({"trace-only-picture.png"}); // the run shows a missing file on purpose
    std::ostringstream out;
    {
        // Opened before the boot, so the writer also hears what booting posts. Being declared
        // first in the block, it is destroyed last, after the harness and the app.
        play::TraceWriter trace(out);
        std::unique_ptr<QuietApp> app;
        play::BootOptions o;
        o.contentRoot = WRENLY_SOURCE_DIR "/content";
        // The entry fills app by reference during the boot, so app has to be declared outside the
        // lambda and live as long as the entry may be called.
        o.install = [&] { kiln::setNativeEntry([&] { app = std::make_unique<QuietApp>(); }); };
        play::Harness h;
        h.boot(o);
        kiln::Scene* scene = kiln::Scene::create();
        scene->setClassName("TraceScene");
        scene->addChild(kiln::Sprite::create("trace-only-picture.png"));
        kiln::director().runFirst(scene);
        h.tick();
        // The id is kept so that the stop can name this very effect; the two lines are matched by
        // it at the end of the test.
        unsigned id = kiln::audio().playEffect("Tap on the fan.mp3");
        kiln::audio().pauseAllEffects();
        kiln::audio().resumeAllEffects();
        kiln::audio().stopEffect(id);
        kiln::audio().stopAllEffects();
        kiln::audio().playBackgroundMusic("main screen.mp3");
        kiln::audio().setBackgroundMusicVolume(0.f);
        kiln::java::callStaticVoid("org/lattice/cpp/AppActivity", "hideBanner", "()V");
        app->openURL("https://example.org/privacy");
        kiln::settings().setFloat("Scale_Ratio", 1.f);
        h.tap({10, 20});
        kiln::log("done");
        // The entry captured the local app by reference. Left in place, a later call would write
        // to a variable that no longer exists.
        kiln::setNativeEntry(nullptr);
    }

    // emplace does not replace an entry, so the first line of a kind is the one kept. That is why
    // effect-stop below is the stop by id and not the stop of all effects, and why touch is the
    // began half of the tap.
    std::map<std::string, json> firstOfKind;
    double lastT = 0;
    for (const auto& line : lines(out.str())) {
        json e = json::parse(line);
        ASSERT_TRUE(e.is_object()) << line;
        const play::TraceKind* kind = play::findTraceKind(e.value("kind", ""));
        ASSERT_NE(kind, nullptr) << line;
        EXPECT_GE(e["t"].get<double>(), lastT) << line;
        lastT = e["t"].get<double>();
        // The JSON library gives a whole number without a minus sign the unsigned type, so a
        // negative or fractional frame would fail.
        EXPECT_TRUE(e["frame"].is_number_unsigned()) << line;
        for (const auto& [field, value] : e.items()) {
            // These three stand on every line and are not part of a kind's own field list.
            if (field == "t" || field == "frame" || field == "kind") continue;
            bool listed = false;
            for (auto f : kind->fields)
                listed = listed || f == field;
            EXPECT_TRUE(listed) << field << " in " << line;
        }
        firstOfKind.emplace(e["kind"], e);
    }
    // Coverage in the other direction: a kind added to the list fails here until the run above
    // posts it.
    for (const auto& k : play::traceKinds())
        EXPECT_TRUE(firstOfKind.count(std::string(k.kind))) << k.kind;
    EXPECT_EQ(firstOfKind["scene"]["name"], "TraceScene");
    EXPECT_EQ(firstOfKind["scene"]["via"], "run");
    EXPECT_EQ(firstOfKind["effect"]["file"], "Tap on the fan.mp3");
    EXPECT_EQ(firstOfKind["effect"]["loop"], false);
    EXPECT_EQ(firstOfKind["effect-stop"]["id"], firstOfKind["effect"]["id"]);
    EXPECT_EQ(firstOfKind["volume"]["channel"], "music");
    EXPECT_EQ(firstOfKind["java"]["signature"], "()V");
    EXPECT_EQ(firstOfKind["url"]["address"], "https://example.org/privacy");
    EXPECT_EQ(firstOfKind["setting"]["key"], "Scale_Ratio");
    EXPECT_EQ(firstOfKind["touch"]["phase"], "began");
    EXPECT_EQ(firstOfKind["touch"]["x"], 10);
    EXPECT_EQ(firstOfKind["missing"]["file"], "trace-only-picture.png");
}

// Touch points read back from the trace as the very floats the game heard, for awkward values and
// a sweep of ordinary ones; the second finger is named, the first is not.
TEST(Trace, TouchPointsReadBackExactlyAndTheSecondFingerIsNamed) {
    // Values whose short decimal form is easy to get wrong: fractions with no exact binary form,
    // very small and large ones, and the direct float neighbours of 100 on both sides.
    std::vector<kiln::Vec2> points{{0.1f, 1.f / 3.f},
                                   {123.456f, -0.001f},
                                   {1023.9999f, 1e-7f},
                                   {99999.99f, -99999.99f},
                                   {0.f, -0.f},
                                   {512.5f, 384.25f},
                                   {std::nextafter(100.f, 0.f), std::nextafter(100.f, 200.f)}};
    // A fixed start and unsigned arithmetic, which wraps at 32 bits, give the same points on each
    // run.
    std::uint32_t r = 12345;
    for (int i = 0; i < 500; ++i) {
        r = r * 1664525u + 1013904223u;
        // x runs from -500 to just under 1500 and y from 0 to just under 768. The first round
        // gives r = 87628868, hence x = 1628.868 - 500 = 1128.868 and y = 342300 / 16777216 * 768,
        // about 15.669.
        points.emplace_back(static_cast<float>(r % 2000000) / 1000.f - 500.f,
                            static_cast<float>(r >> 8) / 16777216.f * 768.f);
    }
    std::ostringstream out;
    {
        play::Harness h;
        play::BootOptions o;
        o.contentRoot = WRENLY_SOURCE_DIR "/content";
        h.boot(o);
        // Opened after the boot, so that the lines are the touches alone and can be found by
        // index.
        play::TraceWriter trace(out);
        for (kiln::Vec2 p : points) {
            h.press(p, 2);
            h.release(2);
        }
        h.tap({10, 20});
    }
    std::vector<std::string> got = lines(out.str());
    ASSERT_EQ(got.size(), 2 * points.size() + 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(got[2 * i]);
        json e = json::parse(got[2 * i]);
        EXPECT_EQ(e["finger"], 2);
        // The text is read as a double and narrowed to float, which must land on the float that
        // was pressed. Few digits are enough for that: the float nearest to 1/3 is written
        // 0.33333334, as checked below.
        EXPECT_EQ(static_cast<float>(e["x"].get<double>()), points[i].x);
        EXPECT_EQ(static_cast<float>(e["y"].get<double>()), points[i].y);
    }
    EXPECT_NE(got[0].find("\"x\":0.1,\"y\":0.33333334,"), std::string::npos) << got[0];
    // The last line is the end of the tap, made with the first finger.
    EXPECT_FALSE(json::parse(got.back()).contains("finger"));
}

// Every sort of value as a line holds it: text as the JSON library escapes it, numbers in the
// fewest digits that read back (a float's for a touch point), a whole decimal with ".0".
TEST(Trace, LinesWriteEveryValueInItsShortestForm) {
    auto library = [](const std::string& s) {
        return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    };
    struct Case {
        kiln::FieldValue value;
        std::string text;
    };
    const std::vector<Case> cases{
        {std::string(), R"("")"},
        {std::string("plain text"), R"("plain text")"},
        {std::string("a\"b"), library("a\"b")},
        {std::string("back\\slash"), library("back\\slash")},
        {std::string("tab\tnew\nline"), library("tab\tnew\nline")},
        {std::string("\x01\x1f\x7f"), library("\x01\x1f\x7f")},
        {std::string("caf\xc3\xa9"), library("caf\xc3\xa9")},
        {std::string("bad \xff\xfe utf-8"), library("bad \xff\xfe utf-8")},
        {std::string("nul\0in", 6), library(std::string("nul\0in", 6))},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {145.69238, "145.69238"},
        {1e-5, "1e-05"},
        {1e21, "1e+21"},
        {5e-324, "5e-324"},
        {-2.5, "-2.5"},
        {240.f, "240.0"},
        {0.1f, "0.1"},
        {1.f / 3.f, "0.33333334"},
        {-0.001f, "-0.001"},
        {40000.0625f, "40000.062"}, // two of three places read back alike: the even one
        {1e-4f, "1e-04"},
        {100000.f, "1e+05"},
        {std::int64_t{0}, "0"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {true, "true"},
        {false, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(play::traceLine({1.5, 90, "volume", {{"value", c.value}, {"channel", c.value}}}),
                  R"({"t":1.500,"frame":90,"kind":"volume","value":)" + c.text + R"(,"channel":)" + c.text +
                      "}");
    }
    // Points are mostly whole or of a few places, and those take a quicker way: a sweep of floats
    // about such points, each a step up and down, comes out as the library's shortest digits.
    std::uint32_t r = 2024;
    for (int i = 0; i < 60000; ++i) {
        r = r * 1664525u + 1013904223u;
        float f = static_cast<float>(r % 8000000) / static_cast<float>(std::uint32_t{1} << (r % 11)) - 1000.f;
        if (i % 3 == 1) f = std::nextafter(f, 1e9f);
        if (i % 3 == 2) f = std::nextafter(f, -1e9f);
        char text[32];
        std::string want(text, std::to_chars(text, text + sizeof text, f).ptr);
        if (want.find_first_of(".e") == std::string::npos) want += ".0";
        ASSERT_EQ(play::traceLine({0, 0, "touch", {{"x", f}}}),
                  R"({"t":0.000,"frame":0,"kind":"touch","x":)" + want + "}");
    }
    // Fields out of the listed order keep the event's order; one not listed is left out.
    EXPECT_EQ(play::traceLine(
                  {5,
                   300,
                   "touch",
                   {{"y", 2.f}, {"q", 9.0}, {"x", 1.f}, {"phase", std::string("moved")}, {"fingex", 3.0}}}),
              R"({"t":5.000,"frame":300,"kind":"touch","y":2.0,"x":1.0,"phase":"moved"})");
}

// A touch's point is written as the shortest decimal of the float the game heard: the points of a
// whole play that once came out with 17 digits, and a script's tap.
TEST(Trace, TouchPointsAreTheirFloatsShortestDigits) {
    for (const char* digits :
         {"145.69238", "110.99756", "156.99512", "66.59131", "26.65686", "119.46143", "39.657864"}) {
        SCOPED_TRACE(digits);
        float f = 0;
        std::from_chars(digits, digits + std::strlen(digits), f);
        const std::string line = play::traceLine({0, 0, "touch", {{"x", f}, {"y", f}}});
        EXPECT_NE(line.find(std::string(",\"x\":") + digits + ",\"y\":" + digits + "}"), std::string::npos)
            << line;
    }
    std::ostringstream out;
    {
        play::Harness h;
        play::BootOptions o;
        o.contentRoot = WRENLY_SOURCE_DIR "/content";
        h.boot(o);
        kiln::Scene* scene = kiln::Scene::create();
        scene->setClassName("TraceScene");
        kiln::director().runFirst(scene);
        h.tick();
        play::Recipes recipes;
        play::LevelHooks hooks;
        play::Player player(h, recipes, hooks);
        play::TraceWriter trace(out);
        ASSERT_TRUE(play::runScript(play::parseScript("tap 237.66113 145.69238\n"), h, player).ok);
    }
    EXPECT_NE(out.str().find(R"("phase":"began","x":237.66113,"y":145.69238})"), std::string::npos)
        << out.str();
}

// The time keeps printf's three decimals, rounding included, for ties, a clock's own sums of frame
// intervals and times past the whole milliseconds' reach.
TEST(Trace, TimesAreWhatPrintfWritesWithThreeDecimals) {
    std::vector<double> times{0.0005,       0.0015, 1.2345,  2.675, 52.41666666,
                              1e9 + 0.0625, -0.0,   -0.0004, 1e13,  1e300};
    for (double t = 0; times.size() < 200000;)
        times.push_back(t += static_cast<double>(1.f / 60.f));
    for (double t : times) {
        char want[512];
        std::snprintf(want, sizeof want, "{\"t\":%.3f,\"frame\":18446744073709551615,\"kind\":\"log\"}", t);
        ASSERT_EQ(play::traceLine({t, std::numeric_limits<std::uint64_t>::max(), "log", {}}), want);
    }
}

// No line of the trace holds a number that is not one: such an event is left out, once logged,
// whatever posts it; the checker's line still shows it, for the checker to name.
TEST(Trace, NumbersThatAreNotFiniteAreRefusedAndLogged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::ostringstream out;
    std::size_t refused = 0;
    {
        play::TraceWriter trace(out);
        kiln::journal().post("touch", {{"phase", std::string("began")}, {"x", nan}, {"y", 3.0}});
        kiln::journal().post("volume", {{"channel", std::string("effects")}, {"value", -inf}});
        kiln::journal().post("effect", {{"file", std::string("a.mp3")}, {"pitch", nan}}); // unlisted: kept
        // The journal stamps a post with the clock's time, so an infinite clock spoils an event
        // whose own fields are fine. The old time is put back because the clock is shared with the
        // other tests.
        const double was = kiln::clock().now;
        kiln::clock().now = inf;
        kiln::journal().post("scene", {{"name", std::string("Elsewhere")}});
        kiln::clock().now = was;
        refused = trace.refused();
    }
    // Touch and volume count once each. The scene counts twice, because the log line about it
    // carries the same infinite time.
    EXPECT_EQ(refused, 4u); // the scene's and its own log line's
    std::vector<std::string> got = lines(out.str());
    // What remains is a log line in place of the touch, another in place of the volume, and the
    // effect itself.
    ASSERT_EQ(got.size(), 3u) << out.str();
    for (const auto& line : got) {
        EXPECT_EQ(line.find("null"), std::string::npos) << line;
        EXPECT_TRUE(json::parse(line).is_object()) << line;
    }
    EXPECT_EQ(json::parse(got[0])["text"],
              "the trace leaves out a \"touch\" event: its x is not a finite number");
    EXPECT_EQ(json::parse(got[1])["text"],
              "the trace leaves out a \"volume\" event: its value is not a finite number");
    EXPECT_EQ(json::parse(got[2])["kind"], "effect");
    // The clock's time was not finite, so the log line of that refusal was refused as well, and
    // not logged again.
    EXPECT_NE(play::traceLine({0, 0, "touch", {{"x", nan}}}).find("\"x\":null"), std::string::npos);
}

// A file's lines go out in chunks: all of them are there after a flush, and after the writer.
TEST(Trace, AFileHasEveryLineAfterAFlush) {
    const std::string path = WRENLY_BINARY_DIR "/trace_test_chunks.jsonl";
    // Opens the file afresh on each call, so it sees what has reached the file and not what the
    // writer still holds. It counts newlines, so a line cut off before its end would not count.
    auto countLines = [&] {
        std::ifstream in(path);
        return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    };
    std::string error;
    auto trace = play::TraceWriter::toFile(path, error);
    ASSERT_NE(trace, nullptr) << error;
    for (int i = 0; i < 500; ++i)
        kiln::journal().post("log", {{"text", "line " + std::to_string(i)}});
    // The writer is still open while the file is counted, so the 500 lines must have got there
    // through the flush.
    trace->flush();
    EXPECT_EQ(countLines(), 500);
    kiln::journal().post("log", {{"text", std::string("the last")}});
    // Destroying the writer has to send out the line posted since the flush, which brings the
    // count to 501.
    trace.reset();
    EXPECT_EQ(countLines(), 501);
    std::filesystem::remove(path);
}

// A file that takes no more (a full disk) is a failed trace, whether the writes or the close see it.
TEST(Trace, AWriteThatFailsIsReportedAtTheFinish) {
    for (int lines : {1, 5000}) {
        std::string error;
        auto trace = play::TraceWriter::toFile("/dev/full", error);
        ASSERT_NE(trace, nullptr) << error;
        for (int i = 0; i < lines; ++i)
            kiln::journal().post("log", {{"text", "line " + std::to_string(i)}});
        EXPECT_FALSE(trace->finish()) << lines;
    }
    std::ostringstream fine;
    play::TraceWriter kept(fine);
    kiln::journal().post("log", {{"text", std::string("one")}});
    EXPECT_TRUE(kept.finish());
}

TEST(Trace, UnwritableFileIsReported) {
    std::string error;
    // The folder does not exist and is not created: the caller gets a null writer and the reason
    // in error.
    auto trace = play::TraceWriter::toFile(WRENLY_BINARY_DIR "/no/such/folder/trace.jsonl", error);
    EXPECT_EQ(trace, nullptr);
    EXPECT_NE(error.find("cannot write the trace file"), std::string::npos);
}

// A time takes nine columns with three decimals, so 1.5 reads as four blanks and 1.500. Sound
// files lose their folder and extension: sfx/fan.mp3 becomes fan. An empty result means the event
// has no subtitle, as for the log event and for the effect whose file name is just a tab.
TEST(Transcript, ScenesAndSoundsAsSubtitles) {
    kiln::Event scene{
        1.5, 90, "scene", {{"name", std::string("LevelScreen")}, {"via", std::string("replace")}}};
    kiln::Event voice{
        2.25,
        135,
        "effect",
        {{"file", std::string("Tap on the fan.mp3")}, {"id", std::int64_t{3}}, {"loop", false}}};
    kiln::Event loop{
        3, 180, "effect", {{"file", std::string("sfx/fan.mp3")}, {"id", std::int64_t{4}}, {"loop", true}}};
    kiln::Event tab{
        3, 180, "effect", {{"file", std::string("\t")}, {"id", std::int64_t{5}}, {"loop", false}}};
    kiln::Event music{0, 0, "music", {{"file", std::string("main screen.mp3")}}};
    kiln::Event log{0, 0, "log", {{"text", std::string("noise")}}};
    EXPECT_EQ(play::transcriptLine(scene), "    1.500  == LevelScreen (replace)");
    EXPECT_EQ(play::transcriptLine(voice), "    2.250  \"Tap on the fan\"");
    EXPECT_EQ(play::transcriptLine(loop), "    3.000  \"fan\" (looping)");
    EXPECT_EQ(play::transcriptLine(tab), "");
    EXPECT_EQ(play::transcriptLine(music), "    0.000  music: main screen");
    EXPECT_EQ(play::transcriptLine(log), "");
}

} // namespace
