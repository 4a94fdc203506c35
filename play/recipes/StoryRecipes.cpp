#include "play/recipes/StoryRecipes.hpp"

#include "play/harness.hpp"
#include "play/recipe_book.hpp"
#include "play/recipes/PopupRecipes.hpp"
#include "play/recipes/SceneLayer.hpp"
#include "shell/Globals.hpp"
#include "story/CarMoveView.hpp"
#include "story/Wrenly_Phase8_BoxView.hpp"
#include "story/Wrenly_StoryView.hpp"

#include "kiln/input.hpp"
#include "kiln/sprite.hpp"

#include <string>

namespace {

// The longest call ends 4 s + 31.78 s in; then the hang-up's 1 s and the 1 s round fade.
constexpr double kCallBudget = 42.0;
// After Skip: the 1 s round fade.
constexpr double kSkipBudget = 4.0;
// The hint shows 6.18 s after the box was built.
constexpr double kHintBudget = 9.0;
// An offered tool reaches the tray 0.8 s after the offer.
constexpr double kOfferBudget = 3.0;
// After the sixth drop: lid 0.5 s, burst 0.3 s, 1 s, then the 1 s round fade.
constexpr double kBoxEndBudget = 5.0;
// The departure comes before 8 s; then the 1 s round fade.
constexpr double kDriveBudget = 11.0;

using recipe::sceneLayer;

void leave(play::Harness& h, const std::string& from, double budget, const std::string& what) {
    h.runUntil([&] { return h.runningClassName() != from; }, budget, what);
}

bool shown(const kiln::Node* node) {
    return play::Harness::isShown(node) && node->scaleX() > 0.f && node->scaleY() > 0.f;
}

// The offered tool rests on the tray and can be taken.
bool toolReady(const Wrenly_Phase8_BoxView* box) {
    if (!box) return false;
    const Wrenly_Phase8_BoxView::View v = box->view();
    if (v.currentTool < 0 || v.currentTool >= Wrenly_Phase8_BoxView::kTools) return false;
    const kiln::Sprite* tool = v.toolSprites[v.currentTool];
    return tool && !box->isInBox(v.currentTool) && tool->scaleX() >= 1.f && tool->runningActionCount() == 0;
}

} // namespace

void solveToolBox(play::Harness& h, const std::function<void(int tool)>& onOffer) {
    using B = Wrenly_Phase8_BoxView;
    auto box = [&] { return sceneLayer<B>(h, B::kClassName); };
    // Every wait ends the recipe once the box has given way (random input may have tapped Skip).
    auto waitFor = [&](const std::function<bool(B*)>& done, double budget, const std::string& what) {
        return recipe::waitUntil<B>(h, B::kClassName, sceneLayer<B>, done, what, budget);
    };
    auto allIn = [](const B* b) {
        for (int tool = 0; tool < B::kTools; ++tool)
            if (!b->isInBox(tool)) return false;
        return true;
    };
    if (!box()) h.fail("the tool box is not running");
    if (box()->view().lidSprite->tag() == 0) {
        B* b =
            waitFor([](B* l) { return l->view().hintHand->isVisible() || l->view().lidSprite->tag() != 0; },
                    kHintBudget, "the hint at the lid");
        if (b->view().lidSprite->tag() == 0) {
            h.step("opening the lid");
            h.tap(b->view().lidSprite);
        }
    }
    // The tool on offer and every tool not offered yet, as the box stands: a tool already in stays in.
    for (int round = 0; round <= B::kTools; ++round) {
        if (allIn(box())) return;
        B* b = waitFor([&](B* l) { return toolReady(l) || allIn(l); }, kOfferBudget,
                       "waiting for tool " + std::to_string(round + 1) + " on the tray");
        if (allIn(b)) return;
        const int tool = b->view().currentTool;
        if (onOffer) onOffer(tool);
        h.step("dragging tool " + std::to_string(tool) + " onto its outline");
        h.press(play::Harness::screenBox(b->view().toolSprites[tool]).center());
        if (box()->view().draggedTool != tool)
            h.fail("tool " + std::to_string(tool) + " could not be picked up");
        // The tool rides 0.3 x I5_Width above the finger (on the narrow layout).
        const kiln::Vec2 outline = play::Harness::screenBox(b->view().silhouetteSprites[tool]).center();
        h.moveTo({outline.x, outline.y - 0.3f * static_cast<float>(I5_Width)});
        const bool dropped = box() && box()->isInBox(tool);
        h.release();
        if (!dropped) h.fail("tool " + std::to_string(tool) + " did not drop on its outline");
    }
    h.fail("the tools did not all go in");
}

void installStoryRecipes(play::Recipes& recipes, StoryPace pace) {
    recipes.add(Wrenly_StoryView::kClassName, [pace](play::Harness& h) {
        letPausePopupGo(h);
        auto* call = sceneLayer<Wrenly_StoryView>(h, Wrenly_StoryView::kClassName);
        if (pace.skipCall && call && call->skipButton && kiln::input().isEnabled()) {
            h.step("skipping the phone call");
            h.tap(call->skipButton);
            leave(h, Wrenly_StoryView::kClassName, kSkipBudget, "the tool box after Skip");
            return;
        }
        h.step("listening to the phone call");
        leave(h, Wrenly_StoryView::kClassName, kCallBudget, "the phone call to end");
    });

    recipes.add(Wrenly_Phase8_BoxView::kClassName, [pace](play::Harness& h) {
        letPausePopupGo(h);
        auto* box = sceneLayer<Wrenly_Phase8_BoxView>(h, Wrenly_Phase8_BoxView::kClassName);
        if (pace.skipBox && box && shown(box->view().skipButton)) {
            h.step("skipping the tool box");
            h.tap(box->view().skipButton);
            leave(h, Wrenly_Phase8_BoxView::kClassName, kSkipBudget, "the drive after Skip");
            return;
        }
        // Random input may already have tapped Skip or filled the box.
        if (box && !box->isLeaving()) solveToolBox(h);
        h.step("waiting for the drive");
        leave(h, Wrenly_Phase8_BoxView::kClassName, kBoxEndBudget, "the drive after the sixth tool");
    });

    recipes.add(CarMoveView::kClassName, [pace](play::Harness& h) {
        auto* drive = sceneLayer<CarMoveView>(h, CarMoveView::kClassName);
        if (pace.skipDrive && drive && drive->skipButton) {
            h.step("skipping the drive");
            h.tap(drive->skipButton);
            leave(h, CarMoveView::kClassName, kSkipBudget, "the job hub after Skip");
            return;
        }
        h.step("driving to the customer");
        leave(h, CarMoveView::kClassName, kDriveBudget, "the job hub after the drive");
    });
}
