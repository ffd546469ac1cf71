#include "physics/CustomCollisionShape.h"

#include "physics/Aabb.h"
#include "physics/BulletConvert.h"
#include "physics/CustomGeometry.h"
#include "physics/Transform.h"

namespace physics {

CustomCollisionShape::CustomCollisionShape(const CustomGeometry& g)
    : geometry_(g), place_(rt::make<Transform>()), box_(rt::make<Aabb>()) {
    m_shapeType = CUSTOM_CONCAVE_SHAPE_TYPE;
}

void CustomCollisionShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    // The shape's own scratch objects unless a box is asked for while one is worked out; they
    // are used in place, their counts untouched, as every pair of the shape asks each step.
    const bool own = !busy_;
    rt::Ref<Transform> freshPlace = own ? nullptr : rt::make<Transform>();
    rt::Ref<Aabb> freshBox = own ? nullptr : rt::make<Aabb>();
    Transform* place = own ? place_.get() : freshPlace.get();
    Aabb* box = own ? box_.get() : freshBox.get();
    busy_ = true;
    struct Done {
        bool& busy;
        bool own;
        ~Done() {
            if (own) busy = false;
        }
    } done{busy_, own};
    fromBt(t, *place);
    box->set(0, 0, 0, 0, 0, 0);
    geometry_.computeAabb(box, place);
    aabbMin.setValue(box->minX, box->minY, box->minZ);
    aabbMax.setValue(box->maxX, box->maxY, box->maxZ);
}

// Volume 1 and the identity as inertia: the ground is static and never moved by mass.
void CustomCollisionShape::calculateLocalInertia(btScalar, btVector3& inertia) const {
    inertia.setValue(1, 1, 1);
}

}  // namespace physics
