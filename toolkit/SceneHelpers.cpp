/*
 * Builds scene nodes in two stages: a picture or font that cannot be loaded is replaced by an
 * empty node, then a shared step sets position, scale and parent. The createSprite overloads end
 * in placeSprite and both label makers end in finishLabel, so a change to placement belongs there.
 * Positions pass through unscaled, while POSX and POSY go into the node's scale. The touch guard
 * keeps its state in the node's tag, so that tag cannot carry another meaning across a guarded
 * tap.
 */
#include "toolkit/SceneHelpers.hpp"

#include "kiln/actions.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/ref.hpp"
#include "kiln/sprite.hpp"
#include "shell/Globals.hpp"
#include "toolkit/InstantActions.hpp"

namespace {

kiln::Sprite* spriteOrPlaceholder(kiln::Sprite* sprite, const std::string& what) {
    if (sprite) return sprite;
    kiln::log("createSprite: \"%s\" could not be loaded; an empty sprite stands in", what.c_str());
    sprite = kiln::Sprite::create();
    // The empty create can come back null too; this is the last attempt, and placeSprite handles a
    // null from it.
    if (!sprite) sprite = kiln::makeAuto<kiln::Sprite>();
    return sprite;
}

// A null z means no order was given and the parent's default applies; the pointer keeps an
// explicit 0 distinct from that. A sprite without a parent is still placed, scaled and returned,
// only unattached.
kiln::Sprite* placeSprite(kiln::Node* parent, kiln::Sprite* sprite, kiln::Vec2 p, const int* z) {
    if (!sprite) return nullptr; // out of memory: nothing left to stand in
    sprite->setPosition(p);
    sprite->setScaleX(POSX());
    sprite->setScaleY(POSY());
    if (!parent) {
        kiln::log("createSprite: no parent for \"%s\"", sprite->pictureName().c_str());
        return sprite;
    }
    if (z)
        parent->addChild(sprite, *z);
    else
        parent->addChild(sprite);
    return sprite;
}

kiln::Sprite* spriteFromFile(const std::string& file) {
    return spriteOrPlaceholder(kiln::Sprite::create(file), file);
}

kiln::Label* finishLabel(kiln::Node* parent, kiln::Label* label, const std::string& font, float x, float y,
                         kiln::Color3 color, int tag) {
    if (!label) {
        kiln::log("createLabel: font \"%s\" could not be loaded; an empty label stands in", font.c_str());
        label = kiln::makeAuto<kiln::Label>();
        if (!label) return nullptr;
    }
    label->setAnchor({0.5f, 0.7f});
    label->setPosition(x, y);
    label->setScaleX(POSX());
    label->setScaleY(POSY());
    label->setTextColor({color.r, color.g, color.b, 255});
    label->setTag(tag);
    if (parent)
        parent->addChild(label, 1);
    else
        kiln::log("createLabel: no parent for the label \"%s\"", label->text().c_str());
    return label;
}

} // namespace

std::string numbered(const char* pattern, int n) {
    std::string text = pattern;
    // Only the first placeholder is filled: "a_%d_%d" with 7 gives "a_7_%d". This is plain text
    // replacement, so other percent signs stay as they are.
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, float x, float y) {
    return placeSprite(parent, spriteFromFile(file), {x, y}, nullptr);
}

kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, kiln::Vec2 p) {
    return placeSprite(parent, spriteFromFile(file), p, nullptr);
}

kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, kiln::Vec2 p, int z) {
    return placeSprite(parent, spriteFromFile(file), p, &z);
}

kiln::Sprite* createSprite(kiln::Node* parent, const std::string& file, float x, float y, int z) {
    return placeSprite(parent, spriteFromFile(file), {x, y}, &z);
}

kiln::Sprite* createSprite(kiln::Node* parent, kiln::Texture* texture, float x, float y, int z) {
    kiln::Sprite* sprite = texture ? kiln::Sprite::createWithTexture(texture) : nullptr;
    return placeSprite(parent, spriteOrPlaceholder(sprite, texture ? texture->name() : "(no texture)"),
                       {x, y}, &z);
}

kiln::Label* createLabel(kiln::Node* parent, const std::string& text, const std::string& font, float size,
                         float x, float y, kiln::Color3 color, int tag) {
    return finishLabel(parent, kiln::Label::createWithTTF(text, font, size), font, x, y, color, tag);
}

kiln::Label* createLabelSystem(kiln::Node* parent, const std::string& text, const std::string& font,
                               float size, float x, float y, kiln::Color3 color, int tag) {
    return finishLabel(parent, kiln::Label::createWithSystemFont(text, font, size), font, x, y, color, tag);
}

bool spriteTouchOFF(kiln::Node* node, int seconds) {
    if (!node || node->tag() == TagBusy) return false;
    node->setTag(TagBusy);
    // The release is an action on the node itself, so stopping the node's actions before the delay
    // ends leaves it tagged busy.
    node->runAction(
        kiln::Sequence::create(kiln::Delay::create(static_cast<float>(seconds)), CCTagChange::create(-1)));
    return true;
}

bool spriteTouch(kiln::Node* node) {
    return node && node->tag() != TagBusy;
}

void TapEffect(kiln::Node* node) {
    if (!node) return;
    // Both targets are absolute: with s at 0.8 the node goes to 0.88 and then to 0.8. A node
    // placed with different POSX and POSY therefore ends with one scale on both axes.
    const float s = POSAVG();
    node->runAction(kiln::EaseBackOut::create(
        kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 1.1f * s), kiln::ScaleTo::create(0.2f, s))));
}
