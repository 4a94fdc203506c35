/*
 * Checks box geometry, the random source and the journal through their public calls. The random
 * and journal tests work on state shared by the whole process, so each journal test drops its
 * subscriptions before the locals its callbacks capture go away.
 */
#include "kiln/geometry.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"
#include "kiln/random.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kiln;

TEST(Geometry, ZeroAreaBoxContainsNothing) {
    // The point sits on the box's x and within its height (10 to 15), so the zero width alone must
    // reject it.
    EXPECT_FALSE(Rect(10, 10, 0, 5).containsPoint({10, 12}));
    EXPECT_TRUE(Rect(10, 10, 4, 5).containsPoint({12, 12}));
}

TEST(Geometry, RectAgainstCircle) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.intersectsCircle({15, 5}, 5.f));   // grazing the right edge
    EXPECT_FALSE(r.intersectsCircle({15, 15}, 5.f)); // the corner is 7.07 away
    EXPECT_TRUE(r.intersectsCircle({5, 5}, 1.f));    // inside
}

TEST(Random, SeededIsRepeatableAndScriptedComesFirst) {
    seedRandom(42);
    std::uint32_t a = random32(), b = random32();
    seedRandom(42);
    EXPECT_EQ(random32(), a);
    EXPECT_EQ(random32(), b);
    // Scripted values are handed out in order ahead of the seeded sequence; the second is the
    // largest 32-bit value and must come back unchanged.
    scriptRandom({7, 4294967295u});
    EXPECT_EQ(random32(), 7u);
    EXPECT_EQ(random32(), 4294967295u);
}

TEST(Journal, LogLineBecomesEvent) {
    std::vector<Event> seen;
    int token = journal().subscribe([&](const Event& e) { seen.push_back(e); });
    log("pos[%d]=Vec2(POSX*%.2f,POSY*%.2f);", 3, 1.5, 2.25);
    journal().unsubscribe(token);
    log("not seen");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text("text"), "pos[3]=Vec2(POSX*1.50,POSY*2.25);");
}

TEST(Journal, SubscribersChangedDuringAPostHearWhatWasSubscribedWhenItBegan) {
    std::vector<std::string> heard;
    int later = 0, added = 0;
    int first = journal().subscribe([&](const Event& e) {
        heard.push_back("first " + e.kind);
        if (e.kind != "a") return;
        journal().unsubscribe(later);
        added = journal().subscribe([&](const Event& n) { heard.push_back("added " + n.kind); });
        journal().post("nested"); // begun after the change: the new set hears it
    });
    // The first callback captures this token by reference, so it must be assigned before "a" is
    // posted.
    later = journal().subscribe([&](const Event& e) { heard.push_back("later " + e.kind); });
    // "later" still hears "a" although unsubscribed midway, after the nested post has finished.
    journal().post("a");
    journal().post("b");
    journal().unsubscribe(first);
    journal().unsubscribe(added);
    EXPECT_EQ(heard, (std::vector<std::string>{"first a", "first nested", "added nested", "later a",
                                               "first b", "added b"}));
}
