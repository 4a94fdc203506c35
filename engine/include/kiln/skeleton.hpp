// Skeletal animation, headless: the data of a skeleton (animations with their durations, slots,
// bones, a bounding box) read from the skeleton JSON files the content uses, and the animation
// state that plays them on tracks. Nothing is posed or drawn; names, durations, track times and
// queues are what the game observes.
#pragma once

#include "kiln/content.hpp"
#include "kiln/geometry.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {

struct SkeletonAnimation {
    std::string name;
    float duration = 0.f; // seconds: the latest key time over all of the animation's timelines
};

struct SlotColor {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    bool operator==(const SlotColor&) const = default;
};

struct SkeletonSlotData {
    std::string name;
    std::string bone;
    SlotColor color;
};

struct SkeletonBoneData {
    std::string name;
    std::string parent; // "" for the root
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, length = 0.f;
};

// The pictures a skeleton is drawn from. Headless, only its page and region names are kept.
struct SkeletonAtlas {
    std::string file;
    bool found = false;
    std::vector<std::string> pages;
    std::vector<std::string> regions;
};

// Resolves a skeleton's attachments against an atlas; the data keeps it (and so the atlas) alive.
struct SkeletonAttachmentLoader {
    std::shared_ptr<const SkeletonAtlas> atlas;
};

class SkeletonData {
  public:
    const std::string& file() const { return file_; }
    float scale() const { return scale_; }
    // True when the file was missing and nothing described it: every animation name is accepted
    // and lasts kStubDuration.
    bool isStub() const { return stub_; }

    // In file order. A stub lists none, but answers every name through findAnimation.
    const std::vector<SkeletonAnimation>& animations() const { return animations_; }
    std::optional<SkeletonAnimation> findAnimation(const std::string& name) const;
    // The animation of that name among those listed (a stub lists none), or null.
    const SkeletonAnimation* listedAnimation(const std::string& name) const;
    float animationDuration(const std::string& name) const; // 0 for unknown names

    const std::vector<SkeletonSlotData>& slots() const { return slots_; }
    const SkeletonSlotData* findSlot(const std::string& name) const;
    const std::vector<SkeletonBoneData>& bones() const { return bones_; }
    const SkeletonBoneData* findBone(const std::string& name) const;

    // The skeleton's box in its own space (origin at the root bone), already scaled.
    Rect bounds() const { return bounds_; }
    const std::shared_ptr<const SkeletonAttachmentLoader>& attachmentLoader() const { return loader_; }

    // Parses skeleton JSON text. nullptr (with a log line) when the text is not a skeleton.
    static std::shared_ptr<SkeletonData> parse(const std::string& jsonText, const std::string& file,
                                               float scale);
    // The stand-in for a missing file, from what the content catalogue says of it: its animations
    // (durations of 0 or less become kStubDuration), slots, bones and box. Without an entry, or with
    // no animations listed, every name is accepted at kStubDuration; without slots it declares
    // "Tool_Box" and "Tool_Box2"; without a box it has kDefaultBounds.
    static std::shared_ptr<SkeletonData> stub(const std::string& file, float scale,
                                              const SkeletonInfo* described = nullptr);

    static constexpr float kStubDuration = 1.f;
    // A box for skeletons that do not declare one: a standing figure, feet at the origin.
    static constexpr Rect kDefaultBounds{-100.f, 0.f, 200.f, 400.f};

  private:
    friend std::shared_ptr<SkeletonData>
    readSkeletonData(const std::string&, std::shared_ptr<const SkeletonAttachmentLoader>, float);
    std::string file_;
    float scale_ = 1.f;
    bool stub_ = false;
    std::vector<SkeletonAnimation> animations_;
    std::vector<SkeletonSlotData> slots_;
    std::vector<SkeletonBoneData> bones_;
    Rect bounds_ = kDefaultBounds;
    std::shared_ptr<const SkeletonAttachmentLoader> loader_;
};

// --- Loading, with the content's fallbacks ------------------------------------------------------
// Each of these reads files through the content lookup and counts the reads. A missing file is
// reported once; outside strict mode it is replaced (an empty atlas; for skeleton data the
// catalogue's animations for that file, else a stub), in strict mode the result is nullptr.
// With the failure switch on, they throw std::runtime_error instead.
std::shared_ptr<const SkeletonAtlas> loadSkeletonAtlas(const std::string& atlasFile);
std::shared_ptr<const SkeletonAttachmentLoader>
makeAttachmentLoader(std::shared_ptr<const SkeletonAtlas> atlas);
std::shared_ptr<SkeletonData> readSkeletonData(const std::string& jsonFile,
                                               std::shared_ptr<const SkeletonAttachmentLoader> loader,
                                               float scale);

// Files read (or attempted) by the loaders above since the last reset.
int skeletonFileReads();
void resetSkeletonFileReads();

// For failure paths in tests: while on, loading or building any skeleton throws std::runtime_error.
void setSkeletonFailure(bool on);
bool skeletonFailure();

// The data behind "a skeleton node from (json, atlas, scale)". The default loads the files every
// time; the game installs its cache here. Returning nullptr makes the node's creation fail.
using SkeletonDataProvider = std::function<std::shared_ptr<const SkeletonData>(
    const std::string& jsonFile, const std::string& atlasFile, float scale)>;
void setSkeletonDataProvider(SkeletonDataProvider provider); // an empty function restores the default
std::shared_ptr<const SkeletonData> provideSkeletonData(const std::string& jsonFile,
                                                        const std::string& atlasFile, float scale);
std::shared_ptr<const SkeletonData> loadSkeletonFiles(const std::string& jsonFile,
                                                      const std::string& atlasFile, float scale);

// --- Animation state -----------------------------------------------------------------------------

class TrackEntry {
  public:
    const std::string& animationName() const { return name_; }
    float animationDuration() const { return duration_; }
    bool loop() const { return loop_; }
    int trackIndex() const { return track_; }
    // Seconds since the entry became current; it grows past the end, across loops too.
    float trackTime() const { return trackTime_; }
    // For a queued entry: the previous entry's track time at which it becomes current.
    float delay() const { return delay_; }
    const TrackEntry* next() const { return next_; }

  private:
    friend class AnimationState;
    std::string name_;
    float duration_ = 0.f;
    bool loop_ = false;
    int track_ = 0;
    float trackTime_ = 0.f;
    float delay_ = 0.f;
    const TrackEntry* next_ = nullptr;
    // A looping entry's passes so far, floor(trackTime_ / duration_), as worked out for the track
    // time passesAt_: asked again every frame, it is worked out once per time instead of twice.
    float passes_ = 0.f;
    float passesAt_ = 0.f;
    bool passesKnown_ = false;
};

enum class TrackEvent { Start, Complete, End };

class AnimationState {
  public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Replaces the track's current entry at once and drops its queue. Unknown names (and negative
    // tracks) are ignored with a log line and leave the track as it was; the result is then null.
    const TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry. With delay <= 0 it starts when that entry ends: a
    // one-shot at its end (at once if it is already past it), a loop at the end of the iteration
    // in progress, plus the (negative) delay. A positive delay counts on the previous entry's time.
    // On an empty track it starts after the delay.
    const TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    // No current entry afterwards; the number of tracks stays as it was.
    void clearTrack(int track);
    void clearTracks();

    // 0 until an animation was first set or queued; then one more than the highest track used.
    int trackCount() const { return static_cast<int>(tracks_.size()); }
    const TrackEntry* current(int track) const;

    void update(float dt);

    // Told about entries that become current, finish a pass (each loop), and leave their track.
    using Listener = std::function<void(const TrackEntry&, TrackEvent)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

  private:
    struct Track;
    Track* track(int index, bool create);
    std::unique_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop);
    void notify(const TrackEntry& e, TrackEvent ev);
    void step(std::size_t first, float dt);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::unique_ptr<Track>> tracks_;
    Listener listener_;
};

} // namespace kiln
