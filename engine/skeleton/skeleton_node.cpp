/*
 * Puts a skeleton into the scene as a node: it shares the loaded data, keeps its own slots and
 * posed bones, and runs an AnimationState over time. create() obtains the data and passes it to
 * createWithData(), which allocates the node and calls initWithData() to fill it. The track
 * methods forward to state_ without a check, so they need an initWithData() that succeeded. After
 * that, update() advances the tracks by the scaled time step; the bones keep the pose computed at
 * the start.
 */
#include "kiln/skeleton_node.hpp"

#include "kiln/log.hpp"

#include <cmath>
#include <new>
#include <numbers>
#include <stdexcept>

namespace kiln {
namespace {

struct Matrix {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, x = 0.f, y = 0.f;
};

// Bones turn counter-clockwise in the skeleton's y-up space; parents come before their children.
std::vector<SkeletonBone> poseBones(const SkeletonData& data) {
    std::vector<SkeletonBone> bones;
    std::vector<Matrix> world;
    for (const SkeletonBoneData& b : data.bones()) {
        float r = b.rotation * std::numbers::pi_v<float> / 180.f;
        // Rows are (a, b) and (c, d), with x and y as the translation. A rotation of 90 degrees at
        // scale 1 gives a = 0, b = -1, c = 1, d = 0, which turns the x axis onto the y axis.
        Matrix local{std::cos(r) * b.scaleX,
                     -std::sin(r) * b.scaleY,
                     std::sin(r) * b.scaleX,
                     std::cos(r) * b.scaleY,
                     b.x,
                     b.y};
        Matrix m = local;
        // Only bones already posed are searched, so a parent must come earlier in the list; a bone
        // whose parent is not found there keeps its local matrix as its world matrix. With a
        // parent at (10, 0) turned by 90 degrees, a child at (5, 0) lands at (0 * 5 + 10, 1 * 5 +
        // 0) = (10, 5).
        for (std::size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].name != b.parent || b.parent.empty()) continue;
            const Matrix& p = world[i];
            m = {p.a * local.a + p.b * local.c,       p.a * local.b + p.b * local.d,
                 p.c * local.a + p.d * local.c,       p.c * local.b + p.d * local.d,
                 p.a * local.x + p.b * local.y + p.x, p.c * local.x + p.d * local.y + p.y};
            break;
        }
        SkeletonBone bone{b.name, b.parent, b.x, b.y, b.rotation, b.scaleX, b.scaleY};
        bone.worldX = m.x;
        bone.worldY = m.y;
        bone.worldRotation = std::atan2(m.c, m.a) * 180.f / std::numbers::pi_v<float>;
        // The scales are the lengths of the matrix columns, so they are never negative; a mirrored
        // bone shows its sign only in the matrix.
        bone.worldScaleX = std::sqrt(m.a * m.a + m.c * m.c);
        bone.worldScaleY = std::sqrt(m.b * m.b + m.d * m.d);
        bones.push_back(bone);
        world.push_back(m);
    }
    return bones;
}

} // namespace

SkeletonNode::SkeletonNode() = default;
SkeletonNode::~SkeletonNode() = default;

SkeletonNode* SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    if (skeletonFailure()) throw std::runtime_error("skeleton: cannot build \"" + jsonFile + "\"");
    std::shared_ptr<const SkeletonData> data = provideSkeletonData(jsonFile, atlasFile, scale);
    if (!data) {
        log("skeleton: no skeleton from \"%s\" and \"%s\"", jsonFile.c_str(), atlasFile.c_str());
        return nullptr;
    }
    return createWithData(std::move(data));
}

SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
    // Repeated here because this method can be called directly, without passing through create().
    if (skeletonFailure()) throw std::runtime_error("skeleton: cannot build a skeleton from data");
    auto* node = new (std::nothrow) SkeletonNode();
    if (!node) return nullptr;
    // A node that fails to initialise is deleted by hand, which is right only because
    // autorelease() has not been called on it yet.
    if (!node->initWithData(std::move(data))) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SkeletonNode::initWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) {
        log("skeleton: a skeleton node needs data");
        return false;
    }
    data_ = std::move(data);
    state_ = std::make_unique<AnimationState>(data_);
    slots_.clear();
    for (const SkeletonSlotData& s : data_->slots())
        slots_.push_back({s.name, s.bone, s.color});
    bones_ = poseBones(*data_);
    Rect box = data_->bounds();
    if (box.size.width > 0.f && box.size.height > 0.f) {
        setContentSize(box.size);
        // Places the anchor at the skeleton's own origin, so that the origin rather than a corner
        // of the box sits at the node's position. A box from (-50, 0) sized 100 by 200 gives 50 /
        // 100 = 0.5 and 0. An empty box takes the other branch, which avoids dividing by zero.
        setAnchor({-box.minX() / box.size.width, -box.minY() / box.size.height});
    } else {
        setContentSize(Size());
        setAnchor({0.f, 0.f});
    }
    scheduleUpdate();
    return true;
}

const TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
}

const TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTracks() {
    state_->clearTracks();
}
void SkeletonNode::clearTrack(int track) {
    state_->clearTrack(track);
}
const TrackEntry* SkeletonNode::current(int track) const {
    return state_->current(track);
}

// A refused value leaves the previous scale in force. Zero is accepted and holds the animation
// still.
void SkeletonNode::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.f) {
        log("skeleton: time scale %f refused", static_cast<double>(scale));
        return;
    }
    timeScale_ = scale;
}

// The pointer refers into slots_ and goes stale when initWithData() runs again, as that refills
// the list.
SkeletonSlot* SkeletonNode::findSlot(const std::string& name) {
    for (SkeletonSlot& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonBone* SkeletonNode::findBone(const std::string& name) const {
    for (const SkeletonBone& b : bones_)
        if (b.name == name) return &b;
    return nullptr;
}

void SkeletonNode::update(float dt) {
    if (state_) state_->update(dt * timeScale_);
}

// A node cleaned up and added again (remove with cleanup, then add) keeps animating.
void SkeletonNode::onEnter() {
    Node::onEnter();
    if (state_ && !isUpdateScheduled()) scheduleUpdate();
}

} // namespace kiln
