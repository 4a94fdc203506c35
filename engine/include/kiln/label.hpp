// Text labels. Nothing is rendered headless; the content size is a deterministic estimate: the box
// when one is given, else 0.55 x font size per character of the longest line wide and 1.2 x font size
// per line high.
#pragma once

#include "kiln/node.hpp"

#include <string>

namespace kiln {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class Overflow { None, Clamp, Shrink, ResizeHeight };

class Label : public Node {
  public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                Size dimensions = {}, HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float size,
                                       Size dimensions = {}, HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    bool init() override { return true; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& fontName() const { return font_; }
    bool isSystemFont() const { return systemFont_; }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    // The size the text is drawn at: below fontSize() when shrinking to fit the box.
    float renderedFontSize() const;

    Size dimensions() const { return dimensions_; }
    void setDimensions(Size box);
    HAlign hAlign() const { return hAlign_; }
    VAlign vAlign() const { return vAlign_; }
    void setHAlign(HAlign a) { hAlign_ = a; }
    void setVAlign(VAlign a) { vAlign_ = a; }
    Overflow overflow() const { return overflow_; }
    void setOverflow(Overflow o) { overflow_ = o; }

    Color4 textColor() const { return textColor_; }
    void setTextColor(Color4 c) { textColor_ = c; }
    void enableOutline(Color4 color, int width) { outline_ = color, outlineWidth_ = width; }
    void disableOutline() { outlineWidth_ = 0; }
    Color4 outlineColor() const { return outline_; }
    int outlineWidth() const { return outlineWidth_; }
    void enableBold(bool on = true) { bold_ = on; }
    bool isBold() const { return bold_; }

    // The estimate for text alone at a font size (code points, lines split at '\n').
    static Size textExtent(const std::string& text, float fontSize);

  private:
    void relayout();
    std::string text_, font_;
    bool systemFont_ = false;
    float fontSize_ = 12.f;
    Size dimensions_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    Overflow overflow_ = Overflow::None;
    Color4 textColor_;
    Color4 outline_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    bool bold_ = false;
};

} // namespace kiln
