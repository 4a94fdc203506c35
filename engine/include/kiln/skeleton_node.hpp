// A node that shows a skeleton: its animation state advances by the frame's dt in the node's own
// per-frame update, so pausing the node (or covering its scene) freezes its animations and track
// times. The node's content rectangle is the skeleton's box, and its anchor puts the skeleton's
// root at the node's position, so the bounding box is the skeleton's box under the node's
// transform and scaling pivots about the root.
#pragma once

#include "kiln/node.hpp"
#include "kiln/skeleton.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kiln {

// A slot of one skeleton instance: its colour may change per node (the data stays shared).
struct SkeletonSlot {
    std::string name;
    std::string bone;
    SlotColor color;
};

// A bone of one instance in the setup pose, with its position in the skeleton's space (root at 0, 0).
struct SkeletonBone {
    std::string name;
    std::string parent;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
    float worldX = 0.f, worldY = 0.f, worldRotation = 0.f, worldScaleX = 1.f, worldScaleY = 1.f;
};

class SkeletonNode : public Node {
  public:
    // Through the skeleton-data provider (the game's cache once installed). Null when no data can
    // be had (strict mode and a missing file). Throws std::runtime_error while the failure switch is on.
    static SkeletonNode* create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1.f);
    // From data loaded earlier; the node shares the data and owns only its own instance.
    static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);
    ~SkeletonNode() override;

    bool initWithData(std::shared_ptr<const SkeletonData> data);

    AnimationState& animationState() { return *state_; }
    const AnimationState& animationState() const { return *state_; }
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // The animation state's operations, for convenience.
    const TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    const TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    void clearTracks();
    void clearTrack(int track = 0);
    const TrackEntry* current(int track = 0) const;

    // Speeds animations up or down (1 = as authored). Negative or odd values are refused.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);

    // This instance's slots and bones; null for unknown names.
    SkeletonSlot* findSlot(const std::string& name);
    const std::vector<SkeletonSlot>& slots() const { return slots_; }
    const SkeletonBone* findBone(const std::string& name) const;
    const std::vector<SkeletonBone>& bones() const { return bones_; }

    // The skeleton's box in its own space (root at 0, 0), and where the root lies in node space.
    Rect skeletonBounds() const { return data_ ? data_->bounds() : Rect(); }
    Vec2 rootInNodeSpace() const { return {-skeletonBounds().minX(), -skeletonBounds().minY()}; }

    void update(float dt) override;
    void onEnter() override;

    SkeletonNode();

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<AnimationState> state_;
    std::vector<SkeletonSlot> slots_;
    std::vector<SkeletonBone> bones_;
    float timeScale_ = 1.f;
};

} // namespace kiln
