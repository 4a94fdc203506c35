// A data-only model of physics bodies on nodes: shapes with their material, offset and masks, and
// the body's flags. Nothing is simulated; it holds what the physics-body shape cache builds, so that
// what a node would carry can be inspected.
#pragma once

#include "kiln/geometry.hpp"
#include "kiln/ref.hpp"

#include <vector>

namespace kiln {
class Node;
}

struct PhysicsMaterial {
    float density = 0.f, restitution = 0.f, friction = 0.f;
};

struct PhysicsShapeModel {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Circle;
    PhysicsMaterial material;
    kiln::Vec2 offset;
    float radius = 0.f;               // circles
    std::vector<kiln::Vec2> vertices; // polygons
    int group = 0;
    int categoryMask = -1, collisionMask = -1, contactTestMask = 0;
    int tag = 0;

    float area() const;
    float mass() const { return material.density * area(); }
    // About the body's origin.
    float moment() const;
};

class PhysicsBodyModel : public kiln::Ref {
  public:
    static PhysicsBodyModel* create();

    // Adds the shape and its mass and moment to the body's.
    void addShape(PhysicsShapeModel shape);
    const std::vector<PhysicsShapeModel>& shapes() const { return shapes_; }
    float mass() const { return mass_; }
    float moment() const { return moment_; }

    bool gravityEnabled = true;
    bool dynamic = true;
    bool rotationEnabled = true;
    bool dampingOn = false;
    float linearDamping = 0.f, angularDamping = 0.f;
    float velocityLimit = 0.f, angularVelocityLimit = 0.f;
    int tag = 0;

  private:
    friend struct PhysicsBodyFactory;
    PhysicsBodyModel() = default;
    std::vector<PhysicsShapeModel> shapes_;
    float mass_ = 0.f, moment_ = 0.f;
};

// The body a node carries (retained by the node's entry until the node goes away or is given another).
void setPhysicsBody(kiln::Node* node, PhysicsBodyModel* body);
PhysicsBodyModel* physicsBodyOf(const kiln::Node* node);
