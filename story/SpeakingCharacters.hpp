// The small machinery every story scene gives its people: the "played through" test that decides
// when a character's next cycle animation is queued, the cycle pick with its wrap-around, and the
// speech bubble (a picture with a shrink-to-fit label) that shows a text for some seconds. Each
// scene keeps its own counters and decides who idles and who speaks; only the mechanics live here.
#pragma once

#include "kiln/geometry.hpp"

#include <optional>
#include <string>

namespace kiln {
class Label;
class Node;
class SkeletonNode;
class Sprite;
} // namespace kiln

// True when the skeleton's track 0 has played its current entry through: the state has a track
// and the entry's animation lasts no longer than its track time. A looping entry passes for good
// once its first pass is over. A missing skeleton, or a track without an entry, never passes.
bool TrackPlayedThrough(const kiln::SkeletonNode* skeleton);

// Queues the animation on track 0 after what plays now: no loop, no delay.
void QueueAnimation(kiln::SkeletonNode* skeleton, const std::string& animation);

// The name at `counter` in a cycle of `count` names, then one step on. A counter at or past the
// end wraps to the first name (and so becomes 1); the counter carries over between calls.
const char* NextInCycle(const char* const* names, int count, int& counter);
template <int N> const char* NextInCycle(const char* const (&names)[N], int& counter) {
    return NextInCycle(names, N, counter);
}

// One speaker's bubble: "Phonecall_Popup1.png" with an "arial.ttf" label, 28 points, black, in a
// 215 x 200 box that shrinks the text to fit, centred; hidden until a text is shown.
struct SpeechBubble {
    kiln::Sprite* bubble = nullptr;
    kiln::Label* label = nullptr;

    // Shows the text for `seconds` (0: until the next frame). The label sits at the bubble's
    // centre, 50 lower, moved by (dx, dy). A new text replaces one still showing and restarts the
    // hide timer from this call.
    void show(const std::string& text, float seconds, float dx, float dy);
    void hide();
};

inline constexpr const char* kBubblePicture = "Phonecall_Popup1.png";
inline constexpr const char* kBubbleFont = "arial.ttf";
inline constexpr float kBubbleFontSize = 28.f;
inline constexpr kiln::Size kBubbleTextBox{215.f, 200.f};

// A bubble made with createSprite at `at` (so scaled by POSX, POSY), on the parent at local z, the
// picture mirrored for the customer; the label starts at `labelAt` in the bubble's own units (the
// bubble's centre, 50 lower, when not given) with the text "hiiii".
SpeechBubble createSpeechBubble(kiln::Node* parent, kiln::Vec2 at, int z, bool mirrored,
                                std::optional<kiln::Vec2> labelAt = std::nullopt);
