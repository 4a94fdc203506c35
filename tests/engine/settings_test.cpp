/*
 * Checks a typed key-value store that lives in memory and can be backed by a JSON file. Values set
 * through it are posted to the journal, reach the disk on flush, and are read again by restart or
 * by another store opening the same file. The fixture records log lines and posted writes, and
 * gives each test its own folder, so tests can plant damaged files and compare the bytes left
 * behind. Much of the code is about failure: a bad file or a failed write must be logged and must
 * not destroy what was on disk.
 */
#include "kiln/journal.hpp"
#include "kiln/settings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;
using namespace kiln;

namespace {

// The round-trip test calls this for both writing and reading, so index 3 is "f3" on both sides.
std::string floatKey(int i) {
    std::string key = "f";
    key += std::to_string(i);
    return key;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the running test, so tests do not share files. It is emptied
        // first because .corrupt copies left by an earlier run would change which copy name comes
        // next.
        dir_ = fs::path(WRENLY_BINARY_DIR) / "tests" / "settings_tmp" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "settings.json").string();
        // The handler writes into members through this, so TearDown has to unsubscribe it while
        // the fixture still exists.
        token_ = journal().subscribe([this](const Event& e) {
            if (e.kind == "log") logs_.push_back(e.text("text"));
            if (e.kind == "setting") writes_.emplace_back(e.text("key"), e.text("value"));
        });
    }
    void TearDown() override { journal().unsubscribe(token_); }

    // Reads raw bytes with no newline translation. A file that cannot be opened also gives "", so
    // an empty result does not prove that the file exists.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so a
    // following open sees all the text.
    void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    // Matches part of any line recorded since the test began, so tests need not fix the full
    // wording of a message.
    bool logged(const std::string& part) const {
        for (const auto& l : logs_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path dir_;
    std::string file_;
    // Has no file until a test calls open, so tests that skip open work purely in memory.
    Settings s_;
    std::vector<std::string> logs_;
    // Key and value text in the order posted, with repeated writes kept.
    std::vector<std::pair<std::string, std::string>> writes_;
    int token_ = 0;
};

TEST_F(SettingsTest, DefaultsAndAKeyOfAnotherTypeIsAbsent) {
    EXPECT_FALSE(s_.getBool("UserRatingDone"));
    EXPECT_EQ(s_.getInt("SpineIndex"), 0);
    EXPECT_EQ(s_.getFloat("Scale_Ratio"), 0.f);
    EXPECT_EQ(s_.getString("1000"), "");
    EXPECT_EQ(s_.getInt("SpineIndex", 7), 7);

    s_.setInt("n", 1);
    s_.setBool("b", true);
    s_.setString("s", "1");
    s_.setFloat("f", 0.5f);
    // No conversion takes place between kinds: the integer 1 is not true, and the string "1" is
    // not 1. Each mismatched read gives the same default as an absent key.
    EXPECT_FALSE(s_.getBool("n"));
    EXPECT_EQ(s_.getString("n"), "");
    EXPECT_EQ(s_.getFloat("n"), 0.f);
    EXPECT_EQ(s_.getInt("b"), 0);
    EXPECT_EQ(s_.getInt("s"), 0);
    EXPECT_EQ(s_.getInt("f"), 0);
    EXPECT_EQ(s_.getDouble("f"), 0.5); // float and double are one kind
    s_.setInt("n", 2);                 // rewriting a key may change its type
    s_.setString("n", "two");
    EXPECT_EQ(s_.getInt("n"), 0);
    EXPECT_EQ(s_.getString("n"), "two");
}

TEST_F(SettingsTest, EverySetPostsItsValueAsText) {
    s_.setBool("Ad_Gravity_Bottom", false);
    s_.setInt("SpineResetData", 1002);
    s_.setFloat("Scale_Ratio", 1.f);
    // 0.8f is really about 0.800000012, but the expected text is "0.8", so floats are not printed
    // with the digits of a double.
    s_.setFloat("AdScaleRatio", 0.8f);
    s_.setDouble("d", 2.5);
    s_.setString("1000", "Wrenly.atlas");
    // The value becomes readable, but no setting event is posted, so the expected list has no
    // entry for it.
    s_.preset("UserRatingDone", true); // seeding is not a write by the game
    EXPECT_EQ(writes_, (std::vector<std::pair<std::string, std::string>>{{"Ad_Gravity_Bottom", "false"},
                                                                         {"SpineResetData", "1002"},
                                                                         {"Scale_Ratio", "1.0"},
                                                                         {"AdScaleRatio", "0.8"},
                                                                         {"d", "2.5"},
                                                                         {"1000", "Wrenly.atlas"}}));
    EXPECT_TRUE(s_.getBool("UserRatingDone"));
}

TEST_F(SettingsTest, FlushedValuesSurviveARestartAndUnflushedOnesDoNot) {
    // Covers values without an exact short decimal form and both extremes of size, the last being
    // the smallest negative subnormal. Each must return as exactly the same float.
    const float floats[] = {0.8f,
                            0.1f,
                            1.f / 3.f,
                            1e-7f,
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::denorm_min()};
    s_.open(file_);
    s_.setBool("SpineDataFlag_Wrenly.atlas", true);
    s_.setInt("min", std::numeric_limits<int>::min());
    s_.setInt("max", std::numeric_limits<int>::max());
    s_.setDouble("third", 1.0 / 3.0);
    s_.setString("1000", "Wrenly \"hero\" \xc3\xa9\n.atlas");
    for (int i = 0; i < 6; ++i)
        s_.setFloat(floatKey(i), floats[i]);
    ASSERT_TRUE(s_.flush());
    // Both changes come after the flush, so restart must drop the new key and bring the flag back
    // to true.
    s_.setInt("late", 5);
    s_.setBool("SpineDataFlag_Wrenly.atlas", false);

    s_.restart();
    EXPECT_TRUE(s_.getBool("SpineDataFlag_Wrenly.atlas"));
    EXPECT_FALSE(s_.has("late"));
    EXPECT_EQ(s_.getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(s_.getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(s_.getDouble("third"), 1.0 / 3.0);
    EXPECT_EQ(s_.getString("1000"), "Wrenly \"hero\" \xc3\xa9\n.atlas");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s_.getFloat(floatKey(i)), floats[i]) << i;
    EXPECT_NE(slurp(file_).find("\"float\": 0.8"), std::string::npos); // the file stays readable

    // Another store opening the same file sees the same values: this is what boot does.
    Settings other;
    other.open(file_);
    EXPECT_EQ(other.values(), s_.values());
    EXPECT_TRUE(logs_.empty());
}

TEST_F(SettingsTest, InMemoryStoreKeepsNothingAcrossARestart) {
    s_.setInt("SpineIndex", 3);
    // With no file open, flush still reports success although nothing is kept.
    EXPECT_TRUE(s_.flush());
    s_.restart();
    EXPECT_FALSE(s_.has("SpineIndex"));
}

TEST_F(SettingsTest, CorruptFileIsLoggedTreatedAsEmptyAndKept) {
    const std::string bad = "{\"Scale_Ratio\": {\"float\": 1.0}, oops";
    write(bad);
    s_.open(file_);
    EXPECT_TRUE(s_.values().empty());
    EXPECT_TRUE(logged("is corrupt"));
    EXPECT_EQ(slurp(file_), bad); // not overwritten by loading
    EXPECT_EQ(slurp(file_ + ".corrupt"), bad);

    // The next flush may replace the damaged file, since its bytes are already held in the
    // .corrupt copy.
    s_.setInt("SpineIndex", 1);
    ASSERT_TRUE(s_.flush());
    s_.restart();
    EXPECT_EQ(s_.getInt("SpineIndex"), 1);
    EXPECT_EQ(slurp(file_ + ".corrupt"), bad);

    // A second, different corruption never replaces the first copy.
    write("[]");
    s_.open(file_);
    EXPECT_EQ(slurp(file_ + ".corrupt"), bad);
    EXPECT_EQ(slurp(file_ + ".corrupt.2"), "[]");
}

// With every numbered copy taken by other bytes, the newest corrupt bytes still go aside (in place
// of the oldest copy), and the log names the copy that holds them.
TEST_F(SettingsTest, CorruptFileIsKeptWhenEveryCopyIsTaken) {
    const auto now = fs::file_time_type::clock::now();
    // The first copy has no number and the rest run from .corrupt.2 to .corrupt.100. Ages fall
    // from 99 hours for copy 1 to 0 for copy 100, except copy 37 at 1000 hours. The oldest is
    // therefore neither first nor last, which shows that file time decides and not the number.
    for (int n = 1; n <= 100; ++n) {
        const std::string name = file_ + ".corrupt" + (n == 1 ? "" : "." + std::to_string(n));
        std::ofstream(name, std::ios::binary) << "old " << n;
        // Copy 37 is the oldest.
        fs::last_write_time(name, now - std::chrono::hours(n == 37 ? 1000 : 100 - n));
    }
    const std::string bad = "{\"SpineIndex\": oops";
    write(bad);
    s_.open(file_);
    const std::string copy = file_ + ".corrupt.37";
    EXPECT_TRUE(logged("kept as \"" + copy + "\"")) << (logs_.empty() ? "" : logs_.back());
    EXPECT_EQ(slurp(copy), bad);
    EXPECT_EQ(slurp(file_ + ".corrupt.36"), "old 36");
    EXPECT_FALSE(logged("kept as \"\""));
}

TEST_F(SettingsTest, UnreadableEntriesAreSkippedAndTheRestKept) {
    // One good entry among six bad ones: 1e12 is beyond int, 1.5 is not whole, 3 lacks a type
    // wrapper, "two" names two types, "yes" is not a bool, and 1e300 is beyond float.
    write(R"({"good": {"int": 4}, "huge": {"int": 1e12}, "frac": {"int": 1.5}, "plain": 3,
              "two": {"int": 1, "bool": true}, "wrong": {"bool": "yes"}, "f": {"float": 1e300}})");
    s_.open(file_);
    EXPECT_EQ(s_.values().size(), 1u);
    EXPECT_EQ(s_.getInt("good"), 4);
    for (const char* key : {"huge", "frac", "plain", "two", "wrong", "f"})
        EXPECT_TRUE(logged(std::string("key \"") + key + "\"")) << key;
    // A copy is set aside even though the file parsed, because the skipped entries would otherwise
    // be lost at the next flush.
    EXPECT_TRUE(fs::exists(file_ + ".corrupt"));
}

TEST_F(SettingsTest, EmptyOrUnreadableFileStartsEmpty) {
    write("");
    s_.open(file_);
    EXPECT_TRUE(s_.values().empty());
    EXPECT_TRUE(logged("is empty"));

    fs::remove(file_);
    // A folder at this path makes both reading and replacing the file fail, and the failed flush
    // must also clean up its .tmp file.
    fs::create_directory(file_); // a folder where the file should be
    s_.open(file_);
    EXPECT_TRUE(logged("cannot read"));
    s_.setInt("x", 1);
    EXPECT_FALSE(s_.flush());
    EXPECT_FALSE(fs::exists(file_ + ".tmp"));
}

TEST_F(SettingsTest, FlushIsAtomic) {
    s_.open(file_);
    s_.setString("1000", "Wrenly.atlas");
    ASSERT_TRUE(s_.flush());
    EXPECT_FALSE(fs::exists(file_ + ".tmp")); // nothing left behind
    const std::string good = slurp(file_);
    EXPECT_TRUE(nlohmann::json::accept(good));

    // When the new contents cannot be written, the old file is untouched.
    fs::create_directory(file_ + ".tmp");
    s_.setString("1000", "Other.atlas");
    EXPECT_FALSE(s_.flush());
    EXPECT_TRUE(logged("cannot write"));
    EXPECT_EQ(slurp(file_), good);
    fs::remove(file_ + ".tmp");

    // A folder that does not exist: logged, no crash.
    s_.open((dir_ / "no" / "such" / "settings.json").string());
    s_.setInt("x", 1);
    EXPECT_FALSE(s_.flush());
}

TEST_F(SettingsTest, NonFiniteRealsAreRefused) {
    s_.setFloat("Scale_Ratio", 1.f);
    s_.setFloat("Scale_Ratio", std::numeric_limits<float>::quiet_NaN());
    s_.setDouble("Scale_Ratio", std::numeric_limits<double>::infinity());
    EXPECT_EQ(s_.getFloat("Scale_Ratio"), 1.f);
    // Only the first set counts: a refused value posts no event and leaves the earlier 1.0 in
    // place.
    EXPECT_EQ(writes_.size(), 1u);
    EXPECT_TRUE(logged("cannot hold"));
}

TEST_F(SettingsTest, InvalidUtf8IsWrittenWithoutACrash) {
    s_.open(file_);
    // The byte 0xff never occurs in valid UTF-8. The flush must still succeed and keep the key,
    // but the text that comes back is not checked.
    s_.setString("k", "bad \xff byte");
    EXPECT_TRUE(s_.flush());
    s_.restart();
    EXPECT_TRUE(s_.has("k"));
    EXPECT_TRUE(logged("not valid UTF-8"));
}

} // namespace
