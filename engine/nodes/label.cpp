/*
 * Creates text labels and estimates their size from character and line counts, not from font
 * metrics. The setters for text, font size and box end in relayout(), which turns the estimate
 * from textExtent() into the content size. renderedFontSize() uses the same estimate to find how
 * far the text must shrink to fit its box.
 */
#include "kiln/label.hpp"

#include <algorithm>
#include <new>

namespace kiln {
namespace {
// The label comes back autoreleased, so a caller that keeps it must retain it. The creators record
// the font name and kind afterwards.
Label* makeLabel(const std::string& text, const std::string& font, float size, Size box, HAlign h, VAlign v,
                 bool system) {
    auto* l = new (std::nothrow) Label();
    if (!l) return nullptr;
    l->setFontSize(size);
    l->setDimensions(box);
    l->setHAlign(h);
    l->setVAlign(v);
    l->setText(text);
    l->autorelease();
    (void)font;
    (void)system;
    return l;
}
} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, Size dimensions,
                            HAlign h, VAlign v) {
    Label* l = makeLabel(text, fontFile, size, dimensions, h, v, false);
    if (l) l->font_ = fontFile, l->systemFont_ = false;
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float size,
                                   Size dimensions, HAlign h, VAlign v) {
    Label* l = makeLabel(text, fontName, size, dimensions, h, v, true);
    if (l) l->font_ = fontName, l->systemFont_ = true;
    return l;
}

// "ab\nabc" at size 10 has a longest line of 3 and 2 lines, giving 16.5 by 24. A trailing newline
// adds a line, and empty text measures zero both ways.
Size Label::textExtent(const std::string& text, float fontSize) {
    std::size_t longest = 0, current = 0, lines = 1;
    for (unsigned char c : text) {
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) { // count code points, not bytes
            ++current;
        }
    }
    longest = std::max(longest, current);
    if (text.empty()) lines = 0;
    return {0.55f * fontSize * float(longest), 1.2f * fontSize * float(lines)};
}

// A dimension of 0 means unset. A width alone is kept while the height follows the lines; a height
// alone has no effect.
void Label::relayout() {
    Size extent = textExtent(text_, fontSize_);
    if (dimensions_.width > 0.f && dimensions_.height > 0.f)
        setContentSize(dimensions_);
    else if (dimensions_.width > 0.f)
        setContentSize({dimensions_.width, extent.height});
    else
        setContentSize(extent);
}

void Label::setText(const std::string& text) {
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    // Written so that NaN, like zero and negative sizes, becomes 1.
    fontSize_ = size > 0.f ? size : 1.f;
    relayout();
}

void Label::setDimensions(Size box) {
    dimensions_ = {std::max(0.f, box.width), std::max(0.f, box.height)};
    relayout();
}

float Label::renderedFontSize() const {
    if (overflow_ != Overflow::Shrink || dimensions_.width <= 0.f || dimensions_.height <= 0.f)
        return fontSize_;
    Size extent = textExtent(text_, fontSize_);
    // Both extents grow in step with the font size, so the smaller ratio fits both. Twenty
    // characters at size 20 measure 220 by 24; a box of 110 by 30 gives a factor of 0.5 and a size
    // of 10.
    float factor = 1.f;
    if (extent.width > dimensions_.width) factor = std::min(factor, dimensions_.width / extent.width);
    if (extent.height > dimensions_.height) factor = std::min(factor, dimensions_.height / extent.height);
    return fontSize_ * factor;
}

} // namespace kiln
