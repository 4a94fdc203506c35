// Subscribers that hear only some kinds, and the posters that skip what nobody hears.
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/reset.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kiln;

namespace {

std::vector<std::string> kindsOf(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events)
        out.push_back(e.kind);
    return out;
}

TEST(JournalKinds, SubscribersHearTheirKindsAndWantsFollowsThem) {
    EXPECT_FALSE(journal().wants("scene"));
    std::vector<Event> scenes, every;
    int some = journal().subscribe({"scene", "music", "scene"}, [&](const Event& e) { scenes.push_back(e); });
    EXPECT_TRUE(journal().wants("scene"));
    EXPECT_FALSE(journal().wants("touch"));
    journal().post("touch"); // nobody hears it
    journal().post("scene");
    int all = journal().subscribe([&](const Event& e) {
        every.push_back(e);
        // Unsubscribing mid-delivery takes its kinds out of what is wanted at once.
        if (e.kind == "music") journal().unsubscribe(some);
    });
    EXPECT_TRUE(journal().wants("touch"));
    journal().post("music");
    journal().post("scene");
    journal().post("touch");
    journal().unsubscribe(all);
    EXPECT_FALSE(journal().wants("scene"));
    EXPECT_FALSE(journal().wants("touch"));
    EXPECT_EQ(kindsOf(scenes), (std::vector<std::string>{"scene", "music"}));
    EXPECT_EQ(kindsOf(every), (std::vector<std::string>{"music", "scene", "touch"}));
}

TEST(JournalKinds, LongLogLineArrivesWhole) {
    std::vector<std::string> texts;
    int token = journal().subscribe({"log"}, [&](const Event& e) { texts.push_back(e.text("text")); });
    const std::string longText(300, 'x');
    log("%s|%d", longText.c_str(), 7);
    log("short %.1f", 2.5);
    journal().unsubscribe(token);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], longText + "|7");
    EXPECT_EQ(texts[1], "short 2.5");
}

// A subscriber that presses another finger while hearing a touch: the touch it is hearing must
// reach the subscribers after it as it was posted.
TEST(JournalKinds, TouchPostedWhileOneIsHeardKeepsBoth) {
    resetEngine();
    Scene* scene = Scene::create();
    director().runFirst(scene);
    director().tick();
    std::vector<Event> seen;
    bool pressed = false;
    int first = journal().subscribe({"touch"}, [&](const Event& e) {
        if (!pressed && e.text("phase") == "moved") {
            pressed = true;
            input().touchBegan({7, 8}, 1);
        }
    });
    int second = journal().subscribe({"touch"}, [&](const Event& e) { seen.push_back(e); });
    input().touchBegan({10, 20});
    input().touchMoved({30.5f, 40.25f});
    input().touchEnded({30.5f, 40.25f});
    journal().unsubscribe(first);
    journal().unsubscribe(second);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].text("phase"), "began");
    EXPECT_EQ(seen[1].text("phase"), "began"); // the nested press, heard first
    EXPECT_EQ(seen[1].number("x"), 7);
    EXPECT_EQ(seen[1].number("finger"), 2);
    EXPECT_EQ(seen[2].text("phase"), "moved");
    EXPECT_EQ(seen[2].number("x"), 30.5);
    EXPECT_EQ(seen[2].number("y"), 40.25);
    EXPECT_EQ(seen[2].field("finger"), nullptr);
    EXPECT_EQ(seen[3].text("phase"), "ended");
    EXPECT_EQ(seen[3].field("finger"), nullptr);
    resetEngine();
}

} // namespace
