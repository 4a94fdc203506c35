/*
 * Checks that skeleton data is loaded once per atlas and kept in the numbered slots of mydata,
 * while the settings store records which atlas sits in which slot. A "SpineDataFlag_" key says
 * that an atlas is cached and a "SpineDataIndexNumber_" key gives its slot; "SpineIndex" is the
 * next slot to fill. Keys numbered from 1000 list the cached atlases, and "SpineResetData" is the
 * number after the last, so that a start can clear their flags. The tests boot first, which resets
 * these counters, then call build() and compare pointers, stored keys and file reads.
 */
#include "shell_fixture.hpp"

#include "shell/SkeletonCache.hpp"
#include "shell/StoredKeys.hpp"

#include "kiln/skeleton.hpp"
#include "kit/log_faults.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <stdexcept>

using ::testing::Contains;
using ::testing::Not;

class SkeletonCacheTest : public ShellTest {
  protected:
    std::shared_ptr<const kiln::SkeletonData> build(const std::string& name) {
        return kiln::provideSkeletonData(name + ".json", name + ".atlas", 1.f);
    }
};

TEST_F(SkeletonCacheTest, EachAtlasIsReadOncePerRunAndAgainAfterARestart) {
    boot();
    kiln::resetSkeletonFileReads();
    auto first = build("Wrenly");
    ASSERT_NE(first, nullptr);
    EXPECT_GT(kiln::skeletonFileReads(), 0);
    // The counters start at 1 and 1000. Wrenly takes slot 1 and key "1000" and moves them to 2 and
    // 1001; Alex below takes slot 2 and key "1001" and moves them to 3 and 1002.
    EXPECT_TRUE(storedBool("SpineDataFlag_Wrenly.atlas"));
    EXPECT_EQ(storedInt("SpineDataIndexNumber_Wrenly.atlas"), 1);
    EXPECT_EQ(storedInt("SpineIndex"), 2);
    EXPECT_EQ(storedString("1000"), "Wrenly.atlas");
    EXPECT_EQ(storedInt("SpineResetData"), 1001);
    EXPECT_THAT(h.logLines(), Contains("1 Created From File index"));

    kiln::resetSkeletonFileReads();
    auto again = kiln::provideSkeletonData("Other.json", "Wrenly.atlas", 0.5f); // json and scale ignored
    EXPECT_EQ(again, first);
    EXPECT_EQ(kiln::skeletonFileReads(), 0);
    EXPECT_THAT(h.logLines(), Contains("Wrenly.atlas Created From Cache Animations "));

    auto alex = build("Alex");
    EXPECT_NE(alex, first);
    EXPECT_GT(kiln::skeletonFileReads(), 0);
    EXPECT_EQ(storedInt("SpineDataIndexNumber_Alex.atlas"), 2);
    EXPECT_EQ(storedString("1001"), "Alex.atlas");
    EXPECT_EQ(storedInt("SpineIndex"), 3);
    EXPECT_EQ(storedInt("SpineResetData"), 1002);
    // The registration is on disk as soon as it is made: the store read back from its file holds it.
    kiln::settings().restart();
    EXPECT_EQ(storedInt("SpineIndex"), 3);
    EXPECT_EQ(storedInt("SpineResetData"), 1002);
    EXPECT_EQ(storedString("1001"), "Alex.atlas");

    restart();
    // The default of true makes a missing key fail as well: the restart must have stored false.
    EXPECT_FALSE(storedBool("SpineDataFlag_Wrenly.atlas", true));
    EXPECT_FALSE(storedBool("SpineDataFlag_Alex.atlas", true));
    kiln::resetSkeletonFileReads();
    build("Alex");
    EXPECT_GT(kiln::skeletonFileReads(), 0);
    // Alex had slot 2 before the restart and is now the first to load, so it gets slot 1.
    EXPECT_EQ(storedInt("SpineDataIndexNumber_Alex.atlas"), 1);
    EXPECT_EQ(storedString("1000"), "Alex.atlas");
}

TEST_F(SkeletonCacheTest, AFailedLoadRegistersNothing) {
    test_kit::allowLogFault("missing content file"); // it boots over an empty content folder
    const std::string empty = std::string(WRENLY_BINARY_DIR) + "/shell_empty_content";
    std::filesystem::create_directories(empty);
    boot(play::kWideFrame, true, empty);
    EXPECT_EQ(build("Girl"), nullptr); // strict content: the files are missing
    EXPECT_FALSE(storedBool("SpineDataFlag_Girl.atlas"));
    EXPECT_EQ(storedInt("SpineIndex"), 1);
    EXPECT_EQ(storedInt("SpineResetData"), 1000);

    // The second way to fail is an exception. The switch lies outside the fixture, so it is turned
    // off again right after the throw.
    kiln::setSkeletonFailure(true);
    EXPECT_THROW(build("Boy_2"), std::exception);
    kiln::setSkeletonFailure(false);
    EXPECT_FALSE(storedBool("SpineDataFlag_Boy_2.atlas"));
    EXPECT_EQ(storedInt("SpineIndex"), 1);
    EXPECT_EQ(mydata[1], nullptr);
}

TEST_F(SkeletonCacheTest, AStoredSlotIsTrustedOnlyWhenInRangeAndFilled) {
    boot();
    // 150 is a valid slot with nothing in it; 0, 500 and -1 are outside 1 to 199. The flag says
    // cached in each case, and the load must still go to the files.
    for (int badSlot : {150, 0, 500, -1}) {
        storeBool("SpineDataFlag_UI.atlas", true);
        storeInt("SpineDataIndexNumber_UI.atlas", badSlot);
        kiln::resetSkeletonFileReads();
        auto data = build("UI");
        ASSERT_NE(data, nullptr) << badSlot;
        EXPECT_GT(kiln::skeletonFileReads(), 0) << badSlot; // loaded from the files again
        const int slot = storedInt("SpineDataIndexNumber_UI.atlas");
        ASSERT_GE(slot, 1);
        ASSERT_LT(slot, kSkeletonSlots);
        EXPECT_EQ(mydata[static_cast<std::size_t>(slot)], data) << badSlot;
        mydata[static_cast<std::size_t>(slot)] = nullptr; // as if memory had been lost
    }
    // A "SpineIndex" pointing at a filled slot does not overwrite it.
    auto hero = build("Wrenly");
    const int heroSlot = storedInt("SpineDataIndexNumber_Wrenly.atlas");
    // The next slot to fill is now the one Wrenly holds; the new atlas has to land elsewhere, and
    // both must still be found afterwards.
    storeInt("SpineIndex", heroSlot);
    auto hand = build("Wrenly_Hand_Front");
    EXPECT_NE(storedInt("SpineDataIndexNumber_Wrenly_Hand_Front.atlas"), heroSlot);
    EXPECT_EQ(build("Wrenly"), hero);
    EXPECT_EQ(build("Wrenly_Hand_Front"), hand);
}

TEST_F(SkeletonCacheTest, WithEverySlotTakenFurtherAtlasesLoadUncached) {
    test_kit::allowMissing({"Filler", "OneTooMany"}); // skeletons of the test's own, in no content
    boot();
    kiln::settings().open(""); // 199 registrations need not each write a file
    // Slot 0 is not used, so 199 loads fill the cache, and "SpineIndex" then equals
    // kSkeletonSlots, one past the last slot.
    for (int i = 1; i < kSkeletonSlots; ++i)
        ASSERT_NE(build("Filler" + std::to_string(i)), nullptr);
    EXPECT_EQ(storedInt("SpineIndex"), kSkeletonSlots);
    kiln::resetSkeletonFileReads();
    auto extra = build("OneTooMany");
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(storedBool("SpineDataFlag_OneTooMany.atlas"));
    EXPECT_THAT(h.logLines(), Contains("Skeleton cache full: OneTooMany.atlas is loaded without caching"));
    // A second load must read files again, as the first left nothing in the cache to be found.
    const int reads = kiln::skeletonFileReads();
    build("OneTooMany");
    EXPECT_GT(kiln::skeletonFileReads(), reads);
    EXPECT_THAT(h.logLines(), Not(Contains("OneTooMany.atlas Created From Cache Animations ")));
}
