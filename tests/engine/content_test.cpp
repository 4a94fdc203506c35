#include "kiln/content.hpp"
#include "kiln/journal.hpp"
#include "kit/png.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace kiln;

namespace {

// Uses EXPECT because a fatal ASSERT returns without a value and so can't stand in a function that
// returns a string.
std::string tinyPng(std::uint32_t w, std::uint32_t h) {
    std::string png = test_kit::encodePng(w, h);
    EXPECT_FALSE(png.empty());
    return png;
}

// Each case has a Content object of its own, so roots, strict mode and remembered names don't
// carry over. The journal is the only engine object the cases share.
class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(WRENLY_BINARY_DIR) / "tests" / "content_tmp" / info->name();
        // Folders stay on disk after a run. Without this wipe, a file left by an earlier run could
        // answer a lookup that the case expects to fail.
        fs::remove_all(root_);
        fs::create_directories(root_);
        token_ = journal().subscribe([this](const Event& e) {
            if (e.kind == "missing") missing_.push_back(e.text("file"));
            if (e.kind == "log") logs_.push_back(e.text("text"));
        });
    }
    // The listener holds a pointer to this fixture, and the journal outlives it. Left subscribed,
    // it would write into a destroyed object at the next event.
    void TearDown() override { journal().unsubscribe(token_); }

    // Makes the folders in between, so a name such as sub/Wide.png needs no preparation. Binary
    // mode keeps the bytes exactly as given, which the PNG data depends on. The stream closes at
    // the end of its statement, so the file is complete on return.
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    // Looks for a part of a line, so the cases depend on the telling words of a message and not on
    // its full text.
    bool logged(const std::string& part) const {
        for (const auto& l : logs_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path root_;
    Content c_;
    std::vector<std::string> missing_, logs_;
    int token_ = 0;
};

TEST_F(ContentTest, RealPngWinsOverCatalogueAndDefault) {
    put("Dot.png", tinyPng(3, 5));
    put("sub/Wide.png", tinyPng(300, 1));
    // The catalogue claims 100 by 100 for a picture that is really 3 by 5. The file must win, so a
    // stale entry can't hide the true size.
    put("catalogue.json", R"({"pictures": {"Dot.png": [100, 100]}})");
    c_.setRoot(root_.string());
    EXPECT_EQ(c_.pictureSize("Dot.png"), Size(3, 5));
    EXPECT_EQ(c_.pictureSize("sub/Wide.png"), Size(300, 1));
    EXPECT_EQ(c_.pictureSize((root_ / "Dot.png").string()), Size(3, 5)); // absolute path
    EXPECT_TRUE(missing_.empty());
}

TEST_F(ContentTest, CatalogueThenDefaultWithMissingRecordedOncePerName) {
    put("catalogue.json", R"({"pictures": {"Screw.png": [24, 20]}})");
    c_.setRoot(root_.string());
    EXPECT_EQ(c_.pictureSize("Screw.png"), Size(24, 20));
    // A catalogue entry is enough for a picture to count as present: no Screw.png exists on disk.
    EXPECT_TRUE(c_.hasPicture("Screw.png"));
    EXPECT_FALSE(c_.hasPicture("Nope.png"));
    EXPECT_EQ(c_.pictureSize("Nope.png"), Size(64, 64));
    EXPECT_EQ(c_.pictureSize("Nope.png"), Size(64, 64));
    // Nope.png was asked for three times, once by hasPicture and twice by pictureSize, yet it is
    // reported once. Screw.png is not in the list, because the catalogue knows it.
    EXPECT_EQ(missing_, std::vector<std::string>{"Nope.png"});
    EXPECT_EQ(c_.missing(), std::vector<std::string>{"Nope.png"});
    // Clears the memory of reported names, so the next lookup of the same name posts a second
    // event.
    c_.forgetMissing();
    c_.pictureSize("Nope.png");
    EXPECT_EQ(missing_.size(), 2u);
}

TEST_F(ContentTest, StrictModeFailsOnlyWhatIsTrulyMissing) {
    put("Dot.png", tinyPng(2, 2));
    put("catalogue.json", R"({"pictures": {"Screw.png": [24, 20]}, "sounds": {"Click.mp3": 0.25}})");
    c_.setRoot(root_.string());
    c_.setStrict(true);
    EXPECT_EQ(c_.pictureSize("Dot.png"), Size(2, 2));
    EXPECT_EQ(c_.pictureSize("Screw.png"), Size(24, 20));
    // Strict mode gives no size where the normal mode gives 64 by 64, so a caller has to check the
    // result before using it. The name is still reported as missing.
    EXPECT_EQ(c_.pictureSize("Nope.png"), std::nullopt);
    EXPECT_EQ(missing_, std::vector<std::string>{"Nope.png"});
    EXPECT_TRUE(c_.hasSound("Click.mp3"));
    EXPECT_FALSE(c_.hasSound("Nope.mp3"));
    EXPECT_FALSE(c_.hasSkeleton("Nope.json"));
}

TEST_F(ContentTest, BrokenPngFallsBackAndIsLoggedOnce) {
    put("Fake.png", "not a png at all");
    // A PNG starts with an 8-byte signature, then 4 bytes of chunk length, 4 of chunk type and 4
    // of width. Twenty bytes therefore end just before the height, so the start looks right but no
    // size can be read.
    put("Cut.png", tinyPng(8, 8).substr(0, 20)); // header cut short
    put("catalogue.json", R"({"pictures": {"Fake.png": [40, 30]}})");
    c_.setRoot(root_.string());
    EXPECT_EQ(c_.pictureSize("Fake.png"), Size(40, 30));
    EXPECT_EQ(c_.pictureSize("Fake.png"), Size(40, 30));
    EXPECT_EQ(c_.pictureSize("Cut.png"), Size(64, 64));
    // Fake.png is unreadable but has a catalogue entry to fall back on, so it is not missing.
    // Cut.png has none, so it gets the default and is reported.
    EXPECT_EQ(missing_, std::vector<std::string>{"Cut.png"});
    int lines = 0;
    for (const auto& l : logs_)
        lines += l.find("\"Fake.png\" is not a readable PNG") != std::string::npos;
    // Two lookups of Fake.png, one line: a picture drawn again and again must not flood the log.
    EXPECT_EQ(lines, 1);
}

// A PNG whose header fails its checksum is as broken as any other: the catalogue's size is used
// and the file is named once.
TEST_F(ContentTest, APngWithAWrongHeaderChecksumIsNotTaken) {
    const std::string good = tinyPng(8, 6);
    ASSERT_GE(good.size(), 33u);
    auto changed = [&](std::size_t at, char to) {
        std::string png = good;
        png[at] = to;
        return png;
    };
    struct Row {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"the checksum's last byte", changed(32, static_cast<char>(good[32] ^ 0x01))},
        {"the checksum's first byte", changed(29, static_cast<char>(good[29] ^ 0x80))},
        {"the width, checksum kept", changed(19, 9)},   // the header says 9 x 6; its checksum says 8 x 6
        {"the height, checksum kept", changed(23, 60)}, // 8 x 60
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        logs_.clear();
        put("Odd.png", row.bytes);
        put("catalogue.json", R"({"pictures": {"Odd.png": [40, 30]}})");
        c_.setRoot(root_.string());
        EXPECT_EQ(c_.pictureSize("Odd.png"), Size(40, 30));
        EXPECT_EQ(c_.pictureSize("Odd.png"), Size(40, 30));
        EXPECT_TRUE(logged("\"Odd.png\" is not a readable PNG"));
    }
    put("Odd.png", good); // the file as it was made reads as ever
    c_.setRoot(root_.string());
    EXPECT_EQ(c_.pictureSize("Odd.png"), Size(8, 6));
}

TEST_F(ContentTest, CatalogueFilesMergeInNameOrderAndBadOnesAreSkipped) {
    put("catalogue.json", R"({"pictures": {"A.png": [10, 10], "B.png": [1, 1]}})");
    put("catalogue-fan.json", R"({
        // comments are allowed
        "_about": "the fan level",
        "pictures": {"A.png": [20, 20], "Bad.png": [5], "Neg.png": [-1, 4]},
        "mystery": {}
    })");
    put("catalogue-zz.json", R"({"pictures": {"B.png": [2, 2]})"); // missing brace
    put("catalogue-array.json", R"([1, 2])");
    put("other.json", R"({"pictures": {"B.png": [3, 3]}})");
    c_.setRoot(root_.string());
    // catalogue.json comes first although "-" sorts before "." in plain byte order. The order
    // matters because a later file replaces entries of an earlier one. The broken file, the array
    // and other.json are not listed as catalogues.
    EXPECT_EQ(c_.catalogueFiles(), (std::vector<std::string>{"catalogue.json", "catalogue-fan.json"}));
    EXPECT_EQ(c_.pictureSize("A.png"), Size(20, 20));
    // Still the 1 by 1 of catalogue.json: the 2 by 2 stands in the broken file, none of which is
    // used, and the 3 by 3 in a file whose name is not a catalogue's.
    EXPECT_EQ(c_.pictureSize("B.png"), Size(1, 1));
    // A size needs two numbers and neither may be negative. Each bad entry is dropped alone, and
    // A.png from the same file still counts.
    EXPECT_EQ(c_.pictureSize("Bad.png"), Size(64, 64));
    EXPECT_EQ(c_.pictureSize("Neg.png"), Size(64, 64));
    EXPECT_TRUE(logged("catalogue-zz.json is broken"));
    EXPECT_TRUE(logged("catalogue-array.json is not a JSON object"));
    EXPECT_TRUE(logged("picture \"Bad.png\""));
    EXPECT_TRUE(logged("picture \"A.png\" replaces the entry from catalogue.json"));
    EXPECT_TRUE(logged("unknown section \"mystery\""));
}

TEST_F(ContentTest, SoundLengths) {
    put("catalogue.json", R"({"sounds": {"Click.mp3": 0.25, "Odd.mp3": "long"}})");
    put("Real.mp3", "ID3");
    c_.setRoot(root_.string());
    EXPECT_DOUBLE_EQ(c_.soundLength("Click.mp3"), 0.25);
    // A sound file on disk proves that the sound exists but not how long it is. Only the catalogue
    // gives a length, so this one gets the default.
    EXPECT_DOUBLE_EQ(c_.soundLength("Real.mp3"), Content::kDefaultSoundLength);
    // The text "long" is not a number, so the entry is refused. With no file of that name either,
    // the sound counts as missing.
    EXPECT_DOUBLE_EQ(c_.soundLength("Odd.mp3"), Content::kDefaultSoundLength);
    EXPECT_DOUBLE_EQ(c_.soundLength(""), Content::kDefaultSoundLength);
    EXPECT_DOUBLE_EQ(c_.soundLength("\t"), Content::kDefaultSoundLength);
    EXPECT_TRUE(c_.hasSound("Real.mp3"));
    EXPECT_FALSE(c_.hasSound("\t"));
    // A real file is not missing; unnamed sounds are not content at all.
    EXPECT_EQ(missing_, std::vector<std::string>{"Odd.mp3"});
}

TEST_F(ContentTest, SkeletonAndParticleEntries) {
    // One entry of each kind with all the parts the lookups below read. The names are out of
    // alphabetical order on purpose of the checks, since sorting would put Broken before Walk.
    put("catalogue.json", R"({
      "skeletons": {"Wrenly.json": {
        "animations": {"Walk": 1.2, "Idle": 2, "Broken": 0},
        "slots": ["Tool_Box", "Tool_Box2"], "bones": ["root"], "box": [-100, 0, 200, 400]}},
      "particles": {"Sparkle.plist": {"duration": 0.5, "maxParticles": 30, "blend": true, "tex": "dot.png"}}
    })");
    c_.setRoot(root_.string());
    // File order kept; a zero length would make every wait-for-the-end loop spin, so it becomes 1 s.
    EXPECT_EQ(c_.skeletonAnimations("Wrenly.json"),
              (std::vector<AnimationInfo>{{"Walk", 1.2f}, {"Idle", 2.f}, {"Broken", 1.f}}));
    std::optional<SkeletonInfo> info = c_.skeletonInfo("Wrenly.json");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->slots, (std::vector<std::string>{"Tool_Box", "Tool_Box2"}));
    EXPECT_EQ(info->bones, std::vector<std::string>{"root"});
    // The four numbers are x, y, width and height, so the box runs from -100 to 100 across and
    // from 0 to 400 upward in y.
    EXPECT_EQ(info->box, Rect(-100, 0, 200, 400));
    EXPECT_TRUE(c_.hasSkeleton("Wrenly.json"));
    // An unknown skeleton gives an empty list here, while unknown particle settings below give no
    // value at all.
    EXPECT_TRUE(c_.skeletonAnimations("Alex.json").empty());

    std::optional<PlistValue> p = c_.particleSettings("Sparkle.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->keys(), (std::vector<std::string>{"duration", "maxParticles", "blend", "tex"}));
    // The number's kind survives the trip from JSON: 30 stays an integer while 0.5 is read as a
    // double.
    EXPECT_TRUE((*p)["maxParticles"].isInteger());
    EXPECT_EQ((*p)["maxParticles"].asInt(), 30);
    EXPECT_DOUBLE_EQ((*p)["duration"].asDouble(), 0.5);
    EXPECT_FALSE(c_.particleSettings("Smoke.plist"));
}

TEST_F(ContentTest, FileUtilitiesSeeFilesCreatedAtRunTime) {
    c_.setRoot(root_.string());
    EXPECT_FALSE(c_.fileExists("more/apps.png"));
    EXPECT_EQ(c_.fullPath("more/apps.png"), "");
    EXPECT_FALSE(c_.readFile("more/apps.png"));
    // The explicit length keeps the zero byte and what follows it. Together with the newline and a
    // byte that is not valid UTF-8, it shows that reading and writing leave the content alone.
    const std::string bytes("a\0b\n\xff", 5);
    // The folder "more" does not exist yet, so writeFile has to make it. The lookups before it
    // failed for this same name, and those answers must not be remembered.
    ASSERT_TRUE(c_.writeFile("more/apps.png", bytes));
    EXPECT_TRUE(c_.fileExists("more/apps.png"));
    EXPECT_EQ(c_.fullPath("more/apps.png"), (root_ / "more/apps.png").string());
    EXPECT_EQ(c_.readFile("more/apps.png"), bytes);
    EXPECT_EQ(c_.readBytes("more/apps.png")->size(), 5u);
    EXPECT_TRUE(c_.fileExists((root_ / "more/apps.png").string()));
    EXPECT_FALSE(c_.fileExists("more")); // a folder is not a file
    EXPECT_FALSE(c_.fileExists(""));
}

TEST_F(ContentTest, RootThatIsNotAFolderGivesAnEmptyCatalogue) {
    // Only root_ itself was created, so this path leads nowhere. That gives a log line and an
    // empty catalogue, and lookups still work with their defaults.
    c_.setRoot((root_ / "nowhere").string());
    EXPECT_TRUE(logged("is not a folder"));
    EXPECT_TRUE(c_.catalogueFiles().empty());
    EXPECT_EQ(c_.pictureSize("A.png"), Size(64, 64));
}

// Reads the catalogue in the source tree instead of a made-up folder, so a mistake in the real
// content fails the tests. It needs no fixture because it writes nothing to disk.
TEST(RepositoryContent, SharedCatalogueIsValid) {
    std::vector<std::string> logs;
    int token = journal().subscribe([&](const Event& e) {
        if (e.kind == "log") logs.push_back(e.text("text"));
    });
    Content c;
    c.setRoot(std::string(WRENLY_SOURCE_DIR) + "/content");
    // Loading is over once setRoot returns, so the lines about the catalogue are already
    // collected. The listener must go before logs does.
    journal().unsubscribe(token);
    ASSERT_FALSE(c.catalogueFiles().empty());
    EXPECT_EQ(c.catalogueFiles().front(), "catalogue.json");
    // Loading a valid catalogue writes no log line. Each line that does appear becomes a failure
    // with its own text, so one run shows all the problems.
    for (const auto& l : logs)
        ADD_FAILURE() << l;
}

} // namespace

// Numbers no float holds (1e39, 1e308) or no layout means are refused one entry at a time, with a
// line naming the entry; the lookups then give the defaults, never infinity. Plausible neighbours
// in the same file still load.
TEST_F(ContentTest, ImplausibleNumbersAreRefusedEntryByEntry) {
    // The values sit on both sides of the limits: 16384 is accepted as a picture side and 16385 is
    // not, 3600 s is accepted as a sound length and 3601 is not. 1e308 does fit a double, so it
    // has to be refused by range and not by a failed parse.
    put("catalogue.json", R"({
      "pictures": {"Float.png": [1e39, 10], "Double.png": [10, 1e308], "Wide.png": [16385, 1],
                   "Big.png": [2048, 16384]},
      "sounds": {"Endless.mp3": 1e308, "Hour.mp3": 3600, "Long.mp3": 3601},
      "skeletons": {"Hero.json": {"animations": {"Endless": 1e308, "Walk": 1.5}, "box": [0, 0, 1e39, 10]}}
    })");
    c_.setRoot(root_.string());
    struct Picture {
        const char* name;
        Size size;
    };
    for (const Picture& p : {Picture{"Float.png", {64, 64}}, Picture{"Double.png", {64, 64}},
                             Picture{"Wide.png", {64, 64}}, Picture{"Big.png", {2048, 16384}}}) {
        EXPECT_EQ(c_.pictureSize(p.name), p.size) << p.name;
        // A width of 64 marks the pictures that fell back to the default, and only those need a
        // log line. Big.png is 2048 wide and skips the check.
        if (p.size.width == 64) {
            EXPECT_TRUE(logged(std::string("picture \"") + p.name + "\"")) << p.name;
        }
    }
    EXPECT_EQ(c_.soundLength("Endless.mp3"), Content::kDefaultSoundLength);
    EXPECT_EQ(c_.soundLength("Long.mp3"), Content::kDefaultSoundLength);
    EXPECT_EQ(c_.soundLength("Hour.mp3"), 3600.0);
    EXPECT_TRUE(logged("sound \"Endless.mp3\""));
    // An endless animation is dropped from the list, unlike one of zero length, which is kept as 1
    // s. Walk beside it still loads.
    EXPECT_EQ(c_.skeletonAnimations("Hero.json"), (std::vector<AnimationInfo>{{"Walk", 1.5f}}));
    EXPECT_TRUE(logged("animation \"Endless\""));
    // A refused box leaves the skeleton itself in place with no box, so callers must check for one
    // before they use it.
    EXPECT_FALSE(c_.skeletonInfo("Hero.json")->box);
    EXPECT_TRUE(logged("\"box\" needs"));
}

// A catalogue's name on something that is not a regular file is named in the log, as a broken one is.
TEST_F(ContentTest, ACatalogueThatIsNotARegularFileIsNamed) {
    put("catalogue.json", R"({"pictures": {"A.png": [10, 10]}})");
    fs::create_directories(root_ / "catalogue-folder.json");
    // Opening a pipe for reading normally waits until somebody writes to it. The kind of file has
    // to be checked before it is opened, or loading the catalogue would hang here.
    ASSERT_EQ(::mkfifo((root_ / "catalogue-pipe.json").c_str(), 0644), 0);
    // The link points at itself, so following it can only end in an error. That must become a log
    // line and not stop the other catalogues from loading.
    fs::create_symlink("catalogue-loop.json", root_ / "catalogue-loop.json");
    c_.setRoot(root_.string());
    EXPECT_EQ(c_.catalogueFiles(), std::vector<std::string>{"catalogue.json"});
    EXPECT_EQ(c_.pictureSize("A.png"), Size(10, 10));
    for (const char* file : {"catalogue-folder.json", "catalogue-pipe.json", "catalogue-loop.json"})
        EXPECT_TRUE(logged(std::string(file) + " is not a regular file")) << file;
}

// Every lookup looks again at what lies under the name: a link counts as what it leads to, and
// anything but a regular file is missing and named once, however often it is asked for. A file
// made or removed behind the content module's back is seen at the next lookup.
TEST_F(ContentTest, EachLookupSeesWhatLiesUnderTheNameNow) {
    put("Dot.png", tinyPng(3, 5));
    fs::create_directories(root_ / "Folder");
    // A relative link target is resolved from the folder the link is in, so this leads to the
    // Dot.png beside it. The link therefore has that picture's size of 3 by 5.
    fs::create_symlink("Dot.png", root_ / "Link.png");
    fs::create_symlink("Nowhere.png", root_ / "Dangling.png");
    fs::create_symlink("Folder", root_ / "LinkToFolder.png");
    fs::create_directories(root_ / "Folder.png");
    ASSERT_EQ(::mkfifo((root_ / "Pipe.png").c_str(), 0644), 0);
    c_.setRoot(root_.string());
    struct Case {
        const char* name;
        bool found;
        // Absent.png has 0 because nothing at all lies under that name. A dangling link has 1,
        // since the link itself is there.
        int lines; // "is not a regular file" lines after three lookups
    };
    for (const Case& k :
         {Case{"Link.png", true, 0}, Case{"Dangling.png", false, 1}, Case{"LinkToFolder.png", false, 1},
          Case{"Folder.png", false, 1}, Case{"Pipe.png", false, 1}, Case{"Absent.png", false, 0}}) {
        // The same name goes through three different lookups before the lines are counted, so a
        // count of 1 shows that they share one memory of what was already logged.
        EXPECT_EQ(c_.fileExists(k.name), k.found) << k.name;
        EXPECT_EQ(c_.readFile(k.name).has_value(), k.found) << k.name;
        EXPECT_EQ(c_.pictureSize(k.name), k.found ? Size(3, 5) : Size(64, 64)) << k.name;
        int lines = 0;
        // The log grows from case to case, so the name is searched for with its quotes. Without
        // them, Folder.png would also match the line about LinkToFolder.png.
        for (const auto& l : logs_)
            lines += l.find(std::string("\"") + k.name + "\" is not a regular file") != std::string::npos;
        EXPECT_EQ(lines, k.lines) << k.name;
    }

    EXPECT_FALSE(c_.fileExists("Later.plist"));
    // Written by the test's own stream and not through writeFile, so the content object gets no
    // hint that the file has appeared.
    put("Later.plist", "<plist/>");
    EXPECT_TRUE(c_.fileExists("Later.plist"));
    EXPECT_EQ(c_.readFile("Later.plist"), "<plist/>");
    fs::remove(root_ / "Later.plist");
    EXPECT_FALSE(c_.fileExists("Later.plist"));
    // Being absent, appearing and being removed are all ordinary and leave no line. Only the
    // folder made next under the same name earns one.
    EXPECT_FALSE(logged("\"Later.plist\""));
    fs::create_directories(root_ / "Later.plist");
    EXPECT_FALSE(c_.fileExists("Later.plist"));
    EXPECT_TRUE(logged("\"Later.plist\" is not a regular file"));
}

// Names are found as under the root's path: in folders made after the root was set, across "..",
// and absolute names as given; a root that only comes to be after it was set is looked in too.
TEST_F(ContentTest, NamesAreFoundAsUnderTheRootsPathWhereverTheyLead) {
    c_.setRoot(root_.string());
    EXPECT_FALSE(c_.fileExists("Sub/Dot.png"));
    put("Sub/Dot.png", tinyPng(3, 5));
    put("Sub/Deeper/Other.png", tinyPng(7, 2));
    EXPECT_EQ(c_.pictureSize("Sub/Dot.png"), Size(3, 5));
    EXPECT_EQ(c_.pictureSize("Sub/Deeper/../Dot.png"), Size(3, 5));
    // The name climbs out of the root and comes back in through the folder's own name. It must
    // lead where the file system leads, so a check for ".." that refused it would fail here.
    EXPECT_EQ(c_.pictureSize("../" + root_.filename().string() + "/Sub/Deeper/Other.png"), Size(7, 2));
    EXPECT_EQ(c_.fullPath("Sub/Dot.png"), root_.string() + "/Sub/Dot.png");
    EXPECT_TRUE(c_.fileExists((root_ / "Sub/Dot.png").string())); // absolute: as given
    // The leading slash makes this an absolute name, so it is looked for from the top of the file
    // system and not under the root.
    EXPECT_FALSE(c_.fileExists("/Sub/Dot.png"));

    // SetUp made root_ but not this folder. The file put there afterwards must be found without a
    // second call of setRoot.
    const fs::path later = root_ / "Later";
    c_.setRoot(later.string());
    EXPECT_FALSE(c_.fileExists("A.plist"));
    put("Later/A.plist", "<plist/>");
    EXPECT_TRUE(c_.fileExists("A.plist"));
    EXPECT_EQ(c_.readFile("A.plist"), "<plist/>");
}

// A key given twice in one object is one entry: its first place, its last value (an object given
// twice is replaced whole). So no "replaces" line, and a bad value that a good one follows is not
// named.
// A hand edit that gives a section (or an entry) a second time keeps the entries of both, the
// later entry of a name replacing the earlier, and a line names the file and the key; the same
// for text in a form that only a full JSON reader takes (here behind a byte-order mark).
TEST_F(ContentTest, AKeyGivenTwiceInOneObjectKeepsBothAndIsNamed) {
    const std::string text = R"({
      "pictures": {"B.png": "bad", "A.png": [10, 10], "B.png": [1, 2], "A.png": [20, 30]},
      "particles": {"p.plist": {"duration": 1, "maxParticles": 5, "duration": 2}},
      "sounds": {"a.mp3": 1.5},
      "sounds": {"b.mp3": 2}
    })";
    put("catalogue-fridge-panel.json", text);
    c_.setRoot(root_.string());
    EXPECT_EQ(c_.pictureSize("A.png"), Size(20, 30));
    EXPECT_EQ(c_.pictureSize("B.png"), Size(1, 2));
    std::optional<PlistValue> p = c_.particleSettings("p.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->keys(), (std::vector<std::string>{"duration", "maxParticles"}));
    EXPECT_EQ((*p)["duration"].asInt(), 2);
    EXPECT_EQ(c_.soundLength("b.mp3"), 2.0);
    EXPECT_EQ(c_.soundLength("a.mp3"), 1.5);
    for (const char* key : {"sounds", "B.png", "duration"})
        EXPECT_TRUE(logged(std::string("content: catalogue-fridge-panel.json: \"") + key +
                           "\" is given twice in one object; the entries of both are kept"))
            << key;

    logs_.clear();
    put("catalogue-fridge-panel.json", "\xEF\xBB\xBF" + text);
    c_.setRoot(root_.string());
    EXPECT_EQ(c_.soundLength("a.mp3"), 1.5);
    EXPECT_EQ(c_.pictureSize("A.png"), Size(20, 30));
    EXPECT_TRUE(
        logged("content: catalogue-fridge-panel.json: \"sounds\" is given twice in one object; the entries "
               "of both are kept"));
}

// Plain catalogue text and the same text in a form only a full JSON reader takes (here behind a
// byte-order mark) give the same entries and the same lines: every kind of number (whole, negative,
// past 63 bits, with an exponent), comments, and values of the wrong kind.
TEST_F(ContentTest, PlainCatalogueTextReadsAsAnyOther) {
    // The entries mix accepted values with ones just outside: 3600.0000001 is barely over the
    // sound limit, 18446744073709551615 is past the signed 64-bit range, and -9223372036854775808
    // is exactly its lowest value. The lists contain wrong kinds next to good ones.
    const std::string text = R"({
      // a comment, and /* another */
      "pictures": {"A.png": [1e2, 2.5E-1], "B.png": [0, -0], "C.png": [16384, 1e39], "D.png": [3]},
      "sounds": {"a.mp3": 1, "b.mp3": -0.0, "c.mp3": 3600.0000001, "d.mp3": true},
      "skeletons": {"H.json": {"animations": {"Idle": 1.5, "Zero": 0, "Neg": -2}, "slots": ["s", 2, null],
                               "bones": ["root"], "box": [-10, 0, 20, 40], "odd": 1}},
      "particles": {"p.plist": {"duration": 0.5, "maxParticles": 30, "huge": 18446744073709551615,
                                "low": -9223372036854775808, "on": true, "tex": "dot.png", "none": null}},
      "_note": [1, 2], "extra": {}
    })";
    // What one reading of the catalogue produced: the log lines, and the looked-up values turned
    // into text so that two readings compare with a plain ==.
    struct Read {
        std::vector<std::string> lines;
        std::vector<std::string> seen;
    };
    // Loads the bytes from a folder of their own with a new Content object, so the second reading
    // can't profit from anything the first one remembered. The fixture's listener hears this
    // object too, as its lines go to the same journal, and clearing logs_ first keeps the readings
    // apart.
    auto read = [&](const std::string& folder, const std::string& bytes) {
        put(folder + "/catalogue.json", bytes);
        logs_.clear();
        Content c;
        c.setRoot((root_ / folder).string());
        Read r;
        // Every name is asked for both as a picture and as a sound. The wrong kind of question
        // gets the defaults, so an entry that slipped into the wrong section would show.
        for (const char* name : {"A.png", "B.png", "C.png", "D.png", "a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
            // Dereferenced below without a check: the object is not in strict mode, so an unknown
            // picture still has the default size.
            const std::optional<Size> size = c.pictureSize(name);
            r.seen.push_back(std::to_string(size->width) + "x" + std::to_string(size->height) + " " +
                             std::to_string(c.soundLength(name)));
        }
        const std::optional<SkeletonInfo> hero = c.skeletonInfo("H.json");
        EXPECT_TRUE(hero);
        // The lambda returns a value, so the check above can't be a fatal ASSERT and a missing
        // skeleton has to be survived here. The conditional makes a vector by value, which the
        // loop keeps alive while it runs.
        for (const AnimationInfo& a : hero ? hero->animations : std::vector<AnimationInfo>{})
            r.seen.push_back(a.name + "=" + std::to_string(a.duration));
        if (hero) r.seen.insert(r.seen.end(), hero->slots.begin(), hero->slots.end());
        const std::optional<PlistValue> p = c.particleSettings("p.plist");
        EXPECT_TRUE(p);
        // Records the kind of each value beside its text, so a number read as an integer one way
        // and as a double the other way counts as a difference even if both print alike.
        for (std::size_t i = 0; p && i < p->size(); ++i)
            r.seen.push_back(p->keys()[i] + "=" + std::to_string(static_cast<int>(p->items()[i].kind())) +
                             ":" + p->items()[i].text());
        // Copied after the lookups, so it has the lines they caused as well as those from loading.
        r.lines = logs_;
        return r;
    };
    const Read plain = read("plain", text);
    // The three bytes are the UTF-8 byte-order mark, and the text after them is unchanged. Any
    // difference between the two readings therefore comes from how the text was read.
    const Read marked = read("marked", "\xEF\xBB\xBF" + text);
    EXPECT_EQ(plain.seen, marked.seen);
    // The readings come from folders with different names, so this also holds the log lines to
    // naming the catalogue without its folder.
    EXPECT_EQ(plain.lines, marked.lines);
    // Two empty lists would be equal as well, so the comparison above means something only if
    // there were lines to compare.
    EXPECT_FALSE(plain.lines.empty()); // the wrong kinds were named
}
