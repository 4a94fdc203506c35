/*
 * Exercises nodes in a running scene: pausing, geometry, drawing order, lifetime, hooks, opacity,
 * label sizes and what a render texture records. The tests build nodes, let virtual frames pass
 * and then read the state back, so the number of frames stepped is part of most timing checks. New
 * nodes start out held by the auto-release pool, and a parent adds its own reference. Draining the
 * pool therefore decides when an unparented node dies, and raw pointers must not be used after
 * that.
 */
#include "engine/core_fixture.hpp"

#include "kiln/label.hpp"
#include "kiln/render_texture.hpp"
#include "kiln/sprite.hpp"

using namespace kiln;
using kiln_test::CoreTest;

namespace {
// Counts its own destruction in an int owned by the test, which must outlive the node. The counter
// is set in create, before the pool can drop the node, because the destructor writes through it.
class Tracked : public Node {
  public:
    static Tracked* create(int* destroyed) {
        auto* t = makeAuto<Tracked>();
        t->destroyed_ = destroyed;
        return t;
    }
    ~Tracked() override { ++*destroyed_; }

  private:
    int* destroyed_ = nullptr;
};

// Compares within a thousandth, since scales such as 0.8f and quarter turns do not give exact
// floats.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}
} // namespace

using NodeTest = CoreTest;

TEST_F(NodeTest, PauseOfASubtreeAndAChildAddedToAPausedRunningParent) {
    Node* parent = node();
    Node* child = Node::create();
    parent->addChild(child);
    int parentTicks = 0, childTicks = 0, lateTicks = 0;
    parent->schedule("t", [&](float) { ++parentTicks; });
    child->schedule("t", [&](float) { ++childTicks; });
    parent->pauseRecursive();
    EXPECT_TRUE(parent->isPaused());
    EXPECT_TRUE(child->isPaused());
    frames(3);
    // Neither count can go down, so a zero sum proves that both stayed at zero.
    EXPECT_EQ(parentTicks + childTicks, 0);

    // Added to a running parent, it enters and runs although the parent is paused.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_FALSE(late->isPaused());
    late->schedule("t", [&](float) { ++lateTicks; });
    frames(3);
    EXPECT_EQ(lateTicks, 3);
    EXPECT_EQ(parentTicks, 0);

    // Leaving and entering again (a scene covered and uncovered) resumes everything, also what was
    // paused on purpose before.
    scene()->onExit();
    // Calling onExit on the scene reaches its descendants, so late is paused without having been
    // asked itself.
    EXPECT_TRUE(late->isPaused());
    frames(3);
    EXPECT_EQ(lateTicks, 3);
    scene()->onEnter();
    frames(2);
    // Parent and child ticked only in these last two frames; late adds them to its earlier three,
    // giving five.
    EXPECT_EQ(parentTicks, 2);
    EXPECT_EQ(childTicks, 2);
    EXPECT_EQ(lateTicks, 5);
}

TEST_F(NodeTest, BoundingBoxesAndConversionsUnderAScaledLayer) {
    auto* layer = Layer::create();
    scene()->addChild(layer);
    layer->setScaleX(0.8f);
    auto* button = Sprite::create();
    button->setTextureRect({0, 0, 40, 20});
    button->setPosition(-70.f, 400.f);
    layer->addChild(button);
    // Layers pivot about the window centre: x = 512 + (-70 - 512) x 0.8.
    Vec2 onScreen = button->toWorldSpaceAR({0, 0});
    EXPECT_NEAR(onScreen.x, 46.4f, 1e-3);
    EXPECT_NEAR(onScreen.y, 400.f, 1e-3);
    // And back: a touch there lands on the button's anchor.
    Vec2 back = layer->toNodeSpace(onScreen);
    EXPECT_NEAR(back.x, -70.f, 1e-3);
    // The box is in the layer's own space, so the layer's scale does not show: -70 - 20 = -90 and
    // 400 - 10 = 390.
    expectRect(button->boundingBox(), -90, 390, 40, 20);
    // In the world the width shrinks to 40 x 0.8 = 32, so the left edge lies 16 from the anchor;
    // the height keeps its 20.
    expectRect(button->worldBoundingBox(), 46.4f - 16.f, 390, 32, 20);

    // A scene squashed in y moves every conversion about the window centre.
    scene()->setScaleY(0.5f);
    // The point is 50 above the centre on screen, which is 50 / 0.5 = 100 above it inside the
    // scene: 384 + 100 = 484.
    EXPECT_NEAR(layer->toNodeSpace({512.f, 384.f + 50.f}).y, 484.f, 1e-3);
    scene()->setScaleY(1.f);

    // Each box is for a 40 x 20 sprite at (100, 100). With anchor (0, 1) it runs right and down
    // from there, hence (100, 80); a quarter turn swaps the sides, giving 20 x 40 from (90, 80).
    struct Case {
        Vec2 anchor;
        float sx, sy, rotation;
        Rect box;
    } cases[] = {
        {{0.5f, 0.5f}, 1, 1, 0, {80, 90, 40, 20}},  {{0.f, 1.f}, 1, 1, 0, {100, 80, 40, 20}},
        {{0.5f, 0.5f}, -1, 1, 0, {80, 90, 40, 20}}, // mirrored, same box
        {{0.5f, 0.5f}, 2, 2, 0, {60, 80, 80, 40}},  {{0.5f, 0.5f}, 1, 1, 90, {90, 80, 20, 40}},
        {{0.5f, 0.5f}, 0, 0, 0, {100, 100, 0, 0}},
    };
    for (const Case& c : cases) {
        auto* s = Sprite::create();
        s->setTextureRect({0, 0, 40, 20});
        s->setPosition(100, 100);
        s->setAnchor(c.anchor);
        s->setScale(c.sx, c.sy);
        s->setRotation(c.rotation);
        expectRect(s->boundingBox(), c.box.minX(), c.box.minY(), c.box.size.width, c.box.size.height);
    }

    // Empty sprites have a point box that contains nothing; scale 0 has no inverse.
    auto* empty = Sprite::create();
    empty->setPosition(10, 10);
    layer->addChild(empty);
    EXPECT_FALSE(empty->boundingBox().containsPoint({10, 10}));
    auto* popup = Layer::create();
    scene()->addChild(popup);
    popup->setScale(0.f);
    EXPECT_EQ(popup->toNodeSpace({512, 384}), kUnreachablePoint);
}

TEST_F(NodeTest, ChildOrderZTiesArrivalAndGlobalZ) {
    Node* root = node();
    auto make = [&](const char* name, int z) {
        Node* n = Node::create();
        n->setName(name);
        root->addChild(n, z);
        return n;
    };
    Node* a = make("a", 0);
    Node* b = make("b", 0);
    Node* back = make("back", -1);
    Node* c = make("c", 2);
    auto names = [&] {
        std::string s;
        for (Node* n : drawOrder(root))
            s += (n->name().empty() ? "root" : n->name()) + " ";
        return s;
    };
    // A negative z draws before the parent itself; equal z keeps the order of arrival.
    EXPECT_EQ(names(), "back root a b c ");
    a->setLocalZ(0); // same value: nothing moves
    EXPECT_EQ(names(), "back root a b c ");
    root->reorderChild(a, 0); // explicit reorder: in front of its equal-z siblings
    EXPECT_EQ(names(), "back root b a c ");
    b->setLocalZ(2); // a new value: in front of the others at that z
    EXPECT_EQ(names(), "back root a c b ");
    // Global z outranks the local order, so back moves from before its parent to the very end.
    back->setGlobalZ(10.f);
    EXPECT_EQ(names(), "root a c b back ");

    c->setTag(7);
    b->setTag(7);
    EXPECT_EQ(root->getChildByTag(7), c) << "first match in drawing order";
    // Only the first match goes; b has the same tag and is found next.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), b);
}

TEST_F(NodeTest, ReferenceCountingAndDestructionTakeActionsAndTimersAlong) {
    int destroyed = 0;
    {
        Tracked::create(&destroyed); // nobody retains it
        EXPECT_EQ(destroyed, 0);
        drainAutoreleasePool();
        EXPECT_EQ(destroyed, 1);
    }
    Tracked* kept = Tracked::create(&destroyed);
    scene()->addChild(kept);
    drainAutoreleasePool();
    // With the pool drained, the scene holds the one reference left.
    EXPECT_EQ(kept->referenceCount(), 1u);
    int fired = 0;
    kept->runAction(Sequence::create(Delay::create(0.5f), Callback::create([&] { ++fired; })));
    kept->scheduleOnce(
        "later", [&](float) { ++fired; }, 0.5f);
    kept->scheduleUpdate();
    // Held here so that the child outlives its parent and can still be asked about it below.
    Retained<Node> child(Node::create());
    kept->addChild(child.get());
    child->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    // Ten frames are well short of the 0.5 s delays, so the action and the timer are both still
    // pending at the removal.
    frames(10);
    kept->removeFromParent(false); // no cleanup: the last release destroys it and its things
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(scheduler().timerCount(), 0u);
    // Runs past the 0.5 s mark, where a leftover action or timer would have fired.
    frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(child->runningActionCount(), 1u) << "the orphan keeps its own actions, not stepped";

    // Removal without cleanup keeps actions; re-adding resumes them.
    Node* moved = node();
    moved->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    frames(30);
    // Keeps the node alive while it has no parent.
    Retained<Node> hold(moved);
    moved->removeFromParent(false);
    frames(30);
    // The action covers one point a frame, so the tolerance allows for about one frame; the 30
    // frames spent detached add nothing.
    EXPECT_NEAR(moved->positionX(), 30.f, 1.1f);
    scene()->addChild(moved);
    // One frame more than the 30 left, so the move surely ends and lands on 60.
    frames(31);
    EXPECT_FLOAT_EQ(moved->positionX(), 60.f);
}

TEST_F(NodeTest, CleanupAndDestroyHooksReachOtherModules) {
    std::vector<std::string> seen;
    int a = addNodeHook(NodeEvent::Cleanup, [&](Node* n) { seen.push_back("cleanup " + n->name()); });
    int b = addNodeHook(NodeEvent::Destroyed, [&](Node* n) { seen.push_back("destroyed " + n->name()); });
    Node* n = node();
    n->setName("n");
    n->removeFromParent();
    drainAutoreleasePool(); // the pool's reference was the last
    // The hooks write to the local list, so they must be gone before it is.
    removeNodeHook(a);
    removeNodeHook(b);
    EXPECT_EQ(seen, (std::vector<std::string>{"cleanup n", "destroyed n"}));
}

TEST_F(NodeTest, OpacityCascadesOnlyWhereAsked) {
    Node* panel = node();
    Node* star = Node::create();
    panel->addChild(star);
    star->setOpacity(200);
    panel->setOpacity(128);
    EXPECT_EQ(star->displayedOpacity(), 200);
    panel->setCascadeOpacity(true);
    // 200 x 128 / 255 is about 100.4, shown as 100; the star's own value stays 200.
    EXPECT_EQ(star->displayedOpacity(), 100);
    EXPECT_EQ(star->opacity(), 200);
}

TEST_F(NodeTest, LabelSizesAndRenderTextureRecords) {
    auto* l = Label::createWithSystemFont("0:00", "Arial Rounded MT Bold", 40.f);
    EXPECT_FLOAT_EQ(l->contentSize().width, 0.55f * 40.f * 4.f);
    EXPECT_FLOAT_EQ(l->contentSize().height, 1.2f * 40.f);
    l->setText("two\nlines here");
    // The longest line sets the width, here the ten characters of the second one, and the number
    // of lines sets the height.
    EXPECT_FLOAT_EQ(l->contentSize().width, 0.55f * 40.f * 10.f);
    EXPECT_FLOAT_EQ(l->contentSize().height, 2.f * 1.2f * 40.f);
    auto* bubble = Label::createWithTTF("a rather long line of speech", "arial.ttf", 28.f, {215.f, 200.f},
                                        HAlign::Center, VAlign::Center);
    bubble->setOverflow(Overflow::Shrink);
    // Shrinking lowers the font size drawn, while the size asked for stays the content size.
    EXPECT_EQ(bubble->contentSize(), Size(215.f, 200.f));
    EXPECT_LT(bubble->renderedFontSize(), 28.f);

    auto* rt = RenderTexture::create(1024, 768);
    auto* hole = Sprite::create("hole.png");
    hole->setScale(0.5f);
    hole->setBlendFunc({0, 0x0303});
    rt->begin();
    hole->visit();
    rt->end();
    hole->visit(); // not recorded: nothing open
    // Begin, visit and end leave one record each, with the sprite in the middle.
    ASSERT_EQ(rt->records().size(), 3u);
    EXPECT_EQ(rt->records()[1].node, hole);
    EXPECT_EQ(rt->records()[1].scaleX, 0.5f);
    EXPECT_EQ(rt->records()[1].blend.source, 0u);
}
