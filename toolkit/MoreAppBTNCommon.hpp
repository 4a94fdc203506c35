// The more-apps overlay: one button promoting other apps. The button stays invisible and untouchable
// until the Java side has allowed it and its picture file exists (checked every frame); a tap on it
// is handed to the Java side. Hosts place `imgMoreAppBTN` themselves after creating the overlay.
#pragma once

#include "toolkit/ScreenLayer.hpp"

#include "kiln/geometry.hpp"
#include "kiln/node.hpp"

#include <cstddef>
#include <string>

namespace kiln {
class Scene;
class Sprite;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace kiln

class MoreAppBTNCommon : public ScreenLayer {
  public:
    static MoreAppBTNCommon* create();
    static constexpr const char* kClassName = "MoreAppBTNCommon";
    static kiln::Scene* createScene();
    bool init() override;
    void update(float dt) override;

    bool onTouchesBegan(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesMoved(kiln::Touch* touch, kiln::TouchEvent* event);
    void onTouchesEnded(kiln::Touch* touch, kiln::TouchEvent* event);

    // Touch off now, on again after `delay` seconds (a pending switch-on is replaced).
    void Touch_Method(float delay) { TouchMethod(delay); }

    // Whether the overlay still polls for its picture.
    bool isWaiting() const { return isUpdateScheduled(); }

    kiln::Sprite* imgMoreAppBTN = nullptr; // picture-less, invisible, at (100000, 100000), z 20

  private:
    kiln::Vec2 touchPoint_;
};

// True for an address the browser may be sent to from outside input: http:// or https://.
bool isWebAddress(const std::string& address);
// Opens MoreAppBTNImgUrl[index] in the browser when the entry exists and is a web address; false
// (with a log line) otherwise. The list comes from the Java side.
bool OpenMoreAppLink(std::size_t index);
