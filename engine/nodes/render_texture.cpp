/*
 * Keeps a list of what is visited between begin and end; no pixels are drawn here. One shared slot
 * holds the open texture: begin fills it, current() lets a visited node find it, and recordVisit
 * appends the node's state to that texture's list. End empties the slot and closes the run with a
 * record of its own.
 */
#include "kiln/render_texture.hpp"

#include "kiln/log.hpp"

#include <algorithm>

namespace kiln {
namespace {
RenderTexture*& openTexture() {
    static RenderTexture* rt = nullptr;
    return rt;
}
RenderTexture::Record make(RenderTexture::Record::Kind kind) {
    RenderTexture::Record r;
    r.kind = kind;
    return r;
}
} // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new (std::nothrow) RenderTexture();
    if (!rt) return nullptr;
    if (!rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // The slot is a bare pointer, so a texture destroyed while open must leave it, or current()
    // would return a dead object.
    if (openTexture() == this) openTexture() = nullptr;
}

bool RenderTexture::initWithSize(int width, int height) {
    // Negative sides count as zero: -5 by 20 becomes 0 by 20.
    width = std::max(width, 0);
    height = std::max(height, 0);
    setContentSize({float(width), float(height)});
    sprite_ = Sprite::create();
    if (!sprite_) return false;
    sprite_->setTextureRect({0, 0, float(width), float(height)});
    addChild(sprite_);
    return true;
}

RenderTexture* RenderTexture::current() {
    return openTexture();
}

void RenderTexture::begin() {
    if (openTexture() && openTexture() != this) logLine("render texture: begin while another is open");
    open_ = true;
    openTexture() = this;
    records_.push_back(make(Record::Kind::Begin));
}

void RenderTexture::beginWithClear(Color4 color) {
    (void)color;
    begin();
    records_.push_back(make(Record::Kind::Clear));
}

void RenderTexture::end() {
    if (!open_) {
        logLine("render texture: end without begin (ignored)");
        return;
    }
    open_ = false;
    // Another texture may have begun since; its place in the slot is then kept.
    if (openTexture() == this) openTexture() = nullptr;
    records_.push_back(make(Record::Kind::End));
}

void RenderTexture::recordVisit(Node* node) {
    // Sprites go to the overload that also stores the blend function, even when the caller holds
    // only a Node pointer.
    if (auto* s = dynamic_cast<Sprite*>(node)) {
        recordVisit(s);
        return;
    }
    Record r = make(Record::Kind::Visit);
    r.node = node;
    r.opacity = node->opacity();
    r.scaleX = node->scaleX();
    r.scaleY = node->scaleY();
    records_.push_back(r);
}

void RenderTexture::recordVisit(Sprite* sprite) {
    Record r = make(Record::Kind::Visit);
    r.node = sprite;
    r.opacity = sprite->opacity();
    r.scaleX = sprite->scaleX();
    r.scaleY = sprite->scaleY();
    r.blend = sprite->blendFunc();
    records_.push_back(r);
}

} // namespace kiln
