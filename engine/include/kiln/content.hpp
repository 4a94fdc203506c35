// Content lookup. The game loads every picture, skeleton, particle file, sound and property list
// by name; the real files are not supplied, so a name resolves in this order: a real file under
// the content root, else an entry of the catalogue in the content root, else a default (a 64 x 64
// picture, a silent sound of default length, a stub skeleton with 1 s animations), with one
// `missing` event per name. In strict mode a missing file fails as it would on a device.
//
// The catalogue is every "catalogue*.json" file in the content root, merged in name order
// ("catalogue.json" first, then "catalogue-fan.json", ...); a later file's entry replaces an
// earlier one. The format is described in content/README.md.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/plist.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kiln {

struct AnimationInfo {
    std::string name;
    float duration = 1.f;
    bool operator==(const AnimationInfo&) const = default;
};

// What the catalogue says of a skeleton file: used when the real JSON is not there.
struct SkeletonInfo {
    std::vector<AnimationInfo> animations; // in the catalogue's order
    std::vector<std::string> slots;
    std::vector<std::string> bones;
    std::optional<Rect> box; // bounding box before scaling, feet at the origin
    bool operator==(const SkeletonInfo&) const = default;
};

class Content {
  public:
    Content() = default;
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    void setRoot(std::string root); // also (re)loads the catalogue found there
    // Whether a file of the content root is read as a catalogue: "catalogue.json" or another
    // "catalogue*.json" ("catalogue-fan.json").
    static bool isCatalogueName(std::string_view file);
    const std::string& root() const { return root_; }
    void setStrict(bool strict) { strict_ = strict; }
    bool strict() const { return strict_; }

    // Relative names are looked up under the root; absolute paths are taken as given. Nothing is
    // cached, so a file created while the game runs is seen on the next check.
    bool fileExists(const std::string& name) const;
    std::string fullPath(const std::string& name) const; // "" when the file is missing
    std::optional<std::string> readFile(const std::string& name) const;
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& name) const;
    // Creates (or replaces) a file under the root, making folders as needed: the harness's way of
    // making a file appear at run time. False (and a log line) when it cannot be written.
    bool writeFile(const std::string& name, std::string_view bytes);

    // nullopt only when the picture is missing and strict mode is on.
    std::optional<Size> pictureSize(const std::string& name);
    // A real file or a catalogue entry; asks nothing of the missing-content record.
    bool hasPicture(const std::string& name) const;
    // Length in seconds; a missing or unnamed sound plays silently for the default length.
    double soundLength(const std::string& name);
    bool hasSound(const std::string& name) const;
    // Animation names and durations a catalogue gives for a skeleton file (empty when none).
    std::vector<AnimationInfo> skeletonAnimations(const std::string& jsonFile) const;
    // The catalogue's whole entry for a skeleton file.
    std::optional<SkeletonInfo> skeletonInfo(const std::string& jsonFile) const;
    // A real skeleton file or a catalogue entry.
    bool hasSkeleton(const std::string& jsonFile) const;
    // The catalogue's settings for a particle file, keyed as in a particle property list
    // ("duration", "maxParticles", "particleLifespan", ...); nullopt when it has none.
    std::optional<PlistValue> particleSettings(const std::string& plistFile) const;

    // A new number at every setRoot: what was read from the catalogue's entries is stale once this
    // changes.
    std::uint64_t catalogueVersion() const { return catalogueVersion_; }

    // Posts one `missing` event the first time a name is reported.
    void reportMissing(const std::string& name);
    void forgetMissing(); // a new run reports every missing name again
    // Every name reported since the last forgetMissing(), in the order first reported.
    const std::vector<std::string>& missing() const { return reported_; }

    // The catalogue files merged from the root, in the order they were applied (file names only).
    std::vector<std::string> catalogueFiles() const;

    static constexpr float kDefaultPictureSide = 64.f;
    static constexpr double kDefaultSoundLength = 1.0;
    // What a content file may plausibly say: no picture is wider or taller than this (design units,
    // 16 screens), no coordinate of a box lies further out, and no sound or animation lasts longer
    // than kMaxSeconds. Anything past these (or not finite) is logged and refused.
    static constexpr double kMaxPictureSide = 16384.0;
    static constexpr double kMaxSeconds = 3600.0;

  private:
    std::string root_;
    bool strict_ = false;
    struct Catalogue;
    std::shared_ptr<Catalogue> catalogue_;
    std::uint64_t catalogueVersion_ = 0;
    std::vector<std::string> reported_;
    std::unordered_set<std::string> reportedSet_;
    // A regular file under the name; anything else there is logged once.
    bool regularFile(const std::string& name) const;
    // The root folder, held open from setRoot on when it is given as an absolute path (-1 when it is
    // not, or was not there then): a name is then looked up in it directly, without walking the
    // folders above it again for every lookup.
    int rootFolder_ = -1;
    mutable std::unordered_set<std::string> warned_; // unreadable real files already logged
};

Content& content();

} // namespace kiln
