// Every kind of content file the game reads, under every corruption a device or a hand edit can
// give it: each case is either named in a log line (by the file's name) or has no effect on what
// the game then reads, and none crashes or hangs. A directory or a pipe in the file's place
// counts among the corruptions: a loader that opened a pipe would wait for ever.
#include "kit/log_faults.hpp"
#include "kit/png.hpp"
#include "shell/Config.hpp"
#include "toolkit/GB2ShapeCache.hpp"

#include "kiln/content.hpp"
#include "kiln/journal.hpp"
#include "kiln/particles.hpp"
#include "kiln/plist.hpp"
#include "kiln/ref.hpp"
#include "kiln/settings.hpp"
#include "kiln/skeleton.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Flattens a value into one line: kind number, colon, text, then the children by recursion, as
// {key=child} in a dictionary and [child] in an array. The kind is part of it, so a number that
// turned into a string with the same characters still compares as different.
std::string describe(const kiln::PlistValue& v) {
    std::string out = std::to_string(static_cast<int>(v.kind())) + ":" + v.text();
    for (std::size_t i = 0; i < v.size(); ++i)
        out +=
            (v.isDict() ? "{" + v.keys()[i] + "=" : "[") + describe(v.items()[i]) + (v.isDict() ? "}" : "]");
    return out;
}

std::string png(std::uint32_t w, std::uint32_t h) {
    return test_kit::encodePng(w, h);
}

// The CRC-32 that PNG chunks carry, worked out a bit at a time without a table. 0u - (c & 1u) is
// all ones when the low bit is set and zero otherwise, so the polynomial is applied without a
// branch.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The PNG with a width of 2^31 - 1 in a header whose checksum is right.
std::string hugePng(std::string bytes) {
    const std::size_t ihdr = 12; // signature (8), chunk length (4), then "IHDR"
    // The width is the first field after the type: bytes 16 to 19, most significant first, become
    // 7F FF FF FF.
    for (int i = 0; i < 4; ++i)
        bytes[ihdr + 4 + i] = static_cast<char>(i == 0 ? 0x7F : 0xFF);
    // The checksum covers the type and the 13 bytes of data, so it is taken after the width is
    // changed. It goes to bytes 29 to 32, high byte first. With a stale one a reader could turn
    // the file down before it looked at the width.
    const std::uint32_t crc = crc32(bytes.substr(ihdr, 4 + 13));
    for (int i = 0; i < 4; ++i)
        bytes[ihdr + 4 + 13 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
}

// Replaces each whole number in the text, in markup and strings as well: {0.5,0.5} becomes
// {1e39,1e39}, -90 loses its sign with its digits, and version="1.0" changes too. The word
// boundaries leave digits inside names alone, as in Ph1_V4_WP_Pipe or a.mp3. The replacement is a
// regex format string, so a $ in it would be special.
std::string withNumbers(const std::string& text, const std::string& number) {
    static const std::regex digits(R"(-?\b\d+(\.\d+)?\b)");
    return std::regex_replace(text, digits, number);
}

std::string inMiddle(const std::string& text, const std::string& bytes) {
    return text.substr(0, text.size() / 2) + bytes + text.substr(text.size() / 2);
}

// A linear congruential generator from a fixed seed: the 600 bytes are the same in every run, so a
// failure can be repeated. The top byte is used because the low bits of such a sequence repeat
// after a short period.
std::string garbage() {
    std::string out;
    std::uint32_t x = 12345;
    for (int i = 0; i < 600; ++i) {
        x = x * 1664525u + 1013904223u;
        out += static_cast<char>(x >> 24);
    }
    return out;
}

// One body with a polygon fixture and a circle fixture, so a good read meets both shape types. Its
// numbers stand both in elements of their own and inside "{x,y}" strings, and withNumbers()
// changes either.
const std::string kShapes = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>metadata</key><dict><key>format</key><integer>1</integer><key>ptm_ratio</key><real>32</real></dict>
<key>bodies</key><dict><key>Ph1_V4_WP_Pipe</key><dict><key>anchorpoint</key><string>{0.5,0.5}</string><key>fixtures</key><array><dict>
<key>filter_categoryBits</key><integer>1</integer><key>filter_maskBits</key><integer>65535</integer><key>filter_groupIndex</key><integer>0</integer>
<key>friction</key><real>0.5</real><key>density</key><real>1</real><key>restitution</key><real>0</real><key>isSensor</key><false/>
<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array><array><string>{0,0}</string><string>{64,0}</string><string>{64,32}</string></array></array>
</dict><dict>
<key>filter_categoryBits</key><integer>1</integer><key>filter_maskBits</key><integer>65535</integer><key>filter_groupIndex</key><integer>0</integer>
<key>friction</key><real>0.5</real><key>density</key><real>1</real><key>restitution</key><real>0</real><key>isSensor</key><false/>
<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key><real>16</real><key>position</key><string>{8,8}</string></dict>
</dict></array></dict></dict></dict></plist>
)";

// One kind of content file: its name, a good sample, its kind's own deep and wrong-typed forms,
// and how the game reads it, summed up as the text of what the game then sees.
struct Kind {
    const char* name;
    // Written under this name in the test's folder, and also the text a log line must contain to
    // count as naming the file.
    const char* file;
    std::string sample;
    // Empty when the format has no nesting; DeepNesting then has no case for this kind. wrongTypes
    // works in the same way.
    std::string deep;
    std::string wrongTypes;
    // Called twice in a case, over the good file and then over the corrupted one. The two texts
    // are compared, so the result must depend on the file alone and not on what the first call
    // left behind.
    std::function<std::string(const fs::path& root)> read;
    bool binary = false;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Cases refer to rows by index, and the table is built anew by formsOfEachKind(), caseName() and
// the test body, so the rows have to come out in the same order each time.
std::vector<Kind> kinds() {
    // 20000 levels, all closed again: the text is well formed and only its depth is out of the
    // ordinary.
    const std::string plistDeep =
        "<plist>" + repeat("<array>", 20000) + repeat("</array>", 20000) + "</plist>";
    const std::string jsonDeep = "{\"a\": " + repeat("[", 20000) + repeat("]", 20000) + "}";
    return {
        {"PropertyList", "MultiLanguage.plist",
         R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>Hello</key><array><string>Hi</string><integer>13</integer><real>0.5</real></array></dict></plist>)",
         plistDeep, R"(<plist><dict><key>Hello</key><integer>many</integer><real>[]</real></dict></plist>)",
         [](const fs::path&) { return describe(kiln::readPlist("MultiLanguage.plist")); }},
        {"Catalogue", "catalogue.json",
         R"({"pictures": {"A.png": [120, 80]}, "sounds": {"a.mp3": 2.5}, "skeletons": {"H.json": {"animations": {"Idle": 1.5}, "box": [-10, 0, 20, 40]}}, "particles": {"p.plist": {"duration": 0.5, "maxParticles": 30}}})",
         jsonDeep,
         R"({"pictures": {"A.png": "120x80"}, "sounds": {"a.mp3": [2.5]}, "skeletons": {"H.json": {"animations": [1.5], "box": "big"}}, "particles": {"p.plist": [0.5]}})",
         [](const fs::path& root) {
             kiln::content().setRoot(root.string());
             std::ostringstream out;
             const std::optional<kiln::Size> size = kiln::content().pictureSize("A.png");
             out << size->width << "x" << size->height << " " << kiln::content().soundLength("a.mp3");
             for (const kiln::AnimationInfo& a : kiln::content().skeletonAnimations("H.json"))
                 out << " " << a.name << "=" << a.duration;
             const auto particles = kiln::content().particleSettings("p.plist");
             out << " " << (particles ? describe(*particles) : "none");
             return out.str();
         }},
        {"Skeleton", "Hero.json",
         R"({"skeleton": {"x": -90, "y": -5, "width": 180, "height": 420}, "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": 120}], "slots": [{"name": "Tool_Box", "bone": "hip"}], "animations": {"Idle": {"bones": {"hip": {"rotate": [{"time": 0}, {"time": 1.25}]}}}}})",
         jsonDeep,
         R"({"skeleton": [], "bones": {"root": 1}, "slots": "Tool_Box", "animations": [{"time": 1.25}]})",
         [](const fs::path&) {
             auto data = kiln::readSkeletonData("Hero.json", nullptr, 1.f);
             std::ostringstream out;
             out << data->isStub() << " " << data->bounds().minX() << "," << data->bounds().size.height;
             for (const auto& a : data->animations())
                 out << " " << a.name << "=" << a.duration;
             for (const auto& b : data->bones())
                 out << " " << b.name << "@" << b.x << "," << b.y;
             return out.str();
         }},
        {"Atlas", "Hero.atlas", "\nHero.png\nsize: 64,64\nformat: RGBA8888\nbody\n  xy: 0, 0\n", "", "",
         [](const fs::path&) {
             auto atlas = kiln::loadSkeletonAtlas("Hero.atlas");
             std::string out = atlas->found ? "found" : "none";
             for (const auto& p : atlas->pages)
                 out += " page " + p;
             return out;
         }},
        {"Picture", "Pic.png", png(12, 8), "", "",
         [](const fs::path&) {
             const std::optional<kiln::Size> size = kiln::content().pictureSize("Pic.png");
             return std::to_string(size->width) + "x" + std::to_string(size->height);
         },
         true},
        {"ParticleFile", "Smoke.plist",
         R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>duration</key><real>0.5</real><key>maxParticles</key><integer>40</integer><key>particleLifespan</key><real>0.25</real><key>positionType</key><integer>2</integer><key>startParticleSize</key><real>12</real></dict></plist>)",
         plistDeep,
         R"(<plist><dict><key>duration</key><string>soon</string><key>maxParticles</key><array/><key>positionType</key><dict/></dict></plist>)",
         [](const fs::path&) {
             kiln::ParticleSystem* p = kiln::ParticleSystem::create("Smoke.plist");
             std::ostringstream out;
             out << p->duration() << " " << p->totalParticles() << " " << p->life() << " "
                 << static_cast<int>(p->positionType()) << " " << p->startSize();
             p->update(1.f / 60.f);
             out << " " << p->particleCount();
             kiln::drainAutoreleasePool(); // no frame loop runs here to do it
             return out.str();
         }},
        {"ShapeFile", "WaterPopupPhysics.plist", kShapes, plistDeep, withNumbers(kShapes, "<dict/>"),
         [](const fs::path&) {
             gbox2d::GB2ShapeCache* cache = gbox2d::GB2ShapeCache::getInstance();
             // The cache is a single shared object. Without the reset the shapes of the good read
             // could still be in it when the corrupted file is read, and the two texts could agree
             // for the wrong reason.
             cache->reset();
             AddGB2ShapeFile("WaterPopupPhysics.plist");
             b2World world(b2Vec2(0.f, -10.f));
             std::string out;
             for (const std::string& name : cache->shapeNames()) {
                 // Builds a real body from each shape; the world owns it and frees it at the end
                 // of the read. Fixture count and mass bring lost fixtures or changed sizes and
                 // densities into the text.
                 b2Body* body = AddBodyUsingShapes(&world, nullptr, name, 476.f, 377.f, true);
                 out += name + "=" + std::to_string(cache->bodyDef(name)->fixtureCount()) + " ";
                 world.Step(1.f / 60.f, 8, 3);
                 out += std::to_string(body->GetMass());
             }
             return out;
         }},
        {"Config", "config.json",
         R"({"privacyPolicyPage": "https://a.example/privacy", "gameStorePage": "https://a.example/game", "makerStorePage": "https://a.example/maker"})",
         jsonDeep,
         R"({"privacyPolicyPage": ["https://a.example/privacy"], "gameStorePage": 42, "makerStorePage": {}})",
         [](const fs::path&) {
             return configValue(kConfigPrivacyPolicy) + " " + configValue(kConfigGameStore) + " " +
                    configValue(kConfigMakerStore);
         }},
        {"Settings", "settings.json",
         R"({"Scale_Ratio": {"float": 1.0}, "SpineIndex": {"int": 1002}, "UserRatingDone": {"bool": true}, "1000": {"string": "Hero.atlas"}})",
         jsonDeep,
         R"({"Scale_Ratio": {"int": 1.5}, "SpineIndex": {"string": 1002}, "UserRatingDone": {"bool": "yes"}})",
         [](const fs::path& root) {
             // A store of its own, not the shared kiln::settings(), so the corrupted values stay
             // within this read.
             kiln::Settings store;
             store.open((root / "settings.json").string());
             std::string out;
             for (const auto& [key, value] : store.values())
                 out += key + "=" + kiln::Settings::toText(value) + " ";
             return out;
         }},
    };
}

// What stands at the file's path. Only Bytes uses the content the corruption returns; the other
// two put a directory or a named pipe there.
enum class Place { Bytes, Directory, Pipe };

struct Corruption {
    const char* name;
    Place place;
    // Directory and Pipe return an empty string, since nullopt would take their cases out of the
    // suite.
    std::function<std::optional<std::string>(const Kind&)> bytes; // nullopt: not for this kind
};

std::vector<Corruption> corruptions() {
    // Turns a function of the sample text into one of the whole Kind. f is captured by copy
    // because the returned lambda outlives this call.
    auto text = [](std::function<std::string(const std::string&)> f) {
        return [f](const Kind& k) -> std::optional<std::string> { return f(k.sample); };
    };
    return {
        {"Truncated", Place::Bytes, text([](const std::string& s) { return s.substr(0, s.size() / 2); })},
        {"Empty", Place::Bytes, text([](const std::string&) { return std::string(); })},
        {"Garbage", Place::Bytes, text([](const std::string&) { return garbage(); })},
        {"NulBytes", Place::Bytes,
         text([](const std::string& s) { return inMiddle(s, std::string("\0\0\0", 3)); })},
        {"BadUtf8", Place::Bytes, text([](const std::string& s) { return inMiddle(s, "\xff\xfe\xc3\x28"); })},
        {"Directory", Place::Directory, text([](const std::string&) { return std::string(); })},
        {"Pipe", Place::Pipe, text([](const std::string&) { return std::string(); })},
        {"DeepNesting", Place::Bytes,
         [](const Kind& k) -> std::optional<std::string> {
             if (k.deep.empty()) return std::nullopt;
             return k.deep;
         }},
        {"HugeNumbers1e39", Place::Bytes,
         [](const Kind& k) -> std::optional<std::string> {
             // 1e39 fits a double but is above the largest float, about 3.4e38, so it tries the
             // narrowing from one to the other. 1e308 below is close to the largest double, about
             // 1.8e308, where further arithmetic can overflow.
             return k.binary ? hugePng(k.sample) : withNumbers(k.sample, "1e39");
         }},
        {"HugeNumbers1e308", Place::Bytes,
         [](const Kind& k) -> std::optional<std::string> {
             if (k.binary) return std::nullopt;
             return withNumbers(k.sample, "1e308");
         }},
        {"WrongTypes", Place::Bytes,
         [](const Kind& k) -> std::optional<std::string> {
             if (k.wrongTypes.empty()) return std::nullopt;
             return k.wrongTypes;
         }},
    };
}

// The parameter is a pair of indices, into kinds() and into corruptions(). Each case has a folder
// of its own as content root and collects the log lines written while it runs.
class BadFileTest : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        // The name of a parametrised test holds a "/", which would make a folder within a folder.
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = fs::path(WRENLY_BINARY_DIR) / "tests" / "bad_files_tmp" / name;
        fs::remove_all(root_);
        fs::create_directories(root_);
        kiln::content().setRoot(root_.string());
        kiln::content().setStrict(false);
        setConfigFile("");
        // The callback holds this, so TearDown has to unsubscribe it before the fixture goes away.
        token_ = kiln::journal().subscribe([this](const kiln::Event& e) {
            if (e.kind == "log") logs_.push_back(e.text("text"));
        });
    }
    void TearDown() override {
        kiln::journal().unsubscribe(token_);
        setConfigFile("");
        kiln::content().setRoot("");
        fs::remove_all(root_);
    }

    fs::path root_;
    // Cleared between the two reads, so when it is searched it holds only lines from the corrupted
    // one.
    std::vector<std::string> logs_;
    int token_ = 0;
};

TEST_P(BadFileTest, IsNamedInALogLineOrHasNoEffect) {
    const Kind kind = kinds()[std::get<0>(GetParam())];
    const Corruption corruption = corruptions()[std::get<1>(GetParam())];
    const std::optional<std::string> bytes = corruption.bytes(kind);
    ASSERT_TRUE(bytes) << "the table holds only the forms this kind has";
    // Files that are not there, or broken, are what this test is about.
    test_kit::allowLogFault("missing content file");
    test_kit::allowLogFault("[json.exception.");
    const fs::path file = root_ / kind.file;

    // The temporary stream closes at the end of the statement, so the whole sample is written out
    // before the read.
    std::ofstream(file, std::ios::binary) << kind.sample;
    const std::string good = kind.read(root_);

    // The name has to be free first: neither mkfifo() nor create_directory() can take the place of
    // an existing file.
    fs::remove_all(file);
    if (corruption.place == Place::Directory)
        fs::create_directory(file);
    else if (corruption.place == Place::Pipe)
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    else
        std::ofstream(file, std::ios::binary) << *bytes;
    logs_.clear();
    const std::string seen = kind.read(root_);

    bool named = false;
    for (const std::string& line : logs_)
        named = named || line.find(kind.file) != std::string::npos;
    // A changed result passes if a log line contains the file's name, and silence passes if the
    // result is the same text as before. A crash or a hang needs no check of its own: the case
    // wouldn't get here.
    EXPECT_TRUE(named || seen == good) << "the game read \"" << seen << "\" instead of \"" << good
                                       << "\" and no log line names " << kind.file;
}

// Gives names such as Atlas_Pipe. gtest accepts only letters, digits and underscores here and
// wants each name once, which new rows have to respect.
std::string caseName(const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
    return std::string(kinds()[std::get<0>(info.param)].name) + "_" +
           corruptions()[std::get<1>(info.param)].name;
}

// Each kind under each corruption it has a form for (a picture has no nesting, no text numbers and
// no types; an atlas has no nesting and no types).
std::vector<std::tuple<std::size_t, std::size_t>> formsOfEachKind() {
    std::vector<std::tuple<std::size_t, std::size_t>> out;
    const std::vector<Kind> all = kinds();
    const std::vector<Corruption> ways = corruptions();
    // 9 kinds by 11 corruptions make 99 pairs. The atlas lacks 2 forms and the picture 3, which
    // leaves 94 cases. bytes() is called here only to see whether there is a form.
    for (std::size_t k = 0; k < all.size(); ++k)
        for (std::size_t c = 0; c < ways.size(); ++c)
            if (ways[c].bytes(all[k])) out.emplace_back(k, c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndCorruption, BadFileTest, ::testing::ValuesIn(formsOfEachKind()),
                         caseName);

} // namespace
