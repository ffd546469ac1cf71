/*
 * Gives tests short ways to build shape configs and bodies, lay a floor, record contacts as text
 * and run several steps. A config from shapeOf goes into bodyOf, which wraps it in a new Shape. Of
 * the builders only floorOf also adds its body to a world; a test adds the others itself.
 */
#pragma once

// Small builders shared by the kit's tests.

#include <string>
#include <vector>

#include "physics/BoxGeometry.h"
#include "physics/World.h"

namespace physics::testing {

inline rt::Ref<ShapeConfig> shapeOf(rt::Ref<Geometry> g, double friction = 0.5, double restitution = 0) {
    auto c = rt::make<ShapeConfig>();
    c->geometry = std::move(g);
    c->friction = friction;
    c->restitution = restitution;
    return c;
}

inline rt::Ref<RigidBody> bodyOf(int32_t type, double x, double y, double z, const rt::Ref<ShapeConfig>& shape,
                                 double linearDamping = 0, double angularDamping = 0) {
    auto c = rt::make<RigidBodyConfig>();
    c->type = type;
    c->position->set(x, y, z);
    c->linearDamping = linearDamping;
    c->angularDamping = angularDamping;
    auto b = rt::make<RigidBody>(c);
    // A null config gives a body with no shapes.
    if (shape) b->addShape(rt::make<Shape>(shape));
    return b;
}

// A static floor box whose top face is at z = 0.
inline rt::Ref<RigidBody> floorOf(World& w, double friction = 0.5, double restitution = 0) {
    // A half extent of 1 about a centre at z = -1 spans -2 to 0.
    auto b =
        bodyOf(RigidBodyConfig::STATIC, 0, 0, -1, shapeOf(rt::make<BoxGeometry>(20, 20, 1), friction, restitution));
    w.addRigidBody(b);
    return b;
}

// Writes "begin A B" / "end A B" lines with the shapes' user data texts.
class LogCallback : public ContactCallback {
public:
    explicit LogCallback(std::string name = "") : name_(std::move(name)) {}
    std::vector<std::string> log;
    void beginContact(Contact* c) override { log.push_back(line("begin", c)); }
    void endContact(Contact* c) override { log.push_back(line("end", c)); }

private:
    std::string line(const char* what, Contact* c) const {
        return name_ + what + " " + tag(c->getShape1()) + " " + tag(c->getShape2());
    }
    // Without user data a shape logs as "?", so shape 3 meeting an untagged floor reads "begin 3
    // ?" or "begin ? 3".
    static std::string tag(Shape* s) { return s->userData.isNull() ? "?" : std::to_string(s->userData.asInt()); }
    std::string name_;
};

inline void stepN(World& w, int n, double h = 1.0 / 120) {
    for (int i = 0; i < n; ++i) w.step(h);
}

}  // namespace physics::testing
