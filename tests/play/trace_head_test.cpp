// A trace writer reuses the digits of the line before for its time and frame: every line must
// still read as the event's own.
#include "kiln/clock.hpp"
#include "kiln/journal.hpp"
#include "play/trace.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TraceHead, EveryLineCarriesItsOwnTimeAndFrame) {
    // Frames a step apart across nines, the same frame twice, jumps back and forward, seconds that
    // carry over, and a time too near a tie for the quick way.
    const std::vector<std::pair<double, std::uint64_t>> stamps{{0.0, 0},
                                                               {0.016, 1},
                                                               {0.15, 9},
                                                               {0.166, 10},
                                                               {0.166, 10},
                                                               {0.999, 99},
                                                               {1.0, 100},
                                                               {9.999, 999},
                                                               {10.0, 1000},
                                                               {10.0, 1000},
                                                               {3.5, 7},
                                                               {3.5005, 8},
                                                               {99.99, 9999},
                                                               {100.0, 10000},
                                                               {1e6 + 0.25, 99999999},
                                                               {1e6 + 0.5, 100000000},
                                                               {0.0, 0}};
    kiln::VirtualClock saved = kiln::clock();
    std::ostringstream out;
    std::vector<std::string> want;
    {
        play::TraceWriter writer(out);
        for (const auto& [t, frame] : stamps) {
            kiln::clock().now = t;
            kiln::clock().frame = frame;
            kiln::journal().post("touch", {{"phase", std::string("moved")}, {"x", 1.5}, {"y", 2.0}});
            want.push_back(play::traceLine(
                {t, frame, "touch", {{"phase", std::string("moved")}, {"x", 1.5}, {"y", 2.0}}}));
        }
    }
    kiln::clock() = saved;
    std::istringstream lines(out.str());
    std::string line;
    for (const std::string& expected : want) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, expected);
    }
    EXPECT_FALSE(std::getline(lines, line));
}

} // namespace

namespace {

// Text is looked at eight bytes at a time: a byte that needs escaping, at any place in the word
// and next to any neighbour, still makes the line the journal's own.
TEST(TraceText, EveryByteThatNeedsEscapingIsCaughtWherever) {
    const char bad[] = {'\x00', '\x1f', '"', '\\', '\x7f', '\x80', '\xff'};
    const char fine[] = {' ', '!', '~', '#', '[', ']'};
    for (std::size_t before = 0; before < 17; ++before)
        for (char neighbour : {'a', '\x1f', '\xff'})
            for (char c : bad) {
                std::string text(before, 'a');
                text += c;
                text += neighbour;
                text += std::string(before % 5, 'b');
                const kiln::Event e{1.0, 60, "log", {{"text", text}}};
                EXPECT_EQ(play::traceLine(e), kiln::toJsonLine(e)) << before << " " << int(c);
            }
    for (std::size_t before = 0; before < 17; ++before)
        for (char c : fine) {
            const kiln::Event e{1.0, 60, "log", {{"text", std::string(before, 'a') + c + "tail"}}};
            EXPECT_EQ(play::traceLine(e), kiln::toJsonLine(e)) << before << " " << int(c);
        }
}

// A field whose name has a listed one's length and first letter, and differs later, is not that
// field: it is left out like any unlisted one, in one word's reach and past it.
TEST(TraceText, ANameLikeAListedOneIsLeftOut) {
    const std::string s = "s";
    EXPECT_EQ(play::traceLine(
                  {1.0, 60, "touch", {{"phasf", s}, {"x", 1.0}, {"y", 2.0}, {"fingex", std::int64_t{3}}}}),
              play::traceLine({1.0, 60, "touch", {{"x", 1.0}, {"y", 2.0}}}));
    EXPECT_EQ(play::traceLine({1.0, 60, "java", {{"class", s}, {"method", s}, {"signaturx", s}}}),
              play::traceLine({1.0, 60, "java", {{"class", s}, {"method", s}}}));
}

} // namespace

namespace {

// A file gets its lines in chunks, the quick ones made in place: lines of every length, the
// journal's own among them, come out whole and in order.
TEST(TraceFile, LinesOfEveryLengthKeepTheirOrder) {
    const std::string path = ::testing::TempDir() + "trace_file_order.jsonl";
    std::vector<kiln::Event> events;
    for (int i = 0; i < 400; ++i) {
        const std::size_t length = i % 50 == 7 ? 9000 : (i % 9 == 3 ? 700 : 20);
        if (i % 3 == 0)
            // A quote sends the line the journal's way, however long it is.
            events.push_back({0, 0, "log", {{"text", std::string(length, 'q') + "\""}}});
        else
            events.push_back({0, 0, "touch", {{"phase", std::string("moved")}, {"x", i + 0.5}, {"y", 2.0}}});
    }
    std::string want;
    {
        std::string error;
        auto writer = play::TraceWriter::toFile(path, error);
        ASSERT_TRUE(writer) << error;
        for (const kiln::Event& e : events) {
            kiln::journal().post(e.kind, e.fields);
            want += play::traceLine({kiln::clock().now, kiln::clock().frame, e.kind, e.fields}) + "\n";
        }
    }
    std::ifstream in(path, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, want);
    std::remove(path.c_str());
}

} // namespace
