#include "kiln/content.hpp"
#include "kiln/log.hpp"
#include "kiln/skeleton.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace kiln {
namespace {

using Json = nlohmann::ordered_json;

// Counts attempts, not successes: it goes up before the file is looked for, so a missing file
// counts too. A load through loadSkeletonFiles() that gets past its atlas adds 2, one for the
// atlas and one for the JSON.
int fileReads = 0;
bool failing = false;
SkeletonDataProvider provider;

// Timelines nest differently per kind (bones -> name -> rotate -> keys, deform -> skin -> slot ->
// attachment -> keys, events -> keys ...); every key is an object with a "time". The latest one over
// the whole animation is its duration, whatever the nesting. A time that is negative or past any
// plausible length is not counted; `refused` says whether one was met.
double latestKeyTime(const Json& node, int depth, bool& refused) {
    // Bounds the recursion, so deeply nested input cannot exhaust the stack. The caller starts at
    // depth 0, so depths 0 to 64 are searched and anything below adds nothing.
    if (depth > 64) return 0.0;
    double latest = 0.0;
    if (node.is_object()) {
        auto t = node.find("time");
        if (t != node.end() && t->is_number()) {
            const double time = t->get<double>();
            if (std::isfinite(time) && time >= 0.0 && time <= Content::kMaxSeconds)
                latest = std::max(latest, time);
            else
                refused = true;
        }
        // The search goes on below an object that has a time of its own, as the deepest key may
        // still be the latest. For {"rotate": [{"time": 0.5}, {"time": 1.2}]} the array yields
        // 1.2, which is passed up unchanged.
        for (const auto& [key, value] : node.items())
            if (value.is_structured()) latest = std::max(latest, latestKeyTime(value, depth + 1, refused));
    } else if (node.is_array()) {
        for (const auto& value : node)
            latest = std::max(latest, latestKeyTime(value, depth + 1, refused));
    }
    return latest;
}

// A coordinate, angle or factor far past any layout is a broken file, not a pose: the fallback.
constexpr double kMaxMagnitude = 1.0e6;

// A missing key, a value that is not a number and a value out of range all give the fallback, so
// callers need no check of their own. The range is tested on the double, before narrowing to float
// could lose or overflow it.
float number(const Json& obj, const char* key, float fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude ? static_cast<float>(v) : fallback;
}

std::string text(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "RRGGBBAA" (or "RRGGBB"); anything else leaves the colour white.
SlotColor parseColor(const std::string& hex) {
    SlotColor c;
    if (hex.size() != 8 && hex.size() != 6) return c;
    // The digits are checked first because std::stoi throws on a pair that does not start with a
    // hex digit and stops quietly at a bad second one. "FF8000" gives r = 255/255 = 1, g = 128/255
    // = about 0.502 and b = 0, with alpha left at its default.
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return c;
    auto channel = [&hex](std::size_t i) { return std::stoi(hex.substr(i, 2), nullptr, 16) / 255.f; };
    c.r = channel(0);
    c.g = channel(2);
    c.b = channel(4);
    if (hex.size() == 8) c.a = channel(6);
    return c;
}

// NaN, infinity, zero and negative scales all become 1. parse() and stub() both call this before
// multiplying, so a positive width or height cannot change sign through the scale.
float saneScale(float scale, const std::string& file) {
    if (std::isfinite(scale) && scale > 0.f) return scale;
    log("skeleton: scale %f for \"%s\" is not usable, using 1", static_cast<double>(scale), file.c_str());
    return 1.f;
}

// Printable text: no control character but the tab, and UTF-8 sequences of the right shape.
bool isTextLine(const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
            ++i;
            continue;
        }
        // The lead byte sets the length of the sequence. Stray continuation bytes (0x80 to 0xbf)
        // and the leads 0xc0 and 0xc1 get 0; bytes above 0xf4 come out as 3 here and are turned
        // away by the next test. For C3 A9 the length is 2, and A9 & C0 = 80 passes the loop
        // below.
        const std::size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        if (length == 0 || c > 0xf4 || i + length > line.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

void throwIfFailing(const std::string& what) {
    if (failing) throw std::runtime_error("skeleton: cannot build \"" + what + "\"");
}

} // namespace

// Returns a copy because the answer may be made up on the spot: a stub without listed animations
// accepts any name but the empty one and gives it kStubDuration. Listed animations come first.
std::optional<SkeletonAnimation> SkeletonData::findAnimation(const std::string& name) const {
    if (const SkeletonAnimation* a = listedAnimation(name)) return *a;
    if (stub_ && !name.empty()) return SkeletonAnimation{name, kStubDuration};
    return std::nullopt;
}

// The pointer refers into animations_, so it lasts only as long as this object and its list stay
// unchanged. With duplicate names the first one wins.
const SkeletonAnimation* SkeletonData::listedAnimation(const std::string& name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

float SkeletonData::animationDuration(const std::string& name) const {
    auto a = findAnimation(name);
    return a ? a->duration : 0.f;
}

const SkeletonSlotData* SkeletonData::findSlot(const std::string& name) const {
    for (const auto& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonBoneData* SkeletonData::findBone(const std::string& name) const {
    for (const auto& b : bones_)
        if (b.name == name) return &b;
    return nullptr;
}

// Returns null only when the text is not a JSON object. Damage below that level costs just the
// part concerned: a section of the wrong kind is skipped, an entry that is not an object is
// dropped, and a bad field takes its default.
std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& jsonText, const std::string& file,
                                                  float scale) {
    scale = saneScale(scale, file);
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    Json root = Json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        log("skeleton: \"%s\" is not skeleton JSON", file.c_str());
        return nullptr;
    }
    // A section of the wrong kind is dropped, and named; a skeleton without bones is no skeleton
    // a device could draw, so it is named too.
    const struct {
        const char* key;
        bool object;
    } sections[] = {{"skeleton", true}, {"bones", false}, {"slots", false}, {"animations", true}};
    for (const auto& section : sections) {
        auto it = root.find(section.key);
        if (it != root.end() && (section.object ? !it->is_object() : !it->is_array()))
            log("skeleton: \"%s\": \"%s\" is not %s; ignored", file.c_str(), section.key,
                section.object ? "an object" : "a list");
    }
    if (auto it = root.find("bones"); it == root.end() || !it->is_array() || it->empty())
        log("skeleton: \"%s\" has no bones", file.c_str());
    auto data = std::make_shared<SkeletonData>();
    data->file_ = file;
    data->scale_ = scale;
    // These bounds stay in place unless the file gives both a positive width and a positive
    // height; one without the other is ignored.
    data->bounds_ = Rect(kDefaultBounds.minX() * scale, kDefaultBounds.minY() * scale,
                         kDefaultBounds.size.width * scale, kDefaultBounds.size.height * scale);

    if (auto it = root.find("skeleton"); it != root.end() && it->is_object()) {
        float w = number(*it, "width", 0.f), h = number(*it, "height", 0.f);
        if (w > 0.f && h > 0.f)
            data->bounds_ =
                Rect(number(*it, "x", 0.f) * scale, number(*it, "y", 0.f) * scale, w * scale, h * scale);
    }
    if (auto it = root.find("bones"); it != root.end() && it->is_array()) {
        for (const auto& b : *it) {
            if (!b.is_object()) continue;
            SkeletonBoneData bone;
            bone.name = text(b, "name");
            bone.parent = text(b, "parent");
            // Positions and lengths take the load scale. Rotation and the bone's own scale factors
            // do not: they carry no length, and scaling them too would apply the factor again at
            // every level of the bone tree.
            bone.x = number(b, "x", 0.f) * scale;
            bone.y = number(b, "y", 0.f) * scale;
            bone.rotation = number(b, "rotation", 0.f);
            bone.scaleX = number(b, "scaleX", 1.f);
            bone.scaleY = number(b, "scaleY", 1.f);
            bone.length = number(b, "length", 0.f) * scale;
            data->bones_.push_back(std::move(bone));
        }
    }
    if (auto it = root.find("slots"); it != root.end() && it->is_array()) {
        for (const auto& s : *it) {
            if (!s.is_object()) continue;
            data->slots_.push_back({text(s, "name"), text(s, "bone"), parseColor(text(s, "color"))});
        }
    }
    if (auto it = root.find("animations"); it != root.end() && it->is_object()) {
        // The JSON type keeps the file's order, so the animations are listed as they were written.
        // An animation without a usable key time is still listed, with a duration of 0.
        for (const auto& [name, timelines] : it->items()) {
            bool refused = false;
            const float duration = static_cast<float>(latestKeyTime(timelines, 0, refused));
            if (refused)
                log("skeleton: \"%s\": animation \"%s\" has key times below 0 or past %g s; they are "
                    "not counted",
                    file.c_str(), name.c_str(), Content::kMaxSeconds);
            data->animations_.push_back({name, duration});
        }
    }
    return data;
}

// Builds data without a skeleton file. `described` may be null; what it holds is copied, so it
// need not outlive the call.
std::shared_ptr<SkeletonData> SkeletonData::stub(const std::string& file, float scale,
                                                 const SkeletonInfo* described) {
    scale = saneScale(scale, file);
    auto data = std::make_shared<SkeletonData>();
    data->file_ = file;
    data->scale_ = scale;
    Rect box = kDefaultBounds;
    if (described) {
        for (const auto& a : described->animations) {
            // Never 0 s: a zero-length animation would pass every track-end test, every frame.
            float d = std::isfinite(a.duration) && a.duration > 0.f ? a.duration : kStubDuration;
            data->animations_.push_back({a.name, d});
        }
        for (const auto& name : described->slots)
            data->slots_.push_back({name, "root", {}});
        // The description gives bare names, so each bone gets no parent, the origin as its
        // position, no rotation, a scale of 1 and a length of 0.
        for (const auto& name : described->bones)
            data->bones_.push_back({name, "", 0.f, 0.f, 0.f, 1.f, 1.f, 0.f});
        if (described->box) box = *described->box;
    }
    // Taken from the animation list alone: a description with animations makes findAnimation()
    // answer for those names only, while one with just slots or bones still accepts any non-empty
    // name.
    data->stub_ = data->animations_.empty();
    if (data->slots_.empty()) data->slots_ = {{"Tool_Box", "root", {}}, {"Tool_Box2", "root", {}}};
    if (data->bones_.empty()) data->bones_ = {{"root", "", 0.f, 0.f, 0.f, 1.f, 1.f, 0.f}};
    data->bounds_ =
        Rect(box.minX() * scale, box.minY() * scale, box.size.width * scale, box.size.height * scale);
    return data;
}

namespace {
// A skeleton the catalogue describes stands in for its files: its atlas ("Hero.atlas" beside
// "Hero.json") is not missing either.
bool describedByCatalogue(const std::string& atlasFile) {
    const std::string suffix = ".atlas";
    // The `<=` also turns away a bare ".atlas", which has no name in front of the suffix. For
    // "Hero.atlas" the last 6 of 10 characters match, leaving "Hero" to look up as "Hero.json".
    if (atlasFile.size() <= suffix.size() ||
        atlasFile.compare(atlasFile.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return content().hasSkeleton(atlasFile.substr(0, atlasFile.size() - suffix.size()) + ".json");
}
} // namespace

// Returns null only for a missing atlas in strict mode that the catalogue does not cover.
// Otherwise a missing atlas gives an object with just its file name set, and `found` is set only
// once text was read. The catalogue is asked before reportMissing(), so a described skeleton
// raises no report.
std::shared_ptr<const SkeletonAtlas> loadSkeletonAtlas(const std::string& atlasFile) {
    throwIfFailing(atlasFile);
    ++fileReads;
    auto atlas = std::make_shared<SkeletonAtlas>();
    atlas->file = atlasFile;
    auto text = content().readFile(atlasFile);
    if (!text && describedByCatalogue(atlasFile)) return atlas;
    if (!text) {
        content().reportMissing(atlasFile);
        if (content().strict()) {
            log("skeleton: atlas \"%s\" is missing", atlasFile.c_str());
            return nullptr;
        }
        return atlas;
    }
    atlas->found = true;
    // Pages start after a blank line (or at the top) with the picture's name; "key: value" lines are
    // properties; any other line names a region of the current page. A line that is not text (a
    // control character, a NUL, bytes that are not UTF-8) names nothing and is skipped, with a line.
    std::istringstream in(*text);
    std::string line;
    bool expectPage = true;
    int number = 0, skipped = 0;
    while (std::getline(in, line)) {
        ++number;
        // Must come before the text test: a carriage return is a control character, so each line
        // of a file with CRLF endings would otherwise be skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!isTextLine(line)) {
            if (++skipped == 1)
                log("skeleton: atlas \"%s\": line %d is not text; skipped", atlasFile.c_str(), number);
            // Leaves expectPage as it was, so a broken line right after a blank one does not use
            // up the page name.
            continue;
        }
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos) {
            expectPage = true;
            continue;
        }
        std::string trimmed = line.substr(first);
        // Given the lines "hero.png", "size: 512,512" and "head", the first becomes a page, the
        // second is dropped here and the third becomes a region. The colon counts wherever it
        // stands in the line.
        if (trimmed.find(':') != std::string::npos) continue;
        if (expectPage) {
            atlas->pages.push_back(trimmed);
            expectPage = false;
        } else {
            atlas->regions.push_back(trimmed);
        }
    }
    if (skipped > 1) log("skeleton: atlas \"%s\": %d lines are not text", atlasFile.c_str(), skipped);
    if (atlas->pages.empty()) log("skeleton: atlas \"%s\" names no page", atlasFile.c_str());
    return atlas;
}

std::shared_ptr<const SkeletonAttachmentLoader>
makeAttachmentLoader(std::shared_ptr<const SkeletonAtlas> atlas) {
    auto loader = std::make_shared<SkeletonAttachmentLoader>();
    loader->atlas = std::move(atlas);
    return loader;
}

// Tries the file, then the catalogue's description, then a plain stub. A file that exists but does
// not parse takes the same fallback as a missing one, except in strict mode, where it gives null.
std::shared_ptr<SkeletonData> readSkeletonData(const std::string& jsonFile,
                                               std::shared_ptr<const SkeletonAttachmentLoader> loader,
                                               float scale) {
    throwIfFailing(jsonFile);
    ++fileReads;
    std::shared_ptr<SkeletonData> data;
    if (auto text = content().readFile(jsonFile)) {
        data = SkeletonData::parse(*text, jsonFile, scale);
        if (!data && content().strict()) return nullptr; // parse() has logged why
    } else if (!content().hasSkeleton(jsonFile)) {
        content().reportMissing(jsonFile);
        if (content().strict()) {
            log("skeleton: \"%s\" is missing", jsonFile.c_str());
            return nullptr;
        }
    }
    if (!data) {
        std::optional<SkeletonInfo> described = content().skeletonInfo(jsonFile);
        data = SkeletonData::stub(jsonFile, scale, described ? &*described : nullptr);
    }
    // Set on parsed and stub data alike. The loader holds the atlas by shared pointer, which keeps
    // the atlas alive as long as the loader.
    data->loader_ = std::move(loader);
    return data;
}

int skeletonFileReads() {
    return fileReads;
}
void resetSkeletonFileReads() {
    fileReads = 0;
}

void setSkeletonFailure(bool on) {
    failing = on;
}
bool skeletonFailure() {
    return failing;
}

void setSkeletonDataProvider(SkeletonDataProvider p) {
    provider = std::move(p);
}

std::shared_ptr<const SkeletonData> loadSkeletonFiles(const std::string& jsonFile,
                                                      const std::string& atlasFile, float scale) {
    // The atlas comes first, so when it gives null the JSON is neither read nor counted nor
    // reported.
    auto atlas = loadSkeletonAtlas(atlasFile);
    if (!atlas) return nullptr;
    return readSkeletonData(jsonFile, makeAttachmentLoader(std::move(atlas)), scale);
}

std::shared_ptr<const SkeletonData> provideSkeletonData(const std::string& jsonFile,
                                                        const std::string& atlasFile, float scale) {
    // Checked here as well as in the loaders because an installed provider may never reach them.
    // Its result is returned as it is, null included.
    throwIfFailing(jsonFile);
    if (provider) return provider(jsonFile, atlasFile, scale);
    return loadSkeletonFiles(jsonFile, atlasFile, scale);
}

} // namespace kiln
