// The on-site lines of the six jobs: the arrival lines the hero and the customer exchange when the
// van has arrived, the point where the dialogue hands the scene to the repair, the closing lines
// and the end that opens the reward panel. Each script is a list of steps (a wait, then one thing)
// that the dialogue layer turns into one action sequence; a second script per level is played
// when the player skips the arrival lines.
#pragma once

#include <span>

enum class DialogueSpeaker { Customer, Hero };

// One bubble text: shown for `seconds`, its label moved by (dx, dy) inside the bubble.
struct DialogueText {
    const char* text = nullptr;
    float seconds = 0.f;
    float dx = 0.f;
    float dy = 0.f;
};

// A spoken line: the voice file and the bubble's first text; the second text (when it has one)
// follows once the first text's seconds have run.
struct DialogueLine {
    DialogueSpeaker who = DialogueSpeaker::Hero;
    const char* voice = nullptr;
    DialogueText first;
    DialogueText second;

    bool hasSecond() const { return second.text != nullptr; }
};

enum class DialogueStepKind {
    Line,             // a spoken line
    FirstClosingLine, // the first line after the repair: Skip comes back (tag 2) first
    Midpoint,         // the arrival lines are done: both idle, state 3, the script waits
    Walk,             // level 4: the customer leads the hero to the fridge; the midpoint on arrival
    Nothing,          // an empty step that only takes its wait
    End,              // both idle, state 3, the reward panel
};

struct DialogueStep {
    float wait = 0.f; // seconds on the script's carrier node before the step
    DialogueStepKind kind = DialogueStepKind::Nothing;
    const DialogueLine* line = nullptr; // for Line and FirstClosingLine
};

struct DialogueScript {
    std::span<const DialogueStep> steps;     // the arrival lines, the midpoint, the closing lines, the end
    std::span<const DialogueStep> afterSkip; // what is left to play after Skip in the arrival lines
};

// The level's scripts, 1 to 6; null for any other level.
const DialogueScript* DialogueScriptFor(int level);
