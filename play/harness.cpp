/*
 * Two private gateways carry the play: every frame the harness plays goes through frameOnce, which
 * checks the deadline, and every touch it injects goes through touch, which checks the point and
 * the touch count. Gestures are built from touch calls with ticks in between, and waits from a
 * condition asked around each frame. When something cannot go on, fail throws Stuck with the scene
 * and step added. boot puts the engine and the harness's own state back to a start before it
 * configures and launches, so it comes before any play. The queries read the live scene tree and
 * keep nothing.
 */
#include "play/harness.hpp"

#include "kiln/application.hpp"
#include "kiln/clock.hpp"
#include "kiln/content.hpp"
#include "kiln/director.hpp"
#include "kiln/input.hpp"
#include "kiln/java.hpp"
#include "kiln/log.hpp"
#include "kiln/node.hpp"
#include "kiln/random.hpp"
#include "kiln/reset.hpp"
#include "kiln/settings.hpp"
#include "kiln/sprite.hpp"
#include "kiln/transition.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace play {
namespace {

std::string seconds3(double s) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

// Both folders must be there, so an unrelated folder that merely has a content directory does not
// match. The error code overloads make an unreadable path count as a no instead of throwing.
bool isRepository(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "content", ec) &&
           std::filesystem::is_directory(dir / "engine" / "include" / "kiln", ec);
}

} // namespace

Layout layoutOf(kiln::Size frame) {
    return frame == kWideFrame ? Layout::Wide : Layout::Narrow;
}

// Gives one fixed frame for each layout, so going from a frame to its layout and back can change
// the size: 1024 x 768 is Narrow, and Narrow gives 1280 x 800.
kiln::Size frameOf(Layout layout) {
    return layout == Layout::Wide ? kWideFrame : kNarrowFrame;
}

std::string defaultContentRoot() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Where this link cannot be read, ec is set and the walk up from the executable is skipped.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (isRepository(dir)) return (dir / "content").string();
            // The parent of the root is the root itself, so without this stop the path would never
            // become empty and the loop would not end.
            if (dir == dir.root_path()) break;
        }
#ifdef WRENLY_SOURCE_DIR
    if (isRepository(WRENLY_SOURCE_DIR)) return (fs::path(WRENLY_SOURCE_DIR) / "content").string();
#endif
    return "content";
}

// The callback holds this, which is one reason the harness cannot be copied. switchToken_ is
// declared last, so switches_ is already set when the subscription starts.
Harness::Harness()
    : director_(&kiln::director()), clock_(&kiln::clock()), input_(&kiln::input()),
      record_(std::make_unique<Recorder>()),
      switchToken_(kiln::journal().subscribe({"scene"}, [this](const kiln::Event&) { ++switches_; })) {}

Harness::~Harness() {
    // Unsubscribing comes first, so no scene event sent during the teardown below can reach a
    // harness that is going away.
    kiln::journal().unsubscribe(switchToken_);
    record_.reset();
    kiln::resetEngine();
    kiln::Texture::clearCache();
}

void Harness::boot(const BootOptions& options) {
    options_ = options;
    // The resolved folder is written back, so options() later tells the root really used.
    if (options_.contentRoot.empty()) options_.contentRoot = defaultContentRoot();
    step_.clear();
    fingers_ = {};
    deadline_.reset();
    touchesInFrame_ = 0;
    switches_ = 0;
    notes_.clear();
    record_.reset();
    kiln::resetEngine();
    // The old recorder was dropped before the reset and this one is made after it, so the new
    // record starts without the teardown's events. Both modes create an object, because record()
    // dereferences the pointer unchecked.
    record_ =
        options_.keepRecord ? std::make_unique<Recorder>() : std::make_unique<Recorder>(Recorder::nothing());

    kiln::director().setDeviceFrame(options_.frame);
    kiln::content().setStrict(options_.strictContent);
    kiln::content().setRoot(options_.contentRoot);
    kiln::content().forgetMissing();
    // A new run asks for every picture again, so each missing one is reported again.
    kiln::Texture::clearCache();
    kiln::settings().open(options_.settingsFile);
    // Seeded before install and launch, so random numbers drawn while the game starts already
    // follow from the seed.
    kiln::seedRandom(options_.seed);

    if (options_.install) options_.install();
    // Like a device: the library's native entry first, then the application's launch.
    if (kiln::hasNativeEntry()) kiln::runNativeEntry();
    // Asked only after install and the native entry have run, so an application object made by
    // either is found.
    if (kiln::Application::instance()) kiln::Application::launch();
}

// ---- time ---------------------------------------------------------------------------------------

void Harness::setDeadline(double at, std::string message) {
    deadline_ = Deadline{at, std::move(message)};
}

bool Harness::frameOnce() {
    // The test is strict, so a frame asked for exactly at the limit still plays. The throw leaves
    // the deadline set: whoever catches it and ticks on gets it again until clearDeadline.
    if (deadline_ && now() > deadline_->at) fail(deadline_->message);
    // A run that keeps no record keeps none of the stand-in's own log of Java calls either (the
    // trace has them as "java" events): it would grow with every call for as long as play goes on.
    if (!options_.keepRecord) kiln::java::clearCalls();
    return director_->tick();
}

void Harness::tick(int frames) {
    for (int i = 0; i < frames; ++i)
        if (!frameOnce()) break;
}

void Harness::advance(double seconds) {
    // Written as a negated comparison so that NaN returns here too, along with zero and negative
    // times.
    if (!(seconds > 0)) return;
    // The small subtraction absorbs rounding: a quotient of 3.0000000001 gives 3 frames, where a
    // bare ceil would give 4.
    double frames = std::ceil(seconds / frameDelta() - 1e-6);
    // The cap keeps the cast within the range of int, even for an infinite time.
    tick(static_cast<int>(std::min(frames, 1e9)));
}

// The condition is asked before each frame and once more after the last, so a budget of 6 frames
// asks up to 7 times and a budget of 0 asks once. A passed deadline still throws from here,
// through frameOnce.
bool Harness::waitFor(const std::function<bool()>& done, double budget) {
    double limit = std::max(0.0, std::ceil(budget / frameDelta() - 1e-6));
    for (double frames = 0; frames < limit; ++frames) {
        if (done()) return true;
        if (!frameOnce()) return done();
    }
    return done();
}

void Harness::runUntil(const std::function<bool()>& done, double budget, const std::string& what) {
    if (waitFor(done, budget)) return;
    // waitFor answers false both for a spent budget and for an ended director, so the two are told
    // apart here.
    if (director_->hasEnded()) fail("the director ended while waiting for " + what);
    fail("waited " + seconds3(budget) + " s for " + what);
}

void Harness::runUntilScene(const std::string& className, double budget) {
    runUntil([&] { return runningClassName() == className; }, budget, "the scene " + className);
}

double Harness::now() const {
    return clock_->now;
}
std::uint64_t Harness::frame() const {
    return clock_->frame;
}
double Harness::frameDelta() const {
    return director_->frameInterval();
}

std::string Harness::where() const {
    std::string name = runningClassName();
    std::string out = "; running scene: " + (name.empty() ? std::string("none") : name);
    if (!step_.empty()) out += "; step: " + step_;
    return out;
}

void Harness::fail(const std::string& message) const {
    throw Stuck(message + where());
}

// ---- gestures -----------------------------------------------------------------------------------

Harness::Finger& Harness::fingerState(int finger) {
    // Throws for a number out of range, whereas pressed and finger answer false and the origin for
    // it.
    if (finger < 1 || finger > kFingers) fail("there is no finger " + std::to_string(finger));
    return fingers_[static_cast<std::size_t>(finger - 1)];
}

bool Harness::pressed(int finger) const {
    return finger >= 1 && finger <= kFingers && fingers_[static_cast<std::size_t>(finger - 1)].down;
}

kiln::Vec2 Harness::finger(int which) const {
    return which >= 1 && which <= kFingers ? fingers_[static_cast<std::size_t>(which - 1)].at : kiln::Vec2{};
}

void Harness::touch(kiln::TouchPhase phase, kiln::Vec2 p, int finger) {
    Finger& f = fingerState(finger);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) fail("a touch at a point that is not finite");
    // A loop that only touches never lets virtual time pass, so no deadline would stop it.
    if (frame() != touchFrame_) touchFrame_ = frame(), touchesInFrame_ = 0;
    // The 10000th touch in a frame still passes and the next one throws.
    if (++touchesInFrame_ > kMaxTouchesInOneFrame)
        fail(std::to_string(kMaxTouchesInOneFrame) + " touches without a frame in between");
    f.at = p;
    const int slot = finger - 1; // the stand-in counts its finger slots from 0
    switch (phase) {
    case kiln::TouchPhase::Began:
        input_->touchBegan(p, slot);
        break;
    case kiln::TouchPhase::Moved:
        input_->touchMoved(p, slot);
        break;
    case kiln::TouchPhase::Ended:
        input_->touchEnded(p, slot);
        break;
    case kiln::TouchPhase::Cancelled:
        input_->touchCancelled(p, slot);
        break;
    }
}

// A finger 1 still down is lifted first, so the engine does not get a second Began without an end.
// A hold of 0 plays no frame between press and release.
void Harness::tap(kiln::Vec2 p, double hold) {
    if (pressed()) release();
    press(p);
    advance(hold);
    release();
}

void Harness::tap(const kiln::Node* node, double hold) {
    if (!node) fail("tap on a node that does not exist");
    // The centre is worked out once, before the press, so the node may move or be freed during the
    // hold.
    tap(screenBox(node).center(), hold);
}

void Harness::tapPicture(const std::string& picture) {
    kiln::Node* node = nodeWithPicture(picture);
    if (!node) fail("no node of the running scene shows the picture \"" + picture + "\"");
    tap(node);
}

void Harness::press(kiln::Vec2 p, int finger) {
    touch(kiln::TouchPhase::Began, p, finger);
    // Marked down only after the touch went through, so a refused press leaves the finger's state
    // unchanged.
    fingerState(finger).down = true;
}

void Harness::moveTo(kiln::Vec2 p, double seconds, int finger) {
    if (!pressed(finger)) fail("move without a pressed finger");
    // Copied because every touch below overwrites the finger's stored point.
    const kiln::Vec2 from = fingerState(finger).at;
    // For 100 units this gives 13 steps of at most 8. With 0.5 s and a frame of 1/60 s, byTime is
    // 30, and the larger number wins.
    double bySpace = std::ceil(from.distance(p) / kMoveStep);
    double byTime = seconds > 0 ? std::round(seconds / frameDelta()) : 0;
    // A point too far to walk in steps (or not finite) is refused by the first move.
    int steps =
        std::isfinite(bySpace) ? static_cast<int>(std::clamp(std::max(bySpace, byTime), 1.0, 1e6)) : 1;
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        // The last step uses p itself, so rounding cannot leave the finger beside its goal.
        touch(kiln::TouchPhase::Moved, i == steps ? p : from + (p - from) * f, finger);
        tick();
    }
}

void Harness::jumpTo(kiln::Vec2 p, int finger) {
    if (!pressed(finger)) fail("move without a pressed finger");
    touch(kiln::TouchPhase::Moved, p, finger);
    tick();
}

void Harness::release(int finger) {
    if (!pressed(finger)) fail("release without a pressed finger");
    Finger& f = fingerState(finger);
    touch(kiln::TouchPhase::Ended, f.at, finger);
    f.down = false;
}

void Harness::cancel(int finger) {
    // Returns quietly when the finger is up, unlike release, so it can be called without knowing
    // the state.
    if (!pressed(finger)) return;
    Finger& f = fingerState(finger);
    touch(kiln::TouchPhase::Cancelled, f.at, finger);
    f.down = false;
}

void Harness::drag(const std::vector<kiln::Vec2>& path, double seconds) {
    if (path.empty()) return;
    if (pressed()) release();
    press(path.front());
    double total = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        total += path[i - 1].distance(path[i]);
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Time is shared by length for an even speed: legs of 300 and 100 units over 2 s take 1.5
        // s and 0.5 s. When all points coincide the legs share it equally. Each leg plays at least
        // one frame, so a path of many points can outlast the given time.
        double share = total > 0 ? path[i - 1].distance(path[i]) / total : 1.0 / double(path.size() - 1);
        moveTo(path[i], seconds * share);
    }
    // A single point has no legs, so the finger just rests there for the whole time.
    if (path.size() == 1) advance(seconds);
    release();
}

void Harness::hold(kiln::Vec2 p, double seconds) {
    if (pressed()) release();
    press(p);
    advance(seconds);
    release();
}

void Harness::scrub(const kiln::Rect& area, double seconds, int rows) {
    rows = std::max(rows, 1);
    std::vector<kiln::Vec2> path;
    // Both edges are included, so rows counts the gaps between strokes: 4 gives five strokes, at
    // 0, 1/4, 1/2, 3/4 and 1 of the height.
    for (int r = 0; r <= rows; ++r) {
        float y = area.minY() + area.size.height * static_cast<float>(r) / static_cast<float>(rows);
        // Directions alternate so that each stroke starts at the side where the last one ended,
        // and the link between them is vertical.
        bool leftToRight = r % 2 == 0;
        path.emplace_back(leftToRight ? area.minX() : area.maxX(), y);
        path.emplace_back(leftToRight ? area.maxX() : area.minX(), y);
    }
    drag(path, seconds);
}

void Harness::back() {
    // Sends only the key's release and plays no frame.
    kiln::input().keyReleased(kiln::KeyCode::Back);
}

void Harness::background() {
    if (auto* app = kiln::Application::instance())
        app->applicationDidEnterBackground();
    else
        kiln::log("no application to send to the background");
}

void Harness::foreground() {
    if (auto* app = kiln::Application::instance())
        app->applicationWillEnterForeground();
    else
        kiln::log("no application to bring to the foreground");
}

// ---- queries ------------------------------------------------------------------------------------

kiln::Scene* Harness::runningScene() const {
    return director_->running();
}

namespace {
const std::string kNoScene; // at namespace scope: the waits ask every frame, past no guard
} // namespace

const std::string& Harness::runningClassName() const {
    kiln::Scene* s = runningScene();
    return s ? s->className() : kNoScene;
}

std::vector<std::string> Harness::sceneStack() const {
    std::vector<std::string> out;
    for (kiln::Scene* s : kiln::director().stack())
        out.push_back(s ? s->className() : std::string("?"));
    return out;
}

// The pointers are borrowed from the live tree, so fetch them again after playing frames.
std::vector<kiln::Node*> Harness::nodes() const {
    kiln::Scene* scene = runningScene();
    if (!scene) return {};
    std::vector<kiln::Node*> out = kiln::drawOrder(scene);
    // A transition shows two scenes that need not be its children.
    if (auto* t = dynamic_cast<kiln::Transition*>(scene)) {
        // The lower scene goes first, which keeps the top scene's nodes at the end, where
        // nodeWithPicture starts its search.
        kiln::Scene* first = t->incomingOnTop() ? t->outgoing() : t->incoming();
        kiln::Scene* second = t->incomingOnTop() ? t->incoming() : t->outgoing();
        for (kiln::Scene* s : {first, second})
            if (s && !t->isAncestorOf(s)) {
                auto more = kiln::drawOrder(s);
                out.insert(out.end(), more.begin(), more.end());
            }
    }
    return out;
}

std::vector<kiln::Node*> Harness::nodesWithPicture(const std::string& picture) const {
    std::vector<kiln::Node*> out;
    for (kiln::Node* n : nodes())
        if (pictureOf(n) == picture) out.push_back(n);
    return out;
}

std::vector<kiln::Node*> Harness::nodesWithTag(int tag) const {
    std::vector<kiln::Node*> out;
    for (kiln::Node* n : nodes())
        if (n->tag() == tag) out.push_back(n);
    return out;
}

kiln::Node* Harness::nodeWithPicture(const std::string& picture) const {
    auto all = nodesWithPicture(picture);
    // The one drawn last is on top; prefer one that is shown and has an area to touch.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        kiln::Rect box = screenBox(*it);
        if (isShown(*it) && box.size.width > 0 && box.size.height > 0) return *it;
    }
    // Second choice: a shown node whose box has no area. Hidden matches are passed over, so the
    // result can be null although nodesWithPicture finds some.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (isShown(*it)) return *it;
    return nullptr;
}

kiln::Rect Harness::screenBox(const kiln::Node* node) {
    return node ? node->worldBoundingBox() : kiln::Rect{};
}

bool Harness::isPaused(const kiln::Node* node) {
    return node && node->isPaused();
}

bool Harness::isShown(const kiln::Node* node) {
    for (const kiln::Node* n = node; n; n = n->parent())
        if (!n->isVisible()) return false;
    // For null the loop above does not run, and the answer is false.
    return node != nullptr;
}

std::size_t Harness::runningActions(const kiln::Node* node) {
    return node ? node->runningActionCount() : 0;
}

std::string Harness::pictureOf(const kiln::Node* node) {
    auto* sprite = dynamic_cast<const kiln::Sprite*>(node);
    return sprite ? sprite->pictureName() : std::string();
}

} // namespace play
