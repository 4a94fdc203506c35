/*
 * Checks how property-list XML becomes a typed value tree, and how points are read from text such
 * as "{12,34}". One shared sample document feeds the tests of types, text form and file reading,
 * while short inline strings cover duplicates and malformed input. The fixture listens to the
 * journal for the length of each test, so a test can check the returned value together with the
 * log lines the call caused. Bad input is expected to give an empty or default value plus one log
 * line, and good input to log nothing.
 */
#include "kiln/content.hpp"
#include "kiln/journal.hpp"
#include "kiln/plist.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace kiln;

namespace {

// Spacing is part of the data here: the spaces inside zeta must survive, while those around
// alpha's 5 must not stop it reading as an integer. The keys are deliberately not in alphabetical
// order, so a tree that sorted them would fail the key order check.
const char* kShapes = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>zeta</key><string>  spaced &amp; escaped  </string>
    <key>alpha</key><integer> 5 </integer>
    <!-- a comment between entries -->
    <key>mid</key><real>32.0</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>empty</key><string/>
    <key>list</key>
    <array>
        <string>{12,34}</string>
        <integer>-7</integer>
        <dict><key>r</key><real>1e-3</real></dict>
    </array>
    <key>metadata</key>
    <dict><key>format</key><integer>1</integer></dict>
</dict>
</plist>)";

class PlistTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler captures this and fills members of the fixture, so it must be unsubscribed
        // in TearDown before the fixture is destroyed.
        token_ = journal().subscribe([this](const Event& e) {
            if (e.kind == "log") logs_.push_back(e.text("text"));
            if (e.kind == "missing") missing_.push_back(e.text("file"));
        });
    }
    void TearDown() override { journal().unsubscribe(token_); }
    std::vector<std::string> logs_, missing_;
    int token_ = 0;
};

TEST_F(PlistTest, TypedTreeKeepsFileOrder) {
    PlistValue p = parsePlist(kShapes, "shapes.plist");
    ASSERT_TRUE(p.isDict());
    EXPECT_EQ(p.keys(),
              (std::vector<std::string>{"zeta", "alpha", "mid", "yes", "no", "empty", "list", "metadata"}));
    EXPECT_EQ(p["zeta"].text(), "  spaced & escaped  ");
    EXPECT_TRUE(p["alpha"].isInteger());
    EXPECT_EQ(p["alpha"].asInt(), 5);
    EXPECT_TRUE(p["mid"].isReal());
    EXPECT_DOUBLE_EQ(p["mid"].asDouble(), 32.0);
    EXPECT_TRUE(p["yes"].isBool() && p["yes"].asBool());
    EXPECT_TRUE(p["no"].isBool() && !p["no"].asBool());
    EXPECT_EQ(p["empty"], PlistValue::string(""));
    const PlistValue& list = p["list"];
    ASSERT_TRUE(list.isArray());
    // Stops the test on a wrong size, since the checks below index into the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(1).asInt(), -7);
    EXPECT_DOUBLE_EQ(list.at(2)["r"].asDouble(), 0.001);
    EXPECT_EQ(p["metadata"]["format"].asInt(), 1);
    // Absent keys and indexes read as an empty dictionary, never a crash.
    EXPECT_FALSE(p.contains("nope"));
    EXPECT_TRUE(p["nope"]["deeper"].isDict());
    EXPECT_TRUE(list.at(99).empty());
    EXPECT_TRUE(logs_.empty());
}

// Text form keeps the spelling of the source, so "32.0" and "1e-3" are not reformatted as numbers,
// yet asDouble still converts such text on demand.
TEST_F(PlistTest, TextFormGivesEveryScalarAsWritten) {
    PlistValue t = parsePlist(kShapes, "shapes.plist").textForm();
    EXPECT_EQ(t.keys(), parsePlist(kShapes, "shapes.plist").keys());
    EXPECT_EQ(t["alpha"], PlistValue::string("5"));
    EXPECT_EQ(t["mid"], PlistValue::string("32.0"));
    EXPECT_EQ(t["yes"], PlistValue::string("true"));
    EXPECT_EQ(t["no"], PlistValue::string("false"));
    EXPECT_EQ(t["yes"].asInt(), 0); // the text "true" has no number in it
    EXPECT_EQ(t["list"].at(0), PlistValue::string("{12,34}"));
    EXPECT_EQ(t["list"].at(2)["r"], PlistValue::string("1e-3"));
    EXPECT_DOUBLE_EQ(t["list"].at(2)["r"].asDouble(), 0.001);
    // Values made in code get a text form too, reals always with a fraction.
    EXPECT_EQ(PlistValue::real(32).text(), "32.0");
    EXPECT_EQ(PlistValue::real(0.1).text(), "0.1");
}

// Writing a=1, b, a=2 gives the keys a, b with a reading 2: the repeat replaces the value without
// moving the key to the end.
TEST_F(PlistTest, DuplicateKeyKeepsFirstPlaceAndLastValue) {
    PlistValue p = parsePlist("<plist><dict><key>a</key><integer>1</integer><key>b</key><true/>"
                              "<key>a</key><integer>2</integer></dict></plist>",
                              "dup");
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p["a"].asInt(), 2);
}

TEST_F(PlistTest, MalformedInputGivesEmptyDictionaryAndOneLogLine) {
    // Properly closed XML, but nested 5000 arrays deep. It must be refused like the broken cases,
    // so the parser has to limit depth below this.
    std::string deep = "<plist>";
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    for (int i = 0; i < 5000; ++i)
        deep += "</array>";
    deep += "</plist>";
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key></dict></plist>",                          // key without value
        "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",       // key after key
        "<plist><dict><string>x</string></dict></plist>",                    // value without key
        "<plist><dict><key>a</key><color>red</color></dict></plist>",        // unknown element
        "<plist><dict><key>a</key><integer>twelve</integer></dict></plist>", // not an integer
        "<plist><dict><key>a</key><integer>99999999999999999999</integer></dict></plist>",
        "<plist><dict><key>a</key><real>nan</real></dict></plist>",
        "<plist><dict>stray text<key>a</key><true/></dict></plist>",
        "<dict><key>a</key><true/></dict>",        // no <plist>
        "<plist><dict/><dict/></plist>",           // two roots
        "<plist><dict><key>a</key><true/></dict>", // unclosed
        deep,
    };
    for (const std::string& xml : cases) {
        // Cleared for each case, so the count below belongs to this input alone.
        logs_.clear();
        PlistValue p = parsePlist(xml, "bad.plist");
        // The message is cut to 80 characters because the deeply nested case is tens of thousands
        // long.
        EXPECT_TRUE(p.isDict() && p.empty()) << xml.substr(0, 80);
        // Must be an ASSERT, as the next line reads logs_[0].
        ASSERT_EQ(logs_.size(), 1u) << xml.substr(0, 80);
        EXPECT_NE(logs_[0].find("\"bad.plist\" is malformed"), std::string::npos) << logs_[0];
    }
}

TEST_F(PlistTest, ReadsThroughContentAndMissingFileIsEmpty) {
    fs::path root = fs::path(WRENLY_BINARY_DIR) / "tests" / "plist_tmp";
    fs::remove_all(root);
    fs::create_directories(root);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // anything reads it.
    std::ofstream(root / "WaterPopupPhysics.plist") << kShapes;
    const std::string oldRoot = content().root();
    // The content root is shared state and is put back at the end. The checks in between are all
    // EXPECT, so a failed one does not return early and leave the temporary root in place.
    content().setRoot(root.string());

    PlistValue p = readPlist("WaterPopupPhysics.plist");
    EXPECT_EQ(p["alpha"].asInt(), 5);
    EXPECT_EQ(readPlistText("WaterPopupPhysics.plist")["mid"].text(), "32.0");
    EXPECT_TRUE(logs_.empty());

    PlistValue none = readPlist("MultiLanguage.plist");
    EXPECT_TRUE(none.isDict() && none.empty());
    EXPECT_EQ(logs_.size(), 1u);
    // The missing event carries the name as the caller gave it, without the root folder.
    EXPECT_EQ(missing_, std::vector<std::string>{"MultiLanguage.plist"});
    content().setRoot(oldRoot);
}

TEST_F(PlistTest, PointFromString) {
    struct Case {
        const char* text;
        Vec2 point;
        bool good;
    };
    // Spaces around braces and numbers are accepted, and 2e1 reads as 20. 1e50 is a valid number
    // but is over the float maximum of about 3.4e38, so it fails just like nan or a third
    // component.
    const Case cases[] = {
        {"{12,34}", {12, 34}, true},
        {" { -1.5 , 2e1 } ", {-1.5f, 20}, true},
        {"{0,0}", {0, 0}, true},
        {"{12 34}", {}, false},
        {"12,34", {}, false},
        {"{12,}", {}, false},
        {"{a,b}", {}, false},
        {"{1,2,3}", {}, false},
        {"{nan,1}", {}, false},
        {"{1e50,1}", {}, false},
        {"", {}, false},
        {"{", {}, false},
    };
    for (const Case& c : cases) {
        logs_.clear();
        EXPECT_EQ(pointFromString(c.text), c.point) << c.text;
        EXPECT_EQ(logs_.size(), c.good ? 0u : 1u) << c.text;
    }
}

} // namespace
