// Skeleton runtime: durations read from skeleton JSON, the fallbacks for missing files, the failure
// switch and data provider, the animation state's queue timing, and the skeleton node.
#include "kiln/content.hpp"
#include "kiln/skeleton.hpp"
#include "kiln/skeleton_node.hpp"

#include "engine/core_fixture.hpp"
#include "play/recorder.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kiln;

namespace {

// Runs the skeleton runtime on a small hero skeleton that is held as a string and also written to
// disk. Tests of loading and of the node go through files in a folder of their own, while tests of
// the animation state parse the string directly and then step time by hand in sixtieths of a
// second. The failure switch, the data provider, the content root and the count of file reads are
// shared by the whole program, so the fixture sets them before a test and puts back the first
// three after it. Expected times follow from the durations in the string: Idle 1.25 s, Walk 2 s,
// Talk 0.9 s and Pose 0 s.
constexpr float kFrame = 1.f / 60.f;

// Timelines of every kind the files use, nested as the files nest them; keys without "time" are at 0.
constexpr const char* kHeroJson = R"({
  "skeleton": {"hash": "x", "width": 180, "height": 420, "x": -90, "y": -5},
  "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "x": 3, "y": 120, "rotation": 90, "length": 40}],
  "slots": [{"name": "Body", "bone": "hip", "attachment": "body"},
            {"name": "Tool_Box", "bone": "hip", "color": "ffffff80"}],
  "skins": {"default": {"Body": {"body": {"width": 10, "height": 10}}}},
  "animations": {
    "Idle": {"bones": {"hip": {"rotate": [{"angle": 0}, {"time": 0.5, "angle": 10}, {"time": 1.25}]}}},
    "Walk": {"slots": {"Body": {"attachment": [{"time": 0}, {"time": 2.0, "name": "body"}]}},
             "bones": {"hip": {"translate": [{"time": 0.75}]}}},
    "Talk": {"deform": {"default": {"Body": {"body": [{"time": 0.4}, {"time": 0.9}]}}},
             "events": [{"time": 0.3, "name": "beat"}], "drawOrder": [{"time": 0.6}]},
    "Pose": {}
  }
})";

// Gives a test its content folder and a known global state. Tests that need a skeleton but no
// files take hero() instead of loading one.
class SkeletonTest : public kiln_test::CoreTest {
  protected:
    // The files are written before the content root is pointed at them, and the read count is
    // reset last, so a test that checks it counts its own loads alone.
    void SetUp() override {
        CoreTest::SetUp();
        namespace fs = std::filesystem;
        // One folder per test: ctest runs the cases of this program side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(WRENLY_BINARY_DIR) / "tests" / "skeleton_content" / info->name();
        fs::create_directories(root_);
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before anything loads it.
        std::ofstream(root_ / "Hero.json") << kHeroJson;
        std::ofstream(root_ / "Hero.atlas")
            << "Hero.png\nsize: 64,64\nformat: RGBA8888\nbody\n  rotate: false\n";
        // Cut off inside the second object: the file exists but cannot be parsed, which is a
        // different case from a missing one.
        std::ofstream(root_ / "Broken.json") << "{\"animations\": {";
        // Listed.json itself is never written, so what the tests learn about it can come from this
        // entry alone. Frozen has length 0 to reach the rule for animations without a usable
        // duration.
        std::ofstream(root_ / "catalogue.json") << R"({"skeletons": {"Listed.json": {
            "animations": {"Idle": 1.5, "Frozen": 0}, "slots": ["Hand"], "box": [-10, 0, 20, 40]}}})";
        content().setRoot(root_.string());
        content().setStrict(false);
        setSkeletonFailure(false);
        setSkeletonDataProvider({});
        resetSkeletonFileReads();
    }
    // Undoes the settings before the base fixture shuts down. A provider left in place would still
    // refer to local variables of the finished test, and a switch left on would make later loads
    // in the same process throw.
    void TearDown() override {
        setSkeletonFailure(false);
        setSkeletonDataProvider({});
        content().setStrict(false);
        content().setRoot("");
        CoreTest::TearDown();
    }

    // Parses the string at scale 1 without touching the disk, so the times and positions are those
    // written in the JSON.
    static std::shared_ptr<const SkeletonData> hero() {
        return SkeletonData::parse(kHeroJson, "Hero.json", 1.f);
    }

    std::filesystem::path root_;
};

// Steps in whole frames, as the game would, instead of one long update. Rounding matters: 1.5 s is
// 90 frames, but the float quotient may come out just below 90, and cutting it off would lose a
// frame.
void run(AnimationState& state, float seconds) {
    for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames)
        state.update(kFrame);
}

} // namespace

// The longest timeline decides, whatever its kind. Walk has a bone key at 0.75 and a slot key at
// 2.0, so it lasts 2.0 s; Talk has an event at 0.3, a draw order key at 0.6 and a deform key at
// 0.9, so it lasts 0.9 s. Pose has no keys and lasts 0 s.
TEST_F(SkeletonTest, JsonGivesEachAnimationTheLatestKeyTimeOverAllItsTimelines) {
    auto data = loadSkeletonFiles("Hero.json", "Hero.atlas", 2.f);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->isStub());
    struct Case {
        const char* name;
        float duration;
    };
    const Case cases[] = {{"Idle", 1.25f}, {"Walk", 2.0f}, {"Talk", 0.9f}, {"Pose", 0.f}};
    ASSERT_EQ(data->animations().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(data->animations()[i].name, cases[i].name); // file order
        EXPECT_FLOAT_EQ(data->animationDuration(cases[i].name), cases[i].duration) << cases[i].name;
    }
    EXPECT_FALSE(data->findAnimation("Run"));
    // An unknown name gives 0 s, the same as Pose, so findAnimation is what tells the two apart.
    EXPECT_EQ(data->animationDuration("Run"), 0.f);

    ASSERT_NE(data->findSlot("Tool_Box"), nullptr);
    // The last two hex digits of ffffff80 are the alpha: 0x80 is 128, out of 255.
    EXPECT_NEAR(data->findSlot("Tool_Box")->color.a, 128.f / 255.f, 1e-6);
    EXPECT_EQ(data->findSlot("Body")->bone, "hip");
    ASSERT_NE(data->findBone("hip"), nullptr);
    EXPECT_EQ(data->findBone("hip")->parent, "root");
    EXPECT_FLOAT_EQ(data->findBone("hip")->y, 240.f); // positions scale with the data
    // The box scales like the positions: at scale 2, x -90, y -5, 180 by 420 becomes x -180, y
    // -10, 360 by 840.
    EXPECT_EQ(data->bounds(), Rect(-180, -10, 360, 840));
    ASSERT_TRUE(data->attachmentLoader() && data->attachmentLoader()->atlas);
    EXPECT_EQ(data->attachmentLoader()->atlas->pages, std::vector<std::string>{"Hero.png"});
    EXPECT_EQ(data->attachmentLoader()->atlas->regions, std::vector<std::string>{"body"});
    EXPECT_EQ(skeletonFileReads(), 2); // the atlas and the JSON
}

// Key times a float cannot hold, or that no animation lasts, are left out of the length with a
// log line: an animation must not become infinite, nor 0 s because its last key was refused.
TEST_F(SkeletonTest, ImplausibleKeyTimesAreNotCounted) {
    // Made before the parse, since the log lines are written while it runs.
    play::Recorder logs({"log"});
    // Both 1e308 and 1e39 fit a double but exceed the largest float, about 3.4e38, so they test
    // the step down to float. Huge keeps its key at 0.5, Float the one at 2, and Back drops -3 and
    // keeps 0.25.
    auto data = SkeletonData::parse(R"({"animations": {
        "Huge": {"bones": {"hip": {"rotate": [{"time": 0.5}, {"time": 1e308}]}}},
        "Float": {"events": [{"time": 1e39}, {"time": 2}]},
        "Back": {"slots": {"a": {"color": [{"time": -3}, {"time": 0.25}]}}}},
      "bones": [{"name": "root", "x": 1e39, "y": 5}]})",
                                    "Odd.json", 1.f);
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->animationDuration("Huge"), 0.5f);
    EXPECT_FLOAT_EQ(data->animationDuration("Float"), 2.f);
    EXPECT_FLOAT_EQ(data->animationDuration("Back"), 0.25f);
    // A coordinate that does not fit becomes 0 by itself; the y beside it keeps its 5.
    EXPECT_EQ(data->findBone("root")->x, 0.f);
    EXPECT_EQ(data->findBone("root")->y, 5.f);
    const auto lines = logs.texts("log", "text");
    for (const char* name : {"\"Huge\"", "\"Float\"", "\"Back\""})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // Looks for the quoted animation name and leaves the wording of the message free.
            return l.find(name) != std::string::npos;
        })) << name;
}

// Goes through the fallbacks in order: a catalogue entry gives real data, a file with neither
// content nor entry gives a stub, and strict mode turns the stub into a null result.
TEST_F(SkeletonTest, MissingOrBrokenFilesFallBackToTheCatalogueOrAStub) {
    play::Recorder missing({"missing"});

    auto listed = loadSkeletonFiles("Listed.json", "Listed.atlas", 1.f);
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->isStub());
    EXPECT_FLOAT_EQ(listed->animationDuration("Idle"), 1.5f);
    // The catalogue says 0 for Frozen, and the stub duration takes its place.
    EXPECT_FLOAT_EQ(listed->animationDuration("Frozen"), SkeletonData::kStubDuration); // never 0 s
    EXPECT_FALSE(listed->findAnimation("Walk"));
    EXPECT_NE(listed->findSlot("Hand"), nullptr);
    EXPECT_EQ(listed->bounds(), Rect(-10, 0, 20, 40));

    // One file is absent and the other unreadable. Both end as a stub, but the list of missing
    // files checked below names the absent one alone.
    for (const char* file : {"Nobody.json", "Broken.json"}) {
        SCOPED_TRACE(file);
        auto stub = loadSkeletonFiles(file, "Hero.atlas", 1.f);
        ASSERT_TRUE(stub);
        EXPECT_TRUE(stub->isStub());
        EXPECT_FLOAT_EQ(stub->animationDuration("Anything"), 1.f);
        // A stub answers for slots no file declares, so code that looks one up by name gets a slot
        // instead of null.
        EXPECT_NE(stub->findSlot("Tool_Box"), nullptr);
        EXPECT_NE(stub->findSlot("Tool_Box2"), nullptr);
        EXPECT_EQ(stub->bounds(), SkeletonData::kDefaultBounds);
    }
    // A skeleton the catalogue describes is not missing, nor is its atlas, also in strict mode.
    EXPECT_EQ(missing.texts("missing", "file"), (std::vector<std::string>{"Nobody.json"}));

    // From here on the stub is refused. A catalogue entry still counts as found, while a missing
    // atlas is enough to fail a skeleton whose JSON is present.
    content().setStrict(true);
    EXPECT_TRUE(loadSkeletonFiles("Listed.json", "Listed.atlas", 1.f));
    EXPECT_FALSE(loadSkeletonFiles("Nobody.json", "Hero.atlas", 1.f));
    EXPECT_FALSE(loadSkeletonFiles("Broken.json", "Hero.atlas", 1.f));
    EXPECT_FALSE(loadSkeletonFiles("Hero.json", "Nobody.atlas", 1.f));
    EXPECT_TRUE(loadSkeletonFiles("Hero.json", "Hero.atlas", 1.f));
}

// The switch is tested before any work is done: the provider is not called and no file is opened,
// which is why both counters are still 0 after three throws.
TEST_F(SkeletonTest, FailureSwitchThrowsAStandardExceptionOnEveryPath) {
    int provided = 0;
    // Calls the loader directly. Going through provideSkeletonData here would lead back into this
    // same provider.
    setSkeletonDataProvider([&](const std::string& json, const std::string& atlas, float scale) {
        ++provided;
        return loadSkeletonFiles(json, atlas, scale);
    });
    setSkeletonFailure(true);
    EXPECT_THROW(provideSkeletonData("Hero.json", "Hero.atlas", 1.f), std::runtime_error);
    EXPECT_THROW(loadSkeletonFiles("Hero.json", "Hero.atlas", 1.f), std::runtime_error);
    EXPECT_THROW(readSkeletonData("Hero.json", nullptr, 1.f), std::runtime_error);
    EXPECT_EQ(provided, 0);
    EXPECT_EQ(skeletonFileReads(), 0);
    setSkeletonFailure(false);
    EXPECT_TRUE(provideSkeletonData("Hero.json", "Hero.atlas", 1.f));
    EXPECT_EQ(provided, 1);
}

// A provider decides whether files are read at all. The first request costs two reads, the atlas
// and the JSON; the second returns the same object and costs none.
TEST_F(SkeletonTest, ProviderThatCachesReadsTheFilesOnce) {
    std::shared_ptr<const SkeletonData> cached;
    setSkeletonDataProvider([&](const std::string& json, const std::string& atlas, float scale) {
        if (!cached) cached = loadSkeletonFiles(json, atlas, scale);
        return cached;
    });
    auto first = provideSkeletonData("Hero.json", "Hero.atlas", 1.f);
    EXPECT_EQ(skeletonFileReads(), 2);
    resetSkeletonFileReads();
    auto second = provideSkeletonData("Hero.json", "Hero.atlas", 1.f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(skeletonFileReads(), 0);
    setSkeletonDataProvider({}); // the default loads every time
    provideSkeletonData("Hero.json", "Hero.atlas", 1.f);
    EXPECT_EQ(skeletonFileReads(), 2);
}

// ---- Animation state ----------------------------------------------------------------------------

TEST_F(SkeletonTest, QueuedAfterALoopWaitsForTheEndOfTheLoopInProgress) {
    // Adding an entry again and again while the loop is past its first end must not push the start
    // back. The first add, at 1.5 s, fixes Talk to the end of the pass then playing, at 2.5 s, and
    // later adds line up behind it.
    AnimationState state(hero()); // Idle 1.25 s, Walk 2 s, Talk 0.9 s
    state.setAnimation(0, "Idle", true);
    run(state, 1.5f); // into the second pass of Idle
    // The track-end test holds from here on: one name is queued per frame until one becomes current.
    int queued = 0;
    while (state.current(0)->animationName() == "Idle") {
        // Fetched anew in each round, because an update may replace the current entry.
        const TrackEntry* cur = state.current(0);
        if (cur->animationDuration() <= cur->trackTime()) {
            state.addAnimation(0, queued == 0 ? "Talk" : "Walk", false, 0.f);
            ++queued;
        }
        state.update(kFrame);
        // Ends the test if the hand-over never comes, instead of looping forever.
        ASSERT_LT(queued, 200);
    }
    // Talk starts at the end of Idle's second pass (2.5 s), 1 s after the first add.
    EXPECT_NEAR(queued, 60, 1);
    EXPECT_EQ(state.current(0)->animationName(), "Talk");
    EXPECT_NEAR(state.current(0)->trackTime(), 0.f, kFrame);
    ASSERT_NE(state.current(0)->next(), nullptr);
    EXPECT_EQ(state.current(0)->next()->animationName(), "Walk");
    // A one-shot hands over at its end, carrying the time past it.
    run(state, 0.9f);
    // 0.9 s is 54 frames, the length of Talk, so Walk has just taken over and holds less than one
    // frame of time.
    EXPECT_EQ(state.current(0)->animationName(), "Walk");
    EXPECT_LT(state.current(0)->trackTime(), kFrame);
}

// With a delay of 0, a one-shot is followed at its own end: after 0.5 s of Talk's 0.9 s there are
// 0.4 s left. If that end has already passed, the new entry starts with the next frame, and on an
// empty track there is nothing to wait for.
TEST_F(SkeletonTest, QueueStartsForOneShotsEmptyTracksAndFinishedEntries) {
    struct Case {
        const char* what;
        float playedBefore; // of a one-shot Talk (0.9 s) before the add; < 0: empty track
        float startsAfter;  // seconds after the add
    };
    const Case cases[] = {
        {"empty track", -1.f, 0.f},
        {"one-shot in progress", 0.5f, 0.4f},
        {"one-shot already past its end", 2.0f, kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationState state(hero());
        if (c.playedBefore >= 0.f) {
            state.setAnimation(0, "Talk", false);
            run(state, c.playedBefore);
        }
        state.addAnimation(0, "Walk", false, 0.f);
        float waited = 0.f;
        // An empty track may have no current entry yet, so null is tested before the name is read.
        while (!state.current(0) || state.current(0)->animationName() != "Walk") {
            state.update(kFrame);
            waited += kFrame;
            ASSERT_LT(waited, 5.f);
        }
        // A start can fall anywhere within a frame, so one frame of difference is allowed, plus a
        // little for the rounding in the summed time.
        EXPECT_NEAR(waited, c.startsAfter, kFrame * 1.01f);
    }
}

TEST_F(SkeletonTest, EntriesLinkInQueueOrderAsTheyAreAddedAndAsTheyStart) {
    // Follows the links from the current entry to the last one, so the string shows the playing
    // entry as well as the order of the queue.
    auto chain = [](const AnimationState& state) {
        std::string names;
        for (const TrackEntry* e = state.current(0); e; e = e->next())
            names += e->animationName() + " ";
        return names;
    };
    AnimationState state(hero());
    state.setAnimation(0, "Talk", false);
    state.addAnimation(0, "Walk", false);
    state.addAnimation(0, "Idle", true);
    // An explicit delay changes when Pose starts, not its place in the chain.
    state.addAnimation(0, "Pose", false, 0.5f);
    EXPECT_EQ(chain(state), "Talk Walk Idle Pose ");
    run(state, 1.f); // Talk (0.9 s) hands over to Walk
    EXPECT_EQ(chain(state), "Walk Idle Pose ");
    // The new entry must go behind Pose, although the head of the chain has moved on from Talk to
    // Walk since the others were added.
    state.addAnimation(0, "Talk", false);
    EXPECT_EQ(chain(state), "Walk Idle Pose Talk ");

    // A stub takes any name at the stub's duration, and still no empty one.
    AnimationState stub(SkeletonData::stub("Gone.json", 1.f));
    stub.setAnimation(0, "Wave", false);
    stub.addAnimation(0, "Bow", true);
    // The refused add returns null and leaves the chain as it was, with Bow still last.
    EXPECT_EQ(stub.addAnimation(0, "", false), nullptr);
    EXPECT_EQ(chain(stub), "Wave Bow ");
    EXPECT_EQ(stub.current(0)->next()->animationDuration(), SkeletonData::kStubDuration);
}

TEST_F(SkeletonTest, ATrackWithNothingHappeningStepsOnceBesideTracksWithEvents) {
    // Track 0 loops quietly for 2 s; track 1 completes a one-shot; track 2 starts an entry after
    // a delay. Track 0 must read as it does on its own, bit for bit, and each event come once.
    AnimationState alone(hero()), busy(hero());
    std::vector<std::string> heard;
    busy.setListener([&](const TrackEntry& e, TrackEvent ev) {
        heard.push_back(std::to_string(e.trackIndex()) +
                        (ev == TrackEvent::Start      ? " start "
                         : ev == TrackEvent::Complete ? " complete "
                                                      : " end ") +
                        e.animationName());
    });
    alone.setAnimation(0, "Walk", true);
    busy.setAnimation(0, "Walk", true);
    busy.setAnimation(1, "Talk", false);
    busy.addAnimation(2, "Pose", false, 0.5f);
    // Drops what was reported while the tracks were set up, so the list holds the events of the 60
    // frames alone.
    heard.clear();
    for (int frame = 0; frame < 60; ++frame) {
        alone.update(kFrame);
        busy.update(kFrame);
        // Compared exactly on purpose. Splitting a frame at another track's event and adding the
        // two parts can round differently from adding the frame once.
        ASSERT_EQ(busy.current(0)->trackTime(), alone.current(0)->trackTime()) << "frame " << frame;
    }
    // Pose starts at 0.5 s and, being 0 s long, completes at once; Talk completes at 0.9 s. Walk
    // needs 2 s and so reports nothing within this second, and no entry is replaced, so there is
    // no end event.
    EXPECT_EQ(heard, (std::vector<std::string>{"2 start Pose", "2 complete Pose", "1 complete Talk"}));
    EXPECT_NEAR(busy.current(2)->trackTime(), 0.5f, kFrame);
    // Track time runs on after a one-shot is done: Talk lasts 0.9 s but reads 1 s.
    EXPECT_NEAR(busy.current(1)->trackTime(), 1.f, 1e-4f);
}

TEST_F(SkeletonTest, SetDropsTheQueueAndClearKeepsTheTrackCount) {
    AnimationState state(hero());
    EXPECT_EQ(state.trackCount(), 0);
    state.setAnimation(1, "Idle", true); // only track 1 used
    // The count is the highest index used plus one, so track 0 counts although it is empty.
    EXPECT_EQ(state.trackCount(), 2);
    EXPECT_EQ(state.current(0), nullptr);

    state.setAnimation(0, "Talk", false);
    state.addAnimation(0, "Walk", false);
    state.addAnimation(0, "Idle", true);
    // Setting replaces the current entry and discards Walk and Idle, which would otherwise have
    // started within the 5 s that follow.
    state.setAnimation(0, "Talk", true);
    EXPECT_EQ(state.current(0)->next(), nullptr);
    run(state, 5.f);
    EXPECT_EQ(state.current(0)->animationName(), "Talk");
    EXPECT_NEAR(state.current(0)->trackTime(), 5.f, 0.01f); // a loop's track time grows across passes

    state.clearTrack(0);
    EXPECT_EQ(state.current(0), nullptr);
    // Clearing empties a track but keeps its place, so a loop over trackCount must expect null
    // entries.
    EXPECT_EQ(state.trackCount(), 2);
    state.clearTracks();
    EXPECT_EQ(state.current(1), nullptr);
    EXPECT_EQ(state.trackCount(), 2);
    run(state, 1.f); // nothing comes back
    EXPECT_EQ(state.current(1), nullptr);
}

// A refused call returns null and changes nothing: the playing entry stays and nothing is queued.
// The three unknown names and the negative track number give the four log lines.
TEST_F(SkeletonTest, UnknownNamesAreIgnoredWithALogLine) {
    play::Recorder logs({"log"});
    AnimationState state(hero());
    EXPECT_EQ(state.setAnimation(0, "Nope", true), nullptr);
    EXPECT_EQ(state.trackCount(), 0); // not even a track is made
    state.setAnimation(0, "Idle", true);
    EXPECT_EQ(state.setAnimation(0, "Nope", false), nullptr);
    EXPECT_EQ(state.addAnimation(0, "Nope", false), nullptr);
    EXPECT_EQ(state.setAnimation(-1, "Idle", false), nullptr);
    EXPECT_EQ(state.current(0)->animationName(), "Idle");
    EXPECT_EQ(state.current(0)->next(), nullptr);
    EXPECT_EQ(logs.count("log"), 4u);
}

// The listener starts Idle from inside the completion of Talk. The order heard shows that the
// replaced entry ends before the new one starts, and that the change made during the update
// survives it.
TEST_F(SkeletonTest, ListenerHearsStartsCompletionsAndEndsAndMayChangeTheState) {
    AnimationState state(hero());
    std::vector<std::string> heard;
    state.setListener([&](const TrackEntry& e, TrackEvent ev) {
        const char* what = ev == TrackEvent::Start      ? "start "
                           : ev == TrackEvent::Complete ? "complete "
                                                        : "end ";
        heard.push_back(what + e.animationName());
        // The name is tested so that a completion of Idle would not restart it.
        if (ev == TrackEvent::Complete && e.animationName() == "Talk") state.setAnimation(0, "Idle", true);
    });
    state.setAnimation(0, "Talk", false);
    run(state, 1.f);
    EXPECT_EQ(heard, (std::vector<std::string>{"start Talk", "complete Talk", "end Talk", "start Idle"}));
    EXPECT_EQ(state.current(0)->animationName(), "Idle");
}

// ---- Skeleton node ------------------------------------------------------------------------------

TEST_F(SkeletonTest, NodeAnimatesInItsOwnUpdateAndFreezesWhilePaused) {
    // This local hides the fixture's hero(); here the data comes from the files.
    SkeletonNode* hero = SkeletonNode::create("Hero.json", "Hero.atlas", 1.f);
    ASSERT_NE(hero, nullptr);
    scene()->addChild(hero);
    hero->setAnimation(0, "Idle", true);
    frames(30);
    EXPECT_NEAR(hero->current()->trackTime(), 0.5f, 1e-4);
    hero->pause();
    // 60 frames pass while paused and add nothing: the time stays at 0.5 s and reaches 1.0 s after
    // 30 more frames once resumed.
    frames(60);
    EXPECT_NEAR(hero->current()->trackTime(), 0.5f, 1e-4);
    hero->resume();
    frames(30);
    EXPECT_NEAR(hero->current()->trackTime(), 1.0f, 1e-4);

    // Taken out with cleanup and put back, it still animates.
    Retained<SkeletonNode> keep(hero);
    hero->removeFromParent(true);
    scene()->addChild(hero);
    frames(30);
    EXPECT_NEAR(hero->current()->trackTime(), 1.5f, 1e-4);
}

// The declared box is scaled and then moved to the node's position. At scale 1 the left edge is
// 100 - 90 = 10 and the bottom 50 - 5 = 45. At x scale -0.5 the edges -90 and 90 become 145 and
// 55, so the left edge is the smaller one, 55, and the width stays positive at 90.
TEST_F(SkeletonTest, NodeBoxIsTheSkeletonsBoxUnderTheNodesTransform) {
    struct Case {
        const char* json;
        Vec2 position;
        float scaleX, scaleY;
        Rect box;
    };
    // Hero.json declares x -90, y -5, 180 x 420; a missing file gets the standing 200 x 400 box.
    const Case cases[] = {
        {"Hero.json", {100, 50}, 1.f, 1.f, Rect(10, 45, 180, 420)},
        {"Hero.json", {100, 50}, -0.5f, 0.5f, Rect(55, 47.5f, 90, 210)}, // mirrored: the same box
        {"Nobody.json", {512, 0}, 1.f, 1.f, Rect(412, 0, 200, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SkeletonNode* n = SkeletonNode::create(c.json, "Hero.atlas", 1.f);
        ASSERT_NE(n, nullptr);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        Rect box = n->boundingBox();
        EXPECT_NEAR(box.minX(), c.box.minX(), 1e-3);
        EXPECT_NEAR(box.minY(), c.box.minY(), 1e-3);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
    }
}

// Both nodes are built on one shared data object. Hiding a slot on one must leave the other node
// and the data at the alpha read from the file.
TEST_F(SkeletonTest, SlotColoursBelongToTheInstanceAndBonesHaveWorldPositions) {
    auto data = loadSkeletonFiles("Hero.json", "Hero.atlas", 1.f);
    SkeletonNode* a = SkeletonNode::createWithData(data);
    SkeletonNode* b = SkeletonNode::createWithData(data);
    ASSERT_NE(a->findSlot("Tool_Box"), nullptr);
    a->findSlot("Tool_Box")->color.a = 0.f;
    EXPECT_NEAR(b->findSlot("Tool_Box")->color.a, 128.f / 255.f, 1e-6);
    EXPECT_NEAR(data->findSlot("Tool_Box")->color.a, 128.f / 255.f, 1e-6);
    EXPECT_EQ(a->findSlot("Nope"), nullptr);
    const SkeletonBone* hip = a->findBone("hip");
    ASSERT_NE(hip, nullptr);
    // The root sits unrotated at the origin, so the hip's world position equals its local 3, 120.
    EXPECT_FLOAT_EQ(hip->worldX, 3.f);
    EXPECT_FLOAT_EQ(hip->worldY, 120.f);
    EXPECT_NEAR(hip->worldRotation, 90.f, 1e-4);
}

// The two failures look different to a caller: the switch throws, even when finished data is
// handed in, while strict mode and null data give a null node.
TEST_F(SkeletonTest, NodeCreationFailsAsTheSwitchAndStrictModeSay) {
    setSkeletonFailure(true);
    EXPECT_THROW(SkeletonNode::create("Hero.json", "Hero.atlas", 1.f), std::runtime_error);
    EXPECT_THROW(SkeletonNode::createWithData(SkeletonData::stub("x.json", 1.f)), std::runtime_error);
    setSkeletonFailure(false);
    content().setStrict(true);
    EXPECT_EQ(SkeletonNode::create("Nobody.json", "Hero.atlas", 1.f), nullptr);
    EXPECT_EQ(SkeletonNode::createWithData(nullptr), nullptr);
}

// A looping entry reports a completion in exactly the frames whose step takes its track time past
// a whole number of passes, frame lengths varying, on frames stepped quietly and on frames that
// another track's events step in full alike.
TEST_F(SkeletonTest, ALoopCompletesInExactlyTheFramesThatCrossAPass) {
    AnimationState state(hero());
    std::vector<int> heard;
    // Declared outside the loop because the listener reads it to note the frame in which a
    // completion arrives.
    int frame = 0;
    state.setListener([&](const TrackEntry& e, TrackEvent ev) {
        if (e.trackIndex() == 0 && ev == TrackEvent::Complete) heard.push_back(frame);
    });
    state.setAnimation(0, "Idle", true); // 1.25 s a pass
    const float d = state.current(0)->animationDuration();
    std::vector<int> expected;
    float t = 0.f;
    // Five lengths taken in turn, together about 0.457 s, so 600 frames cover nearly 55 s or 43
    // passes. The longest, 0.4 s, is shorter than a pass, so one frame cannot cross two.
    const float steps[] = {kFrame, 2 * kFrame, 0.001f, 0.4f, kFrame / 3};
    for (frame = 0; frame < 600; ++frame) {
        // 97 is not a multiple of 5, so the restarts fall on different step lengths.
        if (frame % 97 == 0) state.setAnimation(1, "Talk", false); // its events step every track in full
        const float dt = steps[frame % std::size(steps)];
        const float before = t;
        t = t + dt;
        // Going from 1.2 s to 1.6 s, the quotient by 1.25 rises from 0.96 to 1.28 and its floor
        // from 0 to 1, so that frame is expected to report a completion.
        if (std::floor(t / d) > std::floor(before / d)) expected.push_back(frame);
        state.update(dt);
        // The sum is built from the same floats in the same order as the track's, so the two must
        // agree exactly; any drift would shift the expected frames.
        ASSERT_EQ(state.current(0)->trackTime(), t) << "frame " << frame;
    }
    // Keeps the comparison below from passing on two nearly empty lists.
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(heard, expected);
}
