// Recipes for the phone call, the tool box and the drive.
#pragma once

#include <functional>

namespace play {
class Harness;
class Recipes;
} // namespace play

// How the story scenes are played: through, or by their Skip buttons. The tool box offers Skip
// only from the run's second tool box on; until then it is solved whatever the choice.
struct StoryPace {
    bool skipCall = false;
    bool skipBox = false;
    bool skipDrive = false;
};

// Wrenly_StoryView: lets the call play to the hang-up (or taps Skip), then waits for the tool box.
// Wrenly_Phase8_BoxView: waits for the hint, taps the lid and drags each offered tool onto its own
// outline (or taps Skip when it is shown), then waits for the drive. CarMoveView: waits for the
// departure (or taps Skip), then waits for the hub.
void installStoryRecipes(play::Recipes& recipes, StoryPace pace = {});

// The tool box played by hand from where it stands: the lid (when still closed), then every tool
// not yet in, each dragged from the tray onto its own outline as it is offered. Returns once the
// last tool is in, with the scene still running (or ends the recipe when the box has given way).
// `onOffer`, when given, hears each tool as it lies ready on the tray.
void solveToolBox(play::Harness& h, const std::function<void(int tool)>& onOffer = {});
