/*
 * Computes area, mass and moment of inertia for circles and polygons, sums them per body, and
 * keeps a map from nodes to the bodies they carry. The map retains each body, and a hook on node
 * destruction removes the entry, so a node's address does not outlive the node as a key.
 */
#include "toolkit/PhysicsBodyModel.hpp"

#include "kiln/node.hpp"

#include <cmath>
#include <map>
#include <new>

// A friend of the model, so it can reach the private constructor; a failed allocation gives null
// instead of an exception.
struct PhysicsBodyFactory {
    static PhysicsBodyModel* make() { return new (std::nothrow) PhysicsBodyModel(); }
};

// Polygons use the shoelace sum: the square (0,0), (2,0), (2,2), (0,2) adds up to 8, so its area
// is 4. The absolute value makes the winding order irrelevant.
float PhysicsShapeModel::area() const {
    if (kind == Kind::Circle) return 3.14159265f * radius * radius;
    double twice = 0.0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const kiln::Vec2 a = vertices[i], b = vertices[(i + 1) % vertices.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return static_cast<float>(std::fabs(twice) / 2.0);
}

float PhysicsShapeModel::moment() const {
    const float m = mass();
    if (kind == Kind::Circle) return m * (0.5f * radius * radius + offset.x * offset.x + offset.y * offset.y);
    // A polygon about the origin: sum over the triangles (origin, a, b).
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const kiln::Vec2 a = vertices[i] + offset, b = vertices[(i + 1) % vertices.size()] + offset;
        const double c = std::fabs(double(a.x) * b.y - double(b.x) * a.y);
        num += c * (double(a.x) * a.x + double(a.y) * a.y + double(a.x) * b.x + double(a.y) * b.y +
                    double(b.x) * b.x + double(b.y) * b.y);
        den += c;
    }
    // A square of side 2 centred on the origin has num 32 and den 8, giving m * 32 / 48, or two
    // thirds of m. A shape without area gives 0 instead of a division by zero.
    return den > 0.0 ? static_cast<float>(m * num / (6.0 * den)) : 0.f;
}

PhysicsBodyModel* PhysicsBodyModel::create() {
    PhysicsBodyModel* body = PhysicsBodyFactory::make();
    if (body) body->autorelease();
    return body;
}

void PhysicsBodyModel::addShape(PhysicsShapeModel shape) {
    // Mass and moment are read before the move below empties the shape's vertices.
    mass_ += shape.mass();
    moment_ += shape.moment();
    shapes_.push_back(std::move(shape));
}

namespace {

std::map<const kiln::Node*, kiln::Retained<PhysicsBodyModel>>& bodies() {
    // Never deleted, so the hook still finds a map when nodes are destroyed during program exit.
    static auto* map = new std::map<const kiln::Node*, kiln::Retained<PhysicsBodyModel>>();
    static const int hook =
        kiln::addNodeHook(kiln::NodeEvent::Destroyed, [](kiln::Node* node) { map->erase(node); });
    (void)hook;
    return *map;
}

} // namespace

void setPhysicsBody(kiln::Node* node, PhysicsBodyModel* body) {
    if (!node) return;
    if (body)
        bodies()[node] = kiln::Retained<PhysicsBodyModel>(body);
    else
        bodies().erase(node);
}

PhysicsBodyModel* physicsBodyOf(const kiln::Node* node) {
    auto it = bodies().find(node);
    return it == bodies().end() ? nullptr : it->second.get();
}
