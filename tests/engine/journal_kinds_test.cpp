// Subscribers that hear only some kinds, and the posters that skip what nobody hears.
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/reset.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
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

// Log lines come out as the C library's printf writes them, whichever way they are formatted: the
// common specifiers (decimals above all) and everything else alike.
TEST(JournalKinds, LogLinesAreWhatPrintfWrites) {
    std::vector<std::string> texts;
    int token = journal().subscribe({"log"}, [&](const Event& e) { texts.push_back(e.text("text")); });
    std::vector<std::string> want;
// The format is each call's own literal, passed on through the lambda's arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    auto both = [&](const char* format, auto... args) {
        char buf[4096];
        std::snprintf(buf, sizeof buf, format, args...);
        want.emplace_back(buf);
        log(RuntimeFormat{format}, args...);
    };
#pragma GCC diagnostic pop
    std::vector<double> values{0.0,    -0.0,    0.125,   0.375,   2.5,
                               -2.5,   0.005,   0.015,   1e-300,  -1e-9,
                               1e15,   -1e18,   9.2e18,  1e300,   0.5,
                               1.5,    999.995, 0.999,   1.0 / 3, 108.82,
                               173.71, -0.001,  65535.5, 0.0625,  123456789.987654321};
    std::uint32_t r = 7;
    for (int i = 0; i < 3000; ++i) {
        r = r * 1664525u + 1013904223u;
        values.push_back(
            static_cast<double>(static_cast<float>(r % 2000000) / static_cast<float>(1 << (r % 12)) - 400.f));
        values.push_back(std::ldexp(static_cast<double>(r), static_cast<int>(r % 90) - 60) *
                         (r % 2 ? 1 : -1));
    }
    for (double v : values) {
        both("Vec2(POSX*%.2f,POSY*%.0f)", v, v);
        both("%f|%0.2f|%.1f|%.9f|%.3f", v, v, v, v, v);
    }
    both("%s == %d, %u of %zu, %ld %lu 100%%", "Tag", -42, 7u, std::size_t{9}, -5L, 6UL);
    both("plain text only");
    // Formats the quick way does not take go the C library's way.
    both("%g %5.2f %-3d| %x %.*s %lld %c %e", 0.1, 2.345, 4, 255, 2, "abc", 7LL, 'q', 12.5);
    const char* volatile none = nullptr; // a null text the compiler cannot see coming
    both("%.10f %s", 0.1, static_cast<const char*>(none));
    both("%.2f %.2f", INFINITY, NAN);
    journal().unsubscribe(token);
    ASSERT_EQ(texts.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(texts[i], want[i]) << "line " << i;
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
