/*
 * Enters the physics classes into the runtime's registry through one function. Each call names one
 * class, and the classes shown here describe their name, constructor, fields and methods in a
 * reflect method of their own. A new class needs its own call here to be found by name this way.
 */
#include "physics/Register.h"

#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/ConvexDetector.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CustomGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/RevoluteJoint.h"
#include "physics/SphereGeometry.h"
#include "physics/World.h"
#include "runtime/ClassBuilder.h"

namespace physics {

void registerClasses() {
    rt::registerClass<Vec3>();
    rt::registerClass<Mat3>();
    rt::registerClass<Aabb>();
    rt::registerClass<Geometry>();
    rt::registerClass<SphereGeometry>();
    rt::registerClass<BoxGeometry>();
    rt::registerClass<CylinderGeometry>();
    rt::registerClass<ConeGeometry>();
    rt::registerClass<CapsuleGeometry>();
    rt::registerClass<ConvexHullGeometry>();
    rt::registerClass<CustomGeometry>();
    rt::registerClass<Transform>();
    rt::registerClass<ContactCallback>();
    rt::registerClass<ShapeConfig>();
    rt::registerClass<Shape>();
    rt::registerClass<RigidBodyConfig>();
    rt::registerClass<RigidBody>();
    rt::registerClass<Manifold>();
    rt::registerClass<Contact>();
    rt::registerClass<ContactLink>();
    rt::registerClass<RayCastHit>();
    rt::registerClass<AabbTestCallback>();
    rt::registerClass<RayCastCallback>();
    rt::registerClass<RotationalLimitMotor>();
    rt::registerClass<RevoluteJointConfig>();
    // Joint stands ahead of RevoluteJoint, whose reflect names it as parent; the list likewise
    // places Geometry before the geometries and Detector before ConvexDetector.
    rt::registerClass<Joint>();
    rt::registerClass<RevoluteJoint>();
    rt::registerClass<DetectorResult>();
    rt::registerClass<Detector>();
    rt::registerClass<ConvexDetector>();
    rt::registerClass<CollisionMatrix>();
    rt::registerClass<World>();
}

}  // namespace physics
