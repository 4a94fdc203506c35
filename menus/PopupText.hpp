// The popups' text: "arialbd.ttf", bold, with an outline of width 3 in the given colour.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/label.hpp"
#include "kiln/log.hpp"
#include "kiln/ref.hpp"

#include <string>

// A label at `at` in the parent's space (none when the parent is missing). A label that cannot be
// made is replaced by an empty one, so the popup still builds.
inline kiln::Label* popupLabel(kiln::Node* parent, const std::string& text, float size, kiln::Vec2 at,
                               kiln::Color3 outline, kiln::Size box = {}, bool shrink = false,
                               kiln::HAlign h = kiln::HAlign::Left, kiln::VAlign v = kiln::VAlign::Top,
                               int z = 0) {
    kiln::Label* label = kiln::Label::createWithTTF(text, "arialbd.ttf", size, box, h, v);
    if (!label) {
        kiln::log("popup: the label \"%s\" could not be made; an empty one stands in", text.c_str());
        label = kiln::makeAuto<kiln::Label>();
        if (!label) return nullptr;
    }
    label->enableBold();
    label->enableOutline({outline.r, outline.g, outline.b, 255}, 3);
    if (shrink) label->setOverflow(kiln::Overflow::Shrink);
    label->setPosition(at);
    if (parent) parent->addChild(label, z);
    return label;
}
