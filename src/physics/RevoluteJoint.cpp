/*
 * Turns a hinge configuration into a Bullet hinge constraint. The configuration is checked, its
 * axes are scaled to unit length, and the limit and motor are applied while the hinge is still
 * local; it is then handed to constraint_, from which getAngle reads.
 */
#include "physics/RevoluteJoint.h"

#include <cmath>

#include "physics/BulletConvert.h"
#include "runtime/ClassBuilder.h"

namespace physics {

namespace {

const RevoluteJointConfig& jointConfigOf(const rt::Ref<RevoluteJointConfig>& c) {
    if (!c) rt::throwError("A revolute joint needs a configuration");
    for (const Vec3* v : {c->localAnchor1.get(), c->localAnchor2.get(), c->localAxis1.get(), c->localAxis2.get()})
        if (!v || !v->isFinite()) rt::throwError("A revolute joint needs finite anchors and axes");
    // The squared length is compared, so axes shorter than 1e-6 are refused: (1e-7, 0, 0) gives
    // 1e-14 and throws. This keeps unit from dividing by almost nothing.
    for (const Vec3* v : {c->localAxis1.get(), c->localAxis2.get()})
        if (v->x * v->x + v->y * v->y + v->z * v->z < 1e-12) rt::throwError("A revolute joint's axis has no length");
    return *c;
}

btVector3 unit(const Vec3& v) {
    return toBt(v).normalized();
}

}  // namespace

RevoluteJoint::RevoluteJoint(const rt::Ref<RevoluteJointConfig>& config)
    : Joint(jointConfigOf(config).rigidBody1, config->rigidBody2, config->allowCollision) {
    const RevoluteJointConfig& c = *config;
    auto hinge = std::make_unique<btHingeConstraint>(*getRigidBody1()->bulletBody(), *getRigidBody2()->bulletBody(),
                                                     toBt(*c.localAnchor1), toBt(*c.localAnchor2), unit(*c.localAxis1),
                                                     unit(*c.localAxis2));
    if (const RotationalLimitMotor* m = c.limitMotor.get()) {
        // Limits in the wrong order or not finite leave the hinge free: -0.5 to 0.5 is applied, 1
        // to -1 is not.
        if (std::isfinite(m->lowerLimit) && std::isfinite(m->upperLimit) && m->lowerLimit <= m->upperLimit)
            hinge->setLimit(m->lowerLimit, m->upperLimit);
        // A maximum impulse of 0 means no motor.
        if (std::isfinite(m->motorSpeed) && std::isfinite(m->motorMaxImpulse) && m->motorMaxImpulse > 0)
            hinge->enableAngularMotor(true, m->motorSpeed, m->motorMaxImpulse);
    }
    constraint_ = std::move(hinge);
}

// The cast holds because the constructor stores a btHingeConstraint in constraint_.
double RevoluteJoint::getAngle() const {
    return static_cast<btHingeConstraint*>(constraint_.get())->getHingeAngle();
}

void RevoluteJoint::reflect(rt::ClassBuilder<RevoluteJoint>& c) {
    c.name("physics.RevoluteJoint")
        .parent<Joint>()
        .ctor<rt::Ref<RevoluteJointConfig>>()
        .method("getAngle", &RevoluteJoint::getAngle);
}

}  // namespace physics
