/*
 * Checks the engine's small building blocks: box geometry, the random source, and the journal with
 * its JSON lines. The cases share no fixture, but the journal and the random source are shared
 * objects, so listeners are unsubscribed by token and the generator is seeded before its values
 * are compared. The journal cases follow an event from log or post through the subscribers to the
 * text toJsonLine makes of it. That text is compared byte by byte with what the JSON library and
 * printf would write.
 */
#include "kiln/geometry.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"
#include "kiln/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace kiln;

TEST(Geometry, ZeroAreaBoxContainsNothing) {
    // The point lies on the box's left edge and its y of 12 is between 10 and 15, so a plain test
    // with inclusive edges would accept it. Only the zero width rules it out.
    EXPECT_FALSE(Rect(10, 10, 0, 5).containsPoint({10, 12}));
    EXPECT_TRUE(Rect(10, 10, 4, 5).containsPoint({12, 12}));
}

TEST(Geometry, RectAgainstCircle) {
    Rect r(0, 0, 10, 10);
    // The gap from x 10 to the centre at 15 equals the radius of 5, so merely touching counts as
    // meeting.
    EXPECT_TRUE(r.intersectsCircle({15, 5}, 5.f));   // grazing the right edge
    EXPECT_FALSE(r.intersectsCircle({15, 15}, 5.f)); // the corner is 7.07 away
    EXPECT_TRUE(r.intersectsCircle({5, 5}, 1.f));    // inside
}

TEST(Random, SeededIsRepeatableAndScriptedComesFirst) {
    seedRandom(42);
    std::uint32_t a = random32(), b = random32();
    // The same seed must start the sequence over, so the next two calls give a and b again in that
    // order.
    seedRandom(42);
    EXPECT_EQ(random32(), a);
    EXPECT_EQ(random32(), b);
    // Scripted values come out in the order given and unchanged, up to the largest 32-bit one,
    // ahead of the seeded sequence.
    scriptRandom({7, 4294967295u});
    EXPECT_EQ(random32(), 7u);
    EXPECT_EQ(random32(), 4294967295u);
}

TEST(Journal, LogLineBecomesEventAndJsonLine) {
    std::vector<Event> seen;
    // Keeps copies of the events, so they can be read after the listener is gone. The line logged
    // after the unsubscribe must not add a second one.
    int token = journal().subscribe([&](const Event& e) { seen.push_back(e); });
    log("pos[%d]=Vec2(POSX*%.2f,POSY*%.2f);", 3, 1.5, 2.25);
    journal().unsubscribe(token);
    log("not seen");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text("text"), "pos[3]=Vec2(POSX*1.50,POSY*2.25);");
    Event e{
        1.23456, 7, "effect", {{"file", std::string("a\"b.mp3")}, {"id", std::int64_t{3}}, {"loop", false}}};
    // The time is rounded to three decimals, 1.23456 to 1.235, and the fields follow in the order
    // they were given. The quote inside the file name is escaped, while the number and the flag
    // stay unquoted.
    EXPECT_EQ(toJsonLine(e),
              R"({"t":1.235,"frame":7,"kind":"effect","file":"a\"b.mp3","id":3,"loop":false})");
}

TEST(Journal, JsonLineWritesEveryValueAsTheJsonLibraryDoes) {
    // The usual values are written without the library's help; the bytes must still be its own.
    auto library = [](const auto& x) {
        // With the replace handler, bytes that are not valid UTF-8 become the replacement
        // character. The library's default handler would throw on the bad string below.
        return nlohmann::json(x).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The lengths and edges of each kind: escapes, control characters, bad UTF-8, both zeros, the
    // smallest and very large doubles, and the 64-bit minimum. NaN and the infinities have no JSON
    // number, so the library writes null. The string with a zero byte needs its length of 6, or it
    // would be cut at the third character.
    const std::vector<FieldValue> values{std::string(),
                                         std::string("plain text"),
                                         std::string("a\"b"),
                                         std::string("back\\slash"),
                                         std::string("tab\tnew\nline"),
                                         std::string("\x01\x1f\x7f"),
                                         std::string("caf\xc3\xa9"),
                                         std::string("bad \xff\xfe utf-8"),
                                         std::string("nul\0in", 6),
                                         0.0,
                                         -0.0,
                                         1.0,
                                         0.1,
                                         78.399994,
                                         777.07,
                                         1.0 / 3.0,
                                         1e-5,
                                         123456789012345678.0,
                                         1e21,
                                         1e300,
                                         5e-324,
                                         -2.5,
                                         std::nan(""),
                                         inf,
                                         -inf,
                                         std::int64_t{0},
                                         std::int64_t{-42},
                                         std::numeric_limits<std::int64_t>::min(),
                                         true,
                                         false};
    for (const FieldValue& v : values) {
        const std::string expected = std::visit(library, v);
        // Each value is written under a plain name and under one with quotes in it, so field names
        // have to be escaped as well as values.
        Event e{0.0, 0, "kind", {{"field", v}, {"odd \"name\"", v}}};
        EXPECT_EQ(toJsonLine(e), R"({"t":0.000,"frame":0,"kind":"kind","field":)" + expected +
                                     R"(,"odd \"name\"":)" + expected + "}");
    }
    // The time keeps printf's three decimals, rounding included.
    std::vector<double> times{0.0005, 0.0015, 1.2345, 2.675, 52.41666666, 1e9 + 0.0625, -0.0, -0.0004, 1e13};
    // The loop body is the only thing that makes the list grow, and the size check ends it.
    // Summing the float interval as doubles gives times with long binary tails, which try the
    // rounding far more widely than the few picked values.
    for (double t = 0; times.size() < 200000;) // a clock's own sums of frame intervals
        times.push_back(t += static_cast<double>(1.f / 60.f));
    for (double t : times) {
        char want[128];
        std::snprintf(want, sizeof want, "{\"t\":%.3f,\"frame\":18446744073709551615,\"kind\":\"k\"}", t);
        EXPECT_EQ(toJsonLine(Event{t, std::numeric_limits<std::uint64_t>::max(), "k", {}}), want);
    }
}

TEST(Journal, SubscribersChangedDuringAPostHearWhatWasSubscribedWhenItBegan) {
    std::vector<std::string> heard;
    int later = 0, added = 0;
    // The ids are captured by reference because later and added get their values only after this
    // listener is made.
    int first = journal().subscribe([&](const Event& e) {
        heard.push_back("first " + e.kind);
        // Without this return the nested post would reach this same listener and post again
        // without end.
        if (e.kind != "a") return;
        journal().unsubscribe(later);
        added = journal().subscribe([&](const Event& n) { heard.push_back("added " + n.kind); });
        journal().post("nested"); // begun after the change: the new set hears it
    });
    later = journal().subscribe([&](const Event& e) { heard.push_back("later " + e.kind); });
    journal().post("a");
    journal().post("b");
    journal().unsubscribe(first);
    journal().unsubscribe(added);
    // "a" still reaches the listener removed during it and does not reach the one added during it.
    // "nested" and "b" began after the change, so for them it is the other way round. The nested
    // post finishes before "a" goes on, which puts "later a" fourth.
    EXPECT_EQ(heard, (std::vector<std::string>{"first a", "first nested", "added nested", "later a",
                                               "first b", "added b"}));
}
