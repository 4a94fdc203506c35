// The sparkle overlay and the more-apps overlay.
#include "toolkit_fixture.hpp"

#include "toolkit/MoreAppBTNCommon.hpp"
#include "toolkit/ParticleSetup.hpp"

#include "kiln/actions.hpp"
#include "kiln/application.hpp"
#include "kiln/particles.hpp"
#include "kiln/sprite.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Picks the particle systems out of the overlay's direct children, in child order, and skips other
// nodes. Finished systems stay children, so the size counts every sparkle started so far, not just
// those still emitting.
std::vector<kiln::ParticleSystem*> systemsOf(const kiln::Node* overlay) {
    std::vector<kiln::ParticleSystem*> out;
    for (kiln::Node* child : overlay->children())
        if (auto* s = dynamic_cast<kiln::ParticleSystem*>(child)) out.push_back(s);
    return out;
}

} // namespace

// ---- ParticleSetup ------------------------------------------------------------------------------

class SparkleTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        sparkle = ParticleSetup::create();
        ASSERT_NE(sparkle, nullptr);
        stage->addChild(sparkle, 15);
    }
    ParticleSetup* sparkle = nullptr;
};

TEST_F(SparkleTest, ASparkleWithoutDelayStartsOnTheNextFrameAtThePoint) {
    sparkle->ResetParticle(false, {300, 200}, 0.f);
    // Even a zero delay only queues the sparkle: nothing exists until a frame has run, so a caller
    // can't find the system straight after the call.
    EXPECT_TRUE(systemsOf(sparkle).empty());
    h.tick();
    EXPECT_EQ(h.effectFiles(), std::vector<std::string>{"particleSound.mp3"});
    const auto systems = systemsOf(sparkle);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->file(), "eventPartical1.plist");
    EXPECT_EQ(systems[0]->position(), kiln::Vec2(300, 200));
    EXPECT_EQ(systems[0]->localZ(), 10000);
    EXPECT_EQ(systems[0]->scaleX(), POSX());
    EXPECT_TRUE(systems[0]->isActive());
}

TEST_F(SparkleTest, TheCompleteBurstPlaysAtTheBottomCentreAfterItsDelay) {
    const double t0 = h.now();
    // With true the point is ignored: {300, 200} goes in, yet the burst is expected at x = 512 *
    // POSX() and y = 0.
    sparkle->ResetParticle(true, {300, 200}, 1.f);
    advanceTo(t0, 1.0 - kFrame);
    EXPECT_TRUE(h.effects().empty());
    advanceTo(t0, 1.0 + kFrame);
    EXPECT_EQ(h.effectFiles(), std::vector<std::string>{"View Complate Particle.mp3"});
    const auto systems = systemsOf(sparkle);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->file(), "PhaseCompleteParticle.plist");
    EXPECT_EQ(systems[0]->position(), kiln::Vec2(512.f * POSX(), 0.f));
    // Ten below the 10000 of an ordinary sparkle, so the two kinds keep a fixed order when both
    // are on the overlay.
    EXPECT_EQ(systems[0]->localZ(), 9990);
}

TEST_F(SparkleTest, ASecondRequestWhilePendingReplacesPointAndDelay) {
    const double t0 = h.now();
    sparkle->ResetParticle(false, {100, 100}, 1.f); // A
    advanceTo(t0, 0.1);
    // B is asked for at 0.1 s with a delay of 0.5 s, so it is due at 0.6 s. Its delay counts from
    // its own request, not from A's.
    sparkle->ResetParticle(false, {400, 300}, 0.5f); // B
    advanceTo(t0, 0.6 - kFrame);
    EXPECT_TRUE(h.effects().empty());
    advanceTo(t0, 0.6 + kFrame);
    EXPECT_EQ(h.effects().size(), 1u);
    // Runs well past 1.0 s, when A would have been due. Had A stayed queued beside B, a second
    // system and a second sound would show up here.
    advanceTo(t0, 2.0);
    const auto systems = systemsOf(sparkle);
    ASSERT_EQ(systems.size(), 1u); // one sparkle, at B
    EXPECT_EQ(systems[0]->position(), kiln::Vec2(400, 300));
    EXPECT_EQ(h.effects().size(), 1u);
}

TEST_F(SparkleTest, APendingSparkleWaitsWhileTheOverlayIsPausedAndEverySparkleStaysAChild) {
    sparkle->ResetParticle(false, {10, 10}, 0.5f);
    // The pause comes in the same frame as the request, so none of the 0.5 s has run yet. The 2.0
    // s spent paused must not count, and the whole delay is still to come after resume.
    sparkle->pause();
    h.advance(2.0);
    EXPECT_TRUE(systemsOf(sparkle).empty());
    sparkle->resume();
    h.advance(0.5 + kFrame);
    EXPECT_EQ(systemsOf(sparkle).size(), 1u);

    // Each request gets its own tick, because a second one made while the first is pending would
    // replace it. Nine here and the one above make the ten expected at the end.
    for (int i = 0; i < 9; ++i) {
        sparkle->ResetParticle(false, {float(20 * i), 50}, 0.f);
        h.tick();
    }
    h.advance(3.0); // long finished
    EXPECT_EQ(systemsOf(sparkle).size(), 10u);
}

// ---- MoreAppBTNCommon ---------------------------------------------------------------------------

namespace {

// A real 120 x 60 PNG.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0x3c, 0x08, 0x02, 0x00, 0x00, 0x00, 0x22, 0xcf, 0xe9,
    0xff, 0x00, 0x00, 0x00, 0x65, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd0, 0x41, 0x0d, 0x00,
    0x00, 0x08, 0x00, 0xa1, 0xeb, 0x5f, 0x5a, 0x5b, 0x38, 0x1f, 0x6c, 0x24, 0xa0, 0x29, 0x0e, 0x28,
    0x10, 0x2d, 0x1a, 0xd1, 0xa2, 0x45, 0x2b, 0x10, 0x2d, 0x1a, 0xd1, 0xa2, 0x45, 0x23, 0x5a, 0x34,
    0xa2, 0x45, 0x8b, 0x46, 0xb4, 0x68, 0x44, 0x8b, 0x16, 0x8d, 0x68, 0xd1, 0x88, 0x16, 0x2d, 0x1a,
    0xd1, 0xa2, 0x11, 0x2d, 0x5a, 0x34, 0xa2, 0x45, 0x23, 0x5a, 0xb4, 0x68, 0x44, 0x8b, 0x46, 0xb4,
    0x68, 0xd1, 0x88, 0x16, 0x8d, 0x68, 0xd1, 0xa2, 0x11, 0x2d, 0x1a, 0xd1, 0xa2, 0x45, 0x23, 0x5a,
    0x34, 0xa2, 0x45, 0x8b, 0x46, 0xb4, 0x68, 0x44, 0x3f, 0xb3, 0xbd, 0xff, 0x05, 0x85, 0xcb, 0x66,
    0x3f, 0x36, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

struct TestApp : kiln::Application {
    bool applicationDidFinishLaunching() override { return true; }
};

} // namespace

// Gives each test an overlay in the running scene and a private directory whose picture is missing
// at first. A test decides when the file appears and when the global flag allows the button, then
// ticks so that the overlay can notice.
class MoreAppsTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The test's own name is part of the path, so different tests of this class running at the
        // same time don't touch each other's picture.
        dir = std::filesystem::temp_directory_path() /
              ("wrenly_moreapps_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown may have left. An old more.png would make
        // the tests that start without a file show the button too early.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        overlay = MoreAppBTNCommon::create();
        ASSERT_NE(overlay, nullptr);
        stage->addChild(overlay);
        // A new button is parked at (100000, 100000), out of reach of the taps, so it needs a
        // place before a test can hit it.
        overlay->imgMoreAppBTN->setPosition(900, 100); // where a host puts it
        // Creating the overlay already makes Java calls; dropping them leaves each test with only
        // the calls it causes.
        h.clearRecords();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The stream closes when the function returns, so the next tick finds the complete file and
    // never half a picture.
    void writePicture() {
        std::ofstream out(dir / "more.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
    }
    // Counts the button's click calls to Java since the records were last cleared, passing over
    // calls to other methods.
    std::size_t clicks() const {
        std::size_t n = 0;
        for (const kiln::Event& e : h.javaCalls())
            if (e.text("method") == "MoreAppBTNOnClickListenerF") ++n;
        return n;
    }

    std::filesystem::path dir;
    MoreAppBTNCommon* overlay = nullptr;
};

TEST_F(MoreAppsTest, InitHidesThePromotionKitAndParksAnInvisibleButton) {
    kiln::Node* host = kiln::Node::create();
    stage->addChild(host);
    h.clearRecords();
    // This overlay is never added to the scene and no frame runs, so the calls and the parked
    // button come from create() alone.
    MoreAppBTNCommon* fresh = MoreAppBTNCommon::create();
    ASSERT_NE(fresh, nullptr);
    std::vector<std::string> methods;
    for (const kiln::Event& e : h.javaCalls())
        methods.push_back(e.text("method"));
    EXPECT_EQ(methods, (std::vector<std::string>{"mainScreenFalse", "hideMore"}));
    EXPECT_FALSE(fresh->imgMoreAppBTN->isVisible());
    EXPECT_EQ(fresh->imgMoreAppBTN->position(), kiln::Vec2(100000, 100000));
    EXPECT_EQ(fresh->imgMoreAppBTN->localZ(), 20);
    EXPECT_TRUE(fresh->isWaiting());
}

TEST_F(MoreAppsTest, WaitsForItsPictureAndShowsItOnTheFrameAfterTheFileAppears) {
    const std::string path = (dir / "more.png").string();
    // The path is set while the file does not exist yet. The button needs both the flag and the
    // file, and the two waits below lack first one or both, then only the file.
    MoreAppPath = path;
    h.advance(0.5); // not allowed yet
    isMoreAppShowFromService = true;
    h.advance(0.5); // allowed, but no file
    EXPECT_FALSE(overlay->imgMoreAppBTN->isVisible());
    EXPECT_TRUE(overlay->isWaiting());
    h.tap(kiln::Vec2(900, 100)); // an invisible button has no box to hit
    EXPECT_EQ(clicks(), 0u);

    writePicture();
    h.tick();
    EXPECT_TRUE(overlay->imgMoreAppBTN->isVisible());
    EXPECT_EQ(overlay->imgMoreAppBTN->contentSize(), kiln::Size(120, 60));
    EXPECT_FALSE(overlay->isWaiting());

    h.tap(kiln::Vec2(900, 100));
    EXPECT_EQ(clicks(), 1u);
    h.tap(kiln::Vec2(500, 500)); // outside the button
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(MoreAppsTest, TapsAreIgnoredWhileTheHostRunsAnActionOnTheButton) {
    writePicture();
    MoreAppPath = (dir / "more.png").string();
    isMoreAppShowFromService = true;
    h.tick();
    ASSERT_TRUE(overlay->imgMoreAppBTN->isVisible());
    // A delay changes nothing that can be seen, so the refused tap shows that a running action
    // alone blocks the button. After 2.1 s the 2 s delay has ended and the same tap counts.
    overlay->imgMoreAppBTN->runAction(kiln::Delay::create(2.f));
    h.tap(kiln::Vec2(900, 100));
    EXPECT_EQ(clicks(), 0u);
    h.advance(2.1);
    h.tap(kiln::Vec2(900, 100));
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(MoreAppsTest, OnlyWebLinksThatExistAreOpened) {
    TestApp app;
    // Entries 0 and 3 have a web scheme with a host after it. Entries 1 and 2 have other schemes,
    // and entry 4 has the right scheme but nothing behind it.
    MoreAppBTNImgUrl = {"https://example.org/app", "javascript:alert(1)", "file:///etc/passwd",
                        "http://x.org", "https://"};
    EXPECT_TRUE(OpenMoreAppLink(0));
    EXPECT_FALSE(OpenMoreAppLink(1));
    EXPECT_FALSE(OpenMoreAppLink(2));
    EXPECT_TRUE(OpenMoreAppLink(3));
    EXPECT_FALSE(OpenMoreAppLink(4));
    EXPECT_FALSE(OpenMoreAppLink(5)); // past the end
    // Refused links must not merely return false: the recorded list proves that they were not
    // opened either.
    EXPECT_EQ(h.urls(), (std::vector<std::string>{"https://example.org/app", "http://x.org"}));
}
