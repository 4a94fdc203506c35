/*
 * Resolves picture names to shared textures and gives sprites and batches their counted hold on
 * them. A name goes through Texture::forPicture, which takes the size from the content on the
 * first successful lookup and caches the texture. Sprite::setTexture then swaps the reference, and
 * the rect sets the sprite's size. Visiting a sprite only adds a record to the open render
 * texture, if there is one.
 */
#include "kiln/sprite.hpp"

#include "kiln/content.hpp"
#include "kiln/log.hpp"
#include "kiln/render_texture.hpp"

#include <unordered_map>

namespace kiln {
namespace {
// The cache holds one reference to each texture; what is left at exit is released then. Hashed:
// pictures are looked up by name whenever a sprite is made or changes its picture.
struct TextureCache {
    std::unordered_map<std::string, Texture*> map;
    ~TextureCache() {
        for (auto& [name, texture] : map)
            texture->release();
    }
};
std::unordered_map<std::string, Texture*>& textureCache() {
    static TextureCache cache;
    return cache.map;
}
// pictureName returns a reference, so a sprite without a texture needs a name that outlives the
// call.
const std::string kNoPicture;
} // namespace

Texture* Texture::forPicture(const std::string& name) {
    auto& cache = textureCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::optional<Size> size = content().pictureSize(name);
    // A failed lookup is not cached, so the content is asked again next time.
    if (!size) return nullptr;
    auto* texture = new Texture(name, *size); // the cache holds the first reference
    cache.emplace(name, texture);
    return texture;
}

void Texture::clearCache() {
    // The entries move to a local map and the cache is emptied before the first release. Textures
    // that sprites or batches retain live on, while the next lookup of the same name makes a new
    // Texture.
    auto old = std::move(textureCache());
    textureCache().clear();
    for (auto& [name, texture] : old)
        texture->release();
}

// ---- Sprite ----------------------------------------------------------------------------------------

Sprite* Sprite::create() {
    return makeAuto<Sprite>();
}

Sprite* Sprite::create(const std::string& picture) {
    auto* s = new (std::nothrow) Sprite();
    if (!s) return nullptr;
    if (!s->initWithPicture(picture)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWithTexture(texture,
                             texture ? Rect{0, 0, texture->size().width, texture->size().height} : Rect{});
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect) {
    auto* s = new (std::nothrow) Sprite();
    if (!s) return nullptr;
    if (!s->initWithTexture(texture, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::initWithPicture(const std::string& picture) {
    if (picture.empty()) return true; // an empty sprite
    Texture* t = Texture::forPicture(picture);
    if (!t) {
        log("sprite: picture \"%s\" is missing", picture.c_str());
        return false;
    }
    setTexture(t);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, Rect rect) {
    if (!texture) logLine("sprite: made from a null texture (empty sprite)");
    setTexture(texture, rect);
    return true;
}

bool Sprite::setPicture(const std::string& picture) {
    if (picture.empty()) {
        setTexture(nullptr);
        return true;
    }
    Texture* t = Texture::forPicture(picture);
    if (!t) {
        log("sprite: picture \"%s\" is missing (sprite unchanged)", picture.c_str());
        return false;
    }
    setTexture(t);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    setTexture(texture, texture ? Rect{0, 0, texture->size().width, texture->size().height} : Rect{});
}

void Sprite::setTexture(Texture* texture, Rect rect) {
    // The new texture gains its reference first: setting the one already held could otherwise
    // destroy it before it is used again.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setTextureRect(texture ? rect : Rect{});
}

void Sprite::takePictureOf(const Sprite* other) {
    if (!other) return;
    // Going through setTexture gives this sprite its own reference, so the other may change or go
    // away later.
    setTexture(other->texture_, other->rect_);
}

const std::string& Sprite::pictureName() const {
    return texture_ ? texture_->name() : kNoPicture;
}

void Sprite::setTextureRect(Rect r) {
    rect_ = r;
    // The size follows the rect, not the whole texture: a 32 by 16 rect of a 256 by 256 texture
    // makes a 32 by 16 sprite.
    setContentSize(r.size);
}

// ---- Sprite batch ----------------------------------------------------------------------------------

SpriteBatch* SpriteBatch::create(const std::string& picture, unsigned capacity) {
    auto* b = new (std::nothrow) SpriteBatch();
    if (!b) return nullptr;
    b->texture_ = Texture::forPicture(picture);
    if (!b->texture_) {
        log("sprite batch: picture \"%s\" is missing", picture.c_str());
        delete b;
        return nullptr;
    }
    // forPicture lends the cache's pointer; this reference keeps the texture alive through
    // clearCache until the destructor gives it back.
    b->texture_->retain();
    b->capacity_ = capacity;
    b->autorelease();
    return b;
}

SpriteBatch::~SpriteBatch() {
    if (texture_) texture_->release();
}

void Sprite::visit() {
    if (RenderTexture* rt = RenderTexture::current()) rt->recordVisit(this);
}

} // namespace kiln
