#include "physics/CustomCollisionShape.h"

#include "physics/Aabb.h"
#include "physics/BulletConvert.h"
#include "physics/CustomGeometry.h"
#include "physics/Transform.h"

namespace physics {

CustomCollisionShape::CustomCollisionShape(const CustomGeometry& g) : geometry_(g) {
    m_shapeType = CUSTOM_CONCAVE_SHAPE_TYPE;
}

void CustomCollisionShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    auto place = rt::make<Transform>();
    fromBt(t, *place);
    auto box = rt::make<Aabb>();
    geometry_.computeAabb(box.get(), place.get());
    aabbMin.setValue(box->minX, box->minY, box->minZ);
    aabbMax.setValue(box->maxX, box->maxY, box->maxZ);
}

// Volume 1 and the identity as inertia: the ground is static and never moved by mass.
void CustomCollisionShape::calculateLocalInertia(btScalar, btVector3& inertia) const {
    inertia.setValue(1, 1, 1);
}

}  // namespace physics
