// Scene-building helpers: sprites and labels placed and scaled for the design space, the busy
// guard against double taps, a button's tap pulse, and skeleton queries. Positions are taken
// exactly as passed (callers that author in design units multiply by POSX and POSY themselves);
// only the node's scale is set to the design factors.
#pragma once

#include "kiln/geometry.hpp"

#include <string>

namespace kiln {
class Node;
class Sprite;
class Label;
class Texture;
class SkeletonNode;
} // namespace kiln

// A picture (or text) name with a number in it: the first "%d" of `pattern` replaced by `n`
// ("LS_Car_%d.png" with 2 is "LS_Car_2.png"). A pattern without "%d" is returned as it is.
std::string numbered(const char* pattern, int n);

// The tag that marks a sprite as busy (spriteTouchOFF).
constexpr int TagBusy = 2016;

// A sprite from a picture file, at the position, scaled (POSX, POSY), added to the parent (at the
// parent's default z-order unless one is given). Never null: a picture that cannot be loaded gives
// an empty sprite (a 0 x 0 box takes no touch) and a log line.
kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, float x, float y);
kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, kiln::Vec2 p);
kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, kiln::Vec2 p, int z);
kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, float x, float y, int z);
kiln::Sprite* createSprite(kiln::Node* parent, kiln::Texture* texture, float x, float y, int z);

// A TrueType label: anchor (0.5, 0.7), position (x, y), scale (POSX, POSY), text colour, tag, added
// to the parent at z-order 1. Never null: a font that cannot be loaded gives an empty label.
kiln::Label* createLabel(kiln::Node* parent, const std::string& text, const std::string& font, float size,
                         float x, float y, kiln::Color3 color, int tag);
// The same with the system font.
kiln::Label* createLabelSystem(kiln::Node* parent, const std::string& text, const std::string& font,
                               float size, float x, float y, kiln::Color3 color, int tag);

// The busy guard. A node tagged TagBusy is refused (false, nothing changed). Otherwise the node is
// tagged TagBusy, its tag becomes -1 `seconds` later, and the result is true. The earlier tag is
// not restored.
bool spriteTouchOFF(kiln::Node* node, int seconds);
// True unless the node is busy.
bool spriteTouch(kiln::Node* node);

// A button's pulse, eased back-out: scale to 1.1 x POSAVG in 0.2 s and back to POSAVG in 0.2 s. It
// ends at POSAVG whatever the scale was before.
void TapEffect(kiln::Node* node);

// Seconds of the first animation of that name in the skeleton's data; 0 when it has none.
float GetAnimationDuration(kiln::SkeletonNode* skeleton, const std::string& animation);
// The named slot's alpha goes to 0 (or back to 1); a slot the skeleton lacks is ignored.
void HideSlot(kiln::SkeletonNode* skeleton, const std::string& slot);
void ShowSlot(kiln::SkeletonNode* skeleton, const std::string& slot);
// True when track 0 currently plays the named animation.
bool CompareRunningAnimation(kiln::SkeletonNode* skeleton, const std::string& animation);
