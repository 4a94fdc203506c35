// A node's transform to its parent is the library's cosine and sine of its turns, bit for bit, also
// for the turns the transform takes without asking the library (none, and equal x and y turns).
#include "engine/core_fixture.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

using namespace kiln;

namespace {

// The transform as the library gives it, each turn asked of it on its own.
Affine expected(const Node& n) {
    const float rx = n.rotationX() * std::numbers::pi_v<float> / 180.f;
    const float ry = n.rotationY() * std::numbers::pi_v<float> / 180.f;
    Affine m;
    m.a = std::cos(ry) * n.scaleX();
    m.b = -std::sin(ry) * n.scaleX();
    m.c = std::sin(rx) * n.scaleY();
    m.d = std::cos(rx) * n.scaleY();
    const Vec2 ap = n.anchorInPoints();
    const Vec2 origin = n.ignoresAnchorForPosition() ? n.position() + ap : n.position();
    m.tx = origin.x - (m.a * ap.x + m.c * ap.y);
    m.ty = origin.y - (m.b * ap.x + m.d * ap.y);
    return m;
}

void expectSameBits(const Affine& got, const Affine& want) {
    const float g[] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
    const float w[] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(g[i]), std::bit_cast<std::uint32_t>(w[i]))
            << "element " << i << ": " << g[i] << " against " << w[i];
}

} // namespace

// The fixture drains the auto-release pool the nodes go through.
using NodeTransformTest = kiln_test::CoreTest;

TEST_F(NodeTransformTest, TurnsGiveTheLibrarysBitsEvenForZeroAndEqualTurns) {
    struct Case {
        float rx, ry, sx, sy;
    };
    // Signed zeros carry into the matrix (sin(-0) is -0), and 1e-44 degrees is no turn in radians.
    const Case cases[] = {
        {0.f, 0.f, 1.f, 1.f},    {-0.f, -0.f, 2.f, -3.f}, {0.f, -0.f, -1.f, 1.f}, {-0.f, 0.f, 1.f, -0.5f},
        {30.f, 30.f, 1.5f, 1.f}, {-45.f, 10.f, 1.f, 2.f}, {0.f, 90.f, 1.f, 1.f},  {1e-44f, 1e-44f, 1.f, 1.f},
        {180.f, 0.f, 1.f, 1.f},  {-0.f, 270.f, 0.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "turns " << c.rx << ", " << c.ry);
        Retained<Node> n(Node::create());
        n->setContentSize({40.f, 20.f});
        n->setPosition(3.f, -7.f);
        n->setRotationX(c.rx);
        n->setRotationY(c.ry);
        n->setScale(c.sx, c.sy);
        expectSameBits(n->nodeToParent(), expected(*n));
    }
}

TEST_F(NodeTransformTest, EverySetterOfTheTransformRefreshesTheOneKept) {
    struct Case {
        const char* what;
        std::function<void(Node&)> set;
    };
    const Case cases[] = {
        {"position", [](Node& n) { n.setPosition(5.f, 6.f); }},
        {"anchor",
         [](Node& n) {
             n.setAnchor({0.f, 1.f});
         }},
        {"ignore anchor", [](Node& n) { n.setIgnoreAnchorForPosition(true); }},
        {"content size",
         [](Node& n) {
             n.setContentSize({8.f, 9.f});
         }},
        {"picture rectangle",
         [](Node& n) {
             static_cast<Sprite&>(n).setTextureRect({0.f, 0.f, 8.f, 9.f});
         }},
        {"scale", [](Node& n) { n.setScale(2.f); }},
        {"scale x and y", [](Node& n) { n.setScale(2.f, 3.f); }},
        {"scale x", [](Node& n) { n.setScaleX(-1.f); }},
        {"scale y", [](Node& n) { n.setScaleY(0.5f); }},
        {"rotation", [](Node& n) { n.setRotation(30.f); }},
        {"rotation x", [](Node& n) { n.setRotationX(45.f); }},
        {"rotation y", [](Node& n) { n.setRotationY(-60.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Retained<Sprite> s(Sprite::create());
        s->setContentSize({40.f, 20.f});
        s->setPosition(3.f, -7.f);
        s->setRotation(10.f);
        (void)s->nodeToParent(); // kept
        c.set(*s);
        expectSameBits(s->nodeToParent(), expected(*s));
        const Size size = s->contentSize();
        EXPECT_EQ(s->boundingBox(), expected(*s).applyToRect({0.f, 0.f, size.width, size.height}));
    }
}

// A node's box is kept between asks: a change of any field it reads shows in the next ask, whether
// the box is asked for straight after the change or after something else has asked for the node's
// transform first (which brings the transform up to date without the box).
TEST_F(NodeTransformTest, AKeptBoxFollowsEveryChangeAskedForFirstOrAfterTheTransform) {
    const std::function<void(Node&)> changes[] = {
        [](Node& n) { n.setPosition(5.f, 6.f); },
        [](Node& n) {
            n.setAnchor({0.f, 1.f});
        },
        [](Node& n) { n.setIgnoreAnchorForPosition(true); },
        [](Node& n) {
            n.setContentSize({8.f, 9.f});
        },
        [](Node& n) { n.setScale(2.f, 3.f); },
        [](Node& n) { n.setRotation(30.f); },
    };
    const std::function<void(const Node&)> firstAsks[] = {
        [](const Node&) {},
        [](const Node& n) { (void)n.nodeToParent(); },
        [](const Node& n) { (void)n.nodeToWorld(); },
        [](const Node& n) {
            (void)n.toNodeSpace({1.f, 1.f});
        },
    };
    for (std::size_t ask = 0; ask < std::size(firstAsks); ++ask)
        for (std::size_t change = 0; change < std::size(changes); ++change) {
            SCOPED_TRACE(::testing::Message() << "change " << change << ", first ask " << ask);
            Retained<Node> parent(Node::create());
            Node* n = Node::create();
            parent->addChild(n);
            n->setContentSize({40.f, 20.f});
            n->setRotation(10.f);
            const Rect before = n->boundingBox();
            EXPECT_EQ(n->boundingBox(), before); // kept, and the same
            changes[change](*n);
            firstAsks[ask](*n);
            const Size size = n->contentSize();
            EXPECT_EQ(n->boundingBox(), expected(*n).applyToRect({0.f, 0.f, size.width, size.height}));
            EXPECT_NE(n->boundingBox(), before);
        }
}
