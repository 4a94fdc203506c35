// The round-fade scene transition: a round picture centred on the screen shrinks from scale 17 to 1
// over the outgoing scene in the first half of the duration, the scenes swap, and it grows back to
// 17 over the incoming scene in the second half.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/transition.hpp"

#include <string>

class TransitionRoundFade : public kiln::Transition {
  public:
    static TransitionRoundFade* create(float duration, kiln::Scene* scene);
    // The colour changes nothing; kept for callers that pass one.
    static TransitionRoundFade* create(float duration, kiln::Scene* scene, kiln::Color3 color);

    bool initWithDuration(float duration, kiln::Scene* scene, kiln::Color3 color);
    bool initWithDuration(float duration, kiln::Scene* scene) override;

    void onEnter() override;
    void onExit() override;

    const std::string& className() const override {
        static const std::string name = "TransitionRoundFade";
        return name;
    }

    // The picture's tag, 0xFADEFADE stored as its 32-bit pattern.
    static constexpr int kPictureTag = static_cast<int>(0xFADEFADEu);
    static constexpr float kCoverScale = 17.f;
    static constexpr const char* kPicture = "CCTransitionRoundFade.png";
};
