// The configuration reader: the content root's "config.json", a file named on the command line in
// its place, and the built-in addresses whenever the file or a value cannot be used.
#include "shell/Config.hpp"

#include "play/harness.hpp"

#include "kiln/content.hpp"
#include "kiln/journal.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

// Each test owns one scratch path in `file`. Nothing is created there until write() runs, so a
// test that skips write() names a file that does not exist.
class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kiln::content().setRoot(play::defaultContentRoot());
        // One file per test: ctest runs the cases side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The names of a parameterised test contain slashes, as in "Cases/BadConfigTest", which
        // the path would take for directories. The loop below turns that into
        // "Cases_BadConfigTest".
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        file = std::string(WRENLY_BINARY_DIR) + "/menus_config_" + name + ".json";
    }
    void TearDown() override {
        // The named file outlives the fixture object, so it is reset here. Otherwise the next test
        // in the same process would read this one's path.
        setConfigFile("");
        // The result is ignored because a test may have written nothing.
        std::remove(file.c_str());
    }

    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before the caller's next line reads it.
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    std::string file;
};

TEST_F(ConfigTest, ShippedFileGivesAllThreeAddresses) {
    EXPECT_EQ(PrivacyPolicyURL(), "https://wrenly.example.org/privacy-policy");
    EXPECT_EQ(GameStoreURL(), "https://store.example.org/apps/wrenly-repair-shop");
    EXPECT_EQ(MakerStoreURL(), "https://store.example.org/developer/wrenly-games");
}

TEST_F(ConfigTest, AFileNamedInItsPlaceWins) {
    write(R"({"privacyPolicyPage": "http://a.example/p", "gameStorePage": "https://b.example/g",
              "makerStorePage": "https://c.example/m"})");
    setConfigFile(file);
    EXPECT_EQ(configFile(), file);
    EXPECT_EQ(PrivacyPolicyURL(), "http://a.example/p");
    EXPECT_EQ(GameStoreURL(), "https://b.example/g");
    EXPECT_EQ(MakerStoreURL(), "https://c.example/m");
    // An empty name goes back to the content root's file, and the next call must already answer
    // from it.
    setConfigFile("");
    EXPECT_EQ(PrivacyPolicyURL(), "https://wrenly.example.org/privacy-policy");
}

struct BadCase {
    const char* name;
    const char* text; // nullptr: the file does not exist
    // A fragment looked for inside the log line, so the rest of the wording is free to change.
    const char* logged;
};

class BadConfigTest : public ConfigTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadConfigTest, FallsBackToTheBuiltInAddressWithALogLine) {
    const BadCase& c = GetParam();
    if (c.text) write(c.text);
    setConfigFile(file);
    std::vector<std::string> lines;
    // The callback holds a reference to the local `lines`, so it has to be unsubscribed before the
    // test returns.
    const int token = kiln::journal().subscribe([&](const kiln::Event& e) {
        if (e.kind == "log") lines.push_back(e.text("text"));
    });
    // One call only while subscribed: the test expects exactly one log line per failed lookup.
    const std::string address = PrivacyPolicyURL();
    kiln::journal().unsubscribe(token);
    EXPECT_EQ(address, defaultConfigValue(kConfigPrivacyPolicy));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfigTest,
    ::testing::Values(
        BadCase{"Missing", nullptr, "cannot be read"}, BadCase{"NotJson", "{ \"privacy", "not a JSON"},
        BadCase{"NotAnObject", "[1, 2]", "not a JSON object"},
        BadCase{"NoKey", R"({"gameStorePage": "https://b.example/g"})", "has no text"},
        BadCase{"NotText", R"({"privacyPolicyPage": 42})", "has no text"},
        BadCase{"NotWeb", R"j({"privacyPolicyPage": "javascript:alert(1)"})j", "not a web address"},
        BadCase{"BareScheme", R"({"privacyPolicyPage": "https://"})", "not a web address"},
        BadCase{"ControlCharacter", R"({"privacyPolicyPage": "https://a.example/\u0007x"})",
                "not a web address"},
        BadCase{"Nul", R"({"privacyPolicyPage": "https://a.example/p\u0000.evil"})", "not a web address"},
        BadCase{"NewLine", R"({"privacyPolicyPage": "https://a.example/\nLocation: x"})",
                "not a web address"},
        BadCase{"Blank", R"({"privacyPolicyPage": "https://a.example/a b"})", "not a web address"},
        BadCase{"UserInHost", R"({"privacyPolicyPage": "https://store.example@evil.example/"})",
                "not a web address"},
        BadCase{"NoHost", R"({"privacyPolicyPage": "https:///path"})", "not a web address"},
        BadCase{"BadPort", R"({"privacyPolicyPage": "https://a.example:http/"})", "not a web address"},
        BadCase{"NotAscii", R"({"privacyPolicyPage": "https://a.example/caf\u00e9"})", "not a web address"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, AnAddressPastTwoThousandCharactersIsRefused) {
    const std::string longest = "https://a.example/" + std::string(2048 - 18, 'p');
    write(R"({"privacyPolicyPage": ")" + longest + R"(", "gameStorePage": ")" + longest + "q" +
          R"(", "makerStorePage": "https://a.example/)" + std::string(100000, 'x') + "\"}");
    setConfigFile(file);
    EXPECT_EQ(PrivacyPolicyURL(), longest);
    // A refused value falls back alone: the privacy address from the same file is still used.
    EXPECT_EQ(GameStoreURL(), defaultConfigValue(kConfigGameStore));
    EXPECT_EQ(MakerStoreURL(), defaultConfigValue(kConfigMakerStore));
}

TEST_F(ConfigTest, WellFormedAddressesArePassedOnAsWritten) {
    for (const char* address :
         {"http://a.example", "https://store.example.org:8443/apps/wrenly?id=3&x=%20#top",
          "https://192.0.2.7/p", "https://a-b.example/~name/(1)"}) {
        // Opening the stream truncates the file, so each round leaves only its own address.
        write(std::string(R"({"privacyPolicyPage": ")") + address + "\"}");
        setConfigFile(file);
        EXPECT_EQ(PrivacyPolicyURL(), address);
    }
}

// A pipe named as the config file is refused at once: opening it for reading would wait for ever.
TEST_F(ConfigTest, APipeInThePlaceOfTheFileIsNotOpened) {
    // mkfifo fails when the path exists, so a leftover from an interrupted run is cleared first.
    std::remove(file.c_str());
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    setConfigFile(file);
    EXPECT_EQ(PrivacyPolicyURL(), defaultConfigValue(kConfigPrivacyPolicy));
}

} // namespace
