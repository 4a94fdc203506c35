// The six phone conversations, one per level: who speaks, the voice line, the bubble text in one
// or more parts, and when the next line starts. The phone-call scene turns the chosen script into
// one action sequence once the round window has opened.
#pragma once

#include <array>
#include <span>

enum class Speaker { Customer, Hero };

// One piece of a line's bubble text. `after` counts from the previous part of the same line (0 for
// the first part, shown when the line starts); `dy` moves the label up inside the bubble.
struct BubblePart {
    float after = 0.f;
    const char* text = nullptr;
    float seconds = 0.f;
    float dy = 0.f;
};

inline constexpr int kMaxBubbleParts = 6;

struct PhoneLine {
    Speaker who = Speaker::Customer;
    const char* voice = nullptr;
    std::array<BubblePart, kMaxBubbleParts> parts{}; // in order, ended by a part without text
    float next = 0.f;                                // seconds from this line's start to the next one's

    int partCount() const {
        int n = 0;
        while (n < kMaxBubbleParts && parts[n].text)
            ++n;
        return n;
    }
};

// The level's script, 1 to 6; empty for any other level.
std::span<const PhoneLine> PhoneScript(int level);
