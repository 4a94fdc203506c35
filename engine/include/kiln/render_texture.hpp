// An off-screen picture nodes are drawn into. Headless it records each begin, clear, visit and end,
// with the visited node's opacity and scale at that moment.
#pragma once

#include "kiln/sprite.hpp"

#include <deque>

namespace kiln {

class RenderTexture : public Node {
  public:
    struct Record {
        enum class Kind { Begin, Clear, Visit, End } kind = Kind::Begin;
        Node* node = nullptr; // Visit only; not retained, compare by address
        std::uint8_t opacity = 255;
        float scaleX = 1.f, scaleY = 1.f;
        BlendFunc blend;
    };
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    void begin(); // without clearing
    void beginWithClear(Color4 color);
    void end();
    bool isOpen() const { return open_; }
    // The sprite that shows the texture (a child of this node).
    Sprite* sprite() const { return sprite_; }
    const std::deque<Record>& records() const { return records_; }
    void clearRecords() { records_.clear(); }

    // The texture open for drawing, if any (Node::visit records into it).
    static RenderTexture* current();
    void recordVisit(Node* node);
    void recordVisit(Sprite* sprite); // the same record, without asking what kind of node it is

  private:
    Sprite* sprite_ = nullptr;
    // In blocks: a texture drawn into every frame keeps thousands, and a list that grows by copying
    // itself whole would move them all again at each doubling.
    std::deque<Record> records_;
    bool open_ = false;
};

} // namespace kiln
