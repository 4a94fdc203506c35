// The test kit over the stand-in: boots the game as a device would, drives the virtual clock,
// injects gestures in design units, answers questions about the running scene and records every
// observable event. The `wrenly` command and the tests both play through it.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/journal.hpp"
#include "play/recorder.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kiln {
enum class TouchPhase;
class Director;
class InputDispatcher;
class Node;
class Scene;
struct VirtualClock;
} // namespace kiln

namespace play {

// A bounded wait ran out. The message names what was awaited, the running scene and the step.
class Stuck : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The scene a recipe waits in is no longer the running one: the steps it still meant to play there
// were done by other hands (random input, say). The player goes on with whatever scene runs now;
// anywhere else it is a stop like any other.
class SceneMovedOn : public Stuck {
  public:
    using Stuck::Stuck;
};

enum class Layout { Wide, Narrow };

// The device frame the game classifies: exactly 1216 x 800 is the wide layout, any other frame
// the narrow one.
constexpr kiln::Size kWideFrame{1216, 800};
constexpr kiln::Size kNarrowFrame{1280, 800};
Layout layoutOf(kiln::Size frame);
kiln::Size frameOf(Layout layout);

// The repository's content/ folder, found from WRENLY_SOURCE_DIR's value baked in at build time
// or by walking up from the running executable; "content" when neither finds it.
std::string defaultContentRoot();

struct BootOptions {
    kiln::Size frame = kWideFrame;
    std::string contentRoot;  // "" = defaultContentRoot()
    std::string settingsFile; // "" = settings live in memory only (nothing persists)
    std::uint64_t seed = 1;
    bool strictContent = false;
    // Keep every event since boot for the recorders below (tests read them). A long run turns it
    // off: the trace and the transcript stream each event out as it comes, so nothing piles up
    // (the stand-in's log of Java calls is then let go of every frame as well).
    bool keepRecord = true;
    // Called after the engine was reset and configured, before the native entry runs: the place
    // where the game registers its native entry and application object.
    std::function<void()> install;
};

class Harness {
  public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Resets the engine, sets the frame, content, settings and seed, then runs the registered
    // native entry and the application's did-finish-launching (either may be absent).
    void boot(const BootOptions& options = {});
    const BootOptions& options() const { return options_; }
    Layout layout() const { return layoutOf(options_.frame); }

    // --- time (virtual) ---
    void tick(int frames = 1);
    void advance(double seconds); // whole frames, at least the given time
    // Ticks until `done` holds (checked before every frame); throws Stuck once `budget` virtual
    // seconds have run without it.
    void runUntil(const std::function<bool()>& done, double budget, const std::string& what);
    // The same, answering false instead of throwing.
    bool waitFor(const std::function<bool()>& done, double budget);
    void runUntilScene(const std::string& className, double budget);
    double now() const;
    std::uint64_t frame() const;
    double frameDelta() const;

    // A hard limit on virtual time for everything played from here on: the first frame asked for
    // after `at` throws Stuck with `message` (and the scene and step). It bounds every loop of a
    // recipe, however it is written, since every wait and gesture plays its frames through here.
    void setDeadline(double at, std::string message);
    void clearDeadline() { deadline_.reset(); }

    // What the current recipe is doing, named in Stuck messages.
    void step(std::string label) { step_ = std::move(label); }
    const std::string& currentStep() const { return step_; }
    // Throws Stuck with the scene and step added to the message.
    [[noreturn]] void fail(const std::string& message) const;

    // --- gestures, in design units (GL space, y up) ---
    // Fingers are numbered from 1, like a hand's: taps, drags, holds and scrubs use finger 1, and
    // press, move, jump and release may name finger 2 to play a second finger on the screen.
    static constexpr int kFingers = 2;
    static constexpr double kTapHold = 0.05; // a finger rests this long on a tap
    static constexpr float kMoveStep = 8.f;  // largest distance between two moves
    void tap(kiln::Vec2 p, double hold = kTapHold);
    void tap(const kiln::Node* node, double hold = kTapHold); // the centre of its on-screen box
    // Taps the topmost visible node showing the picture; throws Stuck when there is none.
    void tapPicture(const std::string& picture);
    // A point that is not finite is refused with Stuck, as no finger can touch it.
    void press(kiln::Vec2 p, int finger = 1);
    // Moves the pressed finger in steps of at most kMoveStep, one frame apart, spread over
    // `seconds` when that is longer.
    void moveTo(kiln::Vec2 p, double seconds = 0, int finger = 1);
    // Moves the pressed finger to the point in one move, then plays one frame: a quick flick.
    void jumpTo(kiln::Vec2 p, int finger = 1);
    void release(int finger = 1);
    void cancel(int finger = 1);
    bool pressed(int finger = 1) const;
    kiln::Vec2 finger(int which = 1) const; // where the finger is (or was last)
    void drag(const std::vector<kiln::Vec2>& path, double seconds);
    void drag(kiln::Vec2 from, kiln::Vec2 to, double seconds) { drag({from, to}, seconds); }
    void hold(kiln::Vec2 p, double seconds);
    // Rubs back and forth over the area in `rows` sweeps.
    void scrub(const kiln::Rect& area, double seconds, int rows = 4);
    void back();
    void background();
    void foreground();

    // --- queries ---
    kiln::Scene* runningScene() const;
    const std::string& runningClassName() const; // "" when no scene runs
    std::vector<std::string> sceneStack() const; // bottom first
    // Scene switches since boot, counted from the journal's "scene" events. A scene is told as new
    // by this count, never by its address: one made after another was freed can take that address.
    std::uint64_t switchCount() const { return switches_; }
    // Nodes of the running scene's tree in draw order (a transition's scenes included).
    std::vector<kiln::Node*> nodes() const;
    std::vector<kiln::Node*> nodesWithPicture(const std::string& picture) const;
    std::vector<kiln::Node*> nodesWithTag(int tag) const;
    kiln::Node* nodeWithPicture(const std::string& picture) const; // topmost, or null
    static kiln::Rect screenBox(const kiln::Node* node);
    static bool isPaused(const kiln::Node* node);
    static bool isShown(const kiln::Node* node); // it and all its parents visible
    static std::size_t runningActions(const kiln::Node* node);
    static std::string pictureOf(const kiln::Node* node); // "" when not a sprite

    // --- notes: what recipes remember about this run (a few words each), kept from boot ---
    void note(const std::string& what) { notes_.insert(what); }
    bool noted(const std::string& what) const { return notes_.count(what) != 0; }

    // --- recorders: every event since boot (none when the boot's keepRecord is off) ---
    const Recorder& record() const { return *record_; }
    std::vector<kiln::Event> effects() const { return record_->of("effect"); }
    std::vector<std::string> effectFiles() const { return record_->texts("effect", "file"); }
    std::vector<kiln::Event> effectStops() const { return record_->of("effect-stop"); }
    std::vector<std::string> musicFiles() const { return record_->texts("music", "file"); }
    std::vector<kiln::Event> volumes() const { return record_->of("volume"); }
    std::vector<kiln::Event> javaCalls() const { return record_->of("java"); }
    std::vector<std::string> urls() const { return record_->texts("url", "address"); }
    std::vector<std::string> logLines() const { return record_->texts("log", "text"); }
    std::vector<kiln::Event> settingWrites() const { return record_->of("setting"); }
    std::vector<kiln::Event> sceneSwitches() const { return record_->of("scene"); }
    std::vector<std::string> sceneNames() const { return record_->texts("scene", "name"); }
    std::vector<kiln::Event> touches() const { return record_->of("touch"); }
    std::vector<std::string> missingFiles() const { return record_->texts("missing", "file"); }
    void clearRecords() { record_->clear(); }

    // The level the player is after; recipes of the level map read it.
    int wantedLevel = 1;

    // Touches injected without a frame in between before the harness calls it a loop.
    static constexpr int kMaxTouchesInOneFrame = 10000;

  private:
    struct Finger {
        bool down = false;
        kiln::Vec2 at;
    };
    Finger& fingerState(int finger);
    void touch(kiln::TouchPhase phase, kiln::Vec2 p, int finger);
    std::string where() const;
    // One frame; false once the director has ended.
    bool frameOnce();

    // The stand-in's director and clock live as long as the process: held here, the waits that
    // ask them every frame skip the accessors' guards.
    kiln::Director* director_;
    kiln::VirtualClock* clock_;
    kiln::InputDispatcher* input_; // every injected touch goes to it
    BootOptions options_;
    std::unique_ptr<Recorder> record_;
    std::string step_;
    std::array<Finger, kFingers> fingers_{};
    struct Deadline {
        double at;
        std::string message;
    };
    std::optional<Deadline> deadline_;
    std::set<std::string> notes_;
    std::uint64_t touchFrame_ = 0;
    int touchesInFrame_ = 0;
    std::uint64_t switches_ = 0;
    int switchToken_ = 0;
};

} // namespace play
