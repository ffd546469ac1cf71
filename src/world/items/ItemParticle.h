#pragma once

#include <cstdint>

#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/ShapeConfig.h"
#include "physics/Vec3.h"
#include "quonda/common/Node3D.h"
#include "quonda/particles/AnimatedParticle.h"
#include "runtime/Class.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
class BytesInput;
class BytesOutput;
}  // namespace quonda::common
namespace quonda::renderer {
class Point;
}

namespace world {

class Area;
class Icon;
class Item;

// A loose item: one stack lying in an area outside any inventory, drawn as its icon's
// billboard and carried by a small sphere body that falls, slides, rides belts and holds
// splitters. Its shape's collision mask doubles as its presence in the world: 0 once it
// is collected, and then it is neither saved nor moved between areas.
class ItemParticle : public quonda::particles::AnimatedParticle {
    RT_CLASS(ItemParticle)
public:
    // Collision group and mask of the shape: loose items never collide with one another.
    static constexpr int32_t GROUP = 4;
    static constexpr int32_t MASK = -5;
    // What the record reader answers for a record whose item has no definition.
    static constexpr const char* SKIPPED = "skipped";

    rt::Ref<Item> item;
    int32_t type = 0;
    rt::Ref<physics::RigidBody> body;
    bool isMoving = true;
    rt::Ref<quonda::common::Node3D> path;
    int32_t splitter_x = -1, splitter_y = -1, splitter_z = -1;
    rt::Ref<physics::Vec3> last_;
    bool searchedPath = false;
    // The mark of the last merge index that filed the item (the area's step keeps it).
    uint64_t indexMark = 0;

    static rt::Ref<physics::RigidBodyConfig>& bodyc;
    static rt::Ref<physics::ShapeConfig>& shapec;

    // A bare particle without stack, sprite or body (record readers and tests).
    ItemParticle();
    // The loose item of a stack with a definition; its body is in no world yet.
    explicit ItemParticle(const rt::Ref<Item>& item);

    double distanceSq(const AnimatedParticle* p) const;
    bool collides() const { return body && body->getNumShapes() > 0 && body->getShape(0)->getCollisionMask() != 0; }
    bool shouldSave() const { return collides(); }
    bool isStopped() const { return !isMoving && collides(); }
    bool inArea(const rt::Dynamic& area) const;
    void onCollect(const rt::Ref<Area>& area);
    void moveArea(const rt::Ref<Area>& from, const rt::Ref<Area>& to);
    quonda::common::Bounds3D_Float* getAABB();
    quonda::renderer::Point* getPosition();
    quonda::renderer::Point* getWorldPosition(quonda::renderer::Point* p);
    void setPosition(const rt::Ref<Area>& area, double x, double y, double z);
    void write(quonda::common::BytesOutput* out);
    // The particle of the next record; the text SKIPPED for a record whose item has no
    // definition (read to its end); null at the end of the list.
    static rt::Dynamic read(quonda::common::BytesInput* in, int32_t version);
    static void makeBodyC();
    static void makeShapeC();

    // Shows the icon's tile, animation, colour and scale on a particle.
    static void showIcon(quonda::particles::AnimatedParticle& p, const Icon& icon);
    // The body's position, written into out.
    static void bodyPosition(const physics::RigidBody& body, physics::Vec3& out);
    // Places the body (current and previous transform) at the point and wakes it.
    void placeBody(double x, double y, double z);
};

}  // namespace world
