/*
 * Turns physics contact reports into hook calls on world objects. Begin and end reports share one
 * routing step, which reads the two shapes, their bodies' user data and their collision groups to
 * pick the hook. Two objects that are both in an area are each told of the other; otherwise one
 * object meets the ground or a loose item. The chosen call is wrapped with counted references to
 * what it needs and queued, so it runs later than the report.
 */
#include "world/objects/ObjectContactCallback.h"

#include "physics/Contact.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/items/ItemParticle.h"

namespace world {

using quonda::voxels::animation::AnimationData;

namespace {

// A null body gives a null object, so route has to test only the object.
BaseObject* objectOf(physics::RigidBody* body) {
    return body ? body->userData.as<BaseObject>() : nullptr;
}

// A deferred hook: holds the values it needs (never the contact, which the kit reuses).
template <class F>
rt::Dynamic deferred(F f) {
    return rt::makeFunction(
        [f](rt::Args) {
            f();
            return rt::Dynamic();
        },
        0);
}

}  // namespace

ObjectContactCallback::ObjectContactCallback() = default;

void ObjectContactCallback::beginContact(physics::Contact* c) {
    route(c, true);
}

void ObjectContactCallback::endContact(physics::Contact* c) {
    route(c, false);
}

void ObjectContactCallback::preSolve(physics::Contact*) {}

void ObjectContactCallback::postSolve(physics::Contact*) {}

void ObjectContactCallback::route(physics::Contact* c, bool begin) {
    if (!c) return;
    // The queued closures copy these counted references, which keeps the shapes and objects alive
    // until the hooks have run.
    rt::Ref<physics::Shape> s1(c->getShape1()), s2(c->getShape2());
    if (!s1 || !s2) return;
    rt::Ref<BaseObject> o1(objectOf(c->getBody1())), o2(objectOf(c->getBody2()));

    // An object pair goes before the group tests below. If one of the two has no area, the groups
    // decide instead.
    if (o1 && o2 && o1->area && o2->area) {
        auto call = [begin](rt::Ref<BaseObject> self, rt::Ref<BaseObject> other, rt::Ref<physics::Shape> mine,
                            rt::Ref<physics::Shape> theirs) {
            return deferred([=] {
                if (begin)
                    self->beginContact(other.get(), mine.get(), theirs.get());
                else
                    self->endContact(other.get(), mine.get(), theirs.get());
            });
        };
        // Both sides are queued in one call, with the shapes swapped so that each hook gets its
        // own shape first.
        AnimationData::queue({call(o1, o2, s1, s2), call(o2, o1, s2, s1)});
        return;
    }

    rt::Ref<BaseObject> object;
    rt::Ref<physics::Shape> own;
    rt::Ref<ItemParticle> item;
    // Ground is tested before items: for ground against a loose item, the item's body is taken as
    // the object, and nothing is queued unless it carries a BaseObject with an area.
    if (s1->getCollisionGroup() == Area::GROUND_GROUP) {
        object = o2, own = s2;
    } else if (s2->getCollisionGroup() == Area::GROUND_GROUP) {
        object = o1, own = s1;
    } else if (s1->getCollisionGroup() == ITEM_GROUP) {
        item = s1->userData.asRef<ItemParticle>();
        object = o2, own = s2;
    } else if (s2->getCollisionGroup() == ITEM_GROUP) {
        item = s2->userData.asRef<ItemParticle>();
        object = o1, own = s1;
    } else {
        return;
    }
    // The area is tested when queueing; the object may have left it by the time the hook runs.
    if (!object || !object->area) return;
    if (item) {
        AnimationData::queue({deferred([=] {
            if (begin)
                object->beginItemContact(item.get(), own.get());
            else
                object->endItemContact(item.get(), own.get());
        })});
    } else {
        AnimationData::queue({deferred([=] {
            if (begin)
                object->beginWorldContact(own.get());
            else
                object->endWorldContact(own.get());
        })});
    }
}

void ObjectContactCallback::reflect(rt::ClassBuilder<ObjectContactCallback>& c) {
    c.name("world.ObjectContactCallback")
        .parent<physics::ContactCallback>()
        .ctor<>()
        .method("beginContact", &ObjectContactCallback::beginContact)
        .method("endContact", &ObjectContactCallback::endContact)
        .method("preSolve", &ObjectContactCallback::preSolve)
        .method("postSolve", &ObjectContactCallback::postSolve);
}

}  // namespace world
