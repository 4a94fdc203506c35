// Sprites show a picture. Pictures are looked up by name through the content module (a missing one
// still gives a sprite of the default size, except in strict mode); an empty sprite is 0 x 0.
#pragma once

#include "kiln/node.hpp"

#include <string>

namespace kiln {

// A loaded picture: its name and size. One per name, shared and comparable by address.
class Texture : public Ref {
  public:
    const std::string& name() const { return name_; }
    Size size() const { return size_; }
    // The cached texture for a picture; null only when the picture is missing in strict mode.
    static Texture* forPicture(const std::string& name);
    static void clearCache();

  private:
    Texture(std::string name, Size size) : name_(std::move(name)), size_(size) {}
    std::string name_;
    Size size_;
};

struct BlendFunc {
    unsigned source = 1;           // one
    unsigned destination = 0x0303; // one minus source alpha
    constexpr bool operator==(const BlendFunc&) const = default;
};

class Sprite : public Node {
  public:
    static Sprite* create(); // empty
    static Sprite* create(const std::string& picture);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, Rect rect);
    ~Sprite() override;

    bool init() override { return true; }
    bool initWithPicture(const std::string& picture);
    bool initWithTexture(Texture* texture, Rect rect);

    // Replaces the picture and the texture rectangle: the content size becomes the picture's size.
    // A missing picture in strict mode is logged and leaves the sprite as it was (false).
    bool setPicture(const std::string& picture);
    void setTexture(Texture* texture); // whole texture
    void setTexture(Texture* texture, Rect rect);
    // Takes the other sprite's texture and rectangle (content size follows).
    void takePictureOf(const Sprite* other);
    Texture* texture() const { return texture_; }
    // "" for an empty sprite.
    const std::string& pictureName() const;
    Rect textureRect() const { return rect_; }
    void setTextureRect(Rect r);

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool on) { flipX_ = on; } // the drawing only: no effect on transform or box
    void setFlippedY(bool on) { flipY_ = on; }
    BlendFunc blendFunc() const { return blend_; }
    // Records this sprite, with its blend, into the open render texture.
    void visit() override;
    void setBlendFunc(BlendFunc f) { blend_ = f; }

  private:
    Texture* texture_ = nullptr;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
};

// A batch made from a picture: only its texture is used; children are not batched headless.
class SpriteBatch : public Node {
  public:
    static SpriteBatch* create(const std::string& picture, unsigned capacity = 29);
    ~SpriteBatch() override;
    Texture* texture() const { return texture_; }
    unsigned capacity() const { return capacity_; }

  private:
    Texture* texture_ = nullptr;
    unsigned capacity_ = 0;
};

} // namespace kiln
