/*
 * Keeps the nearest accepted hit of one ray, whatever order the shapes are reported in. The init
 * method resets the record, process replaces it whenever a closer hit qualifies, and makeData
 * copies it out before another cast reuses the same points and array. Shapes of the area itself
 * skip the flags and the filter; shapes of world objects must pass both.
 */
#include "world/area/RaytraceCallback.h"

#include <cmath>

#include "physics/RayCastHit.h"
#include "physics/RigidBody.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/area/QueryFilter.h"

namespace world {

RaytraceCallback::RaytraceCallback(Area* a)
    : cache(rt::makeArray()),
      point(rt::make<quonda::renderer::Point>()),
      normal(rt::make<quonda::renderer::Point>()),
      area(a) {}

void RaytraceCallback::init(bool inc, const rt::Dynamic& f, int32_t fl) {
    incWorld = inc;
    filter = f;
    flags = fl;
    tile = rt::Dynamic();
    object = nullptr;
    shape = nullptr;
    // 1 stands for the far end of the ray, so a value still at 1 after the cast means nothing was
    // hit; Projectiles::handleProjectile reads it that way.
    fraction = 1;
    if (!point) point = rt::make<quonda::renderer::Point>();
    if (!normal) normal = rt::make<quonda::renderer::Point>();
    point->set(0, 0, 0, 1);
    normal->set(0, 0, 0, 1);
}

// Lowers the fraction that later hits must beat, so call it only once a hit has been fully
// accepted. The position is copied by value.
void RaytraceCallback::take(physics::Shape* s, const physics::RayCastHit& hit) {
    shape = rt::Ref<physics::Shape>(s);
    fraction = hit.fraction;
    point->set(hit.position->x, hit.position->y, hit.position->z, 1);
}

void RaytraceCallback::process(physics::Shape* s, physics::RayCastHit* hit) {
    if (!s || !hit) return;
    // Scripts can write the two points; a cleared one is made afresh.
    if (!point) point = rt::make<quonda::renderer::Point>();
    if (!normal) normal = rt::make<quonda::renderer::Point>();
    if (area && s->userData.asObject() == area.get()) {
        // Strictly nearer wins: of hits at 0.7, 0.4 and 0.5, the first two are taken in turn and
        // the third is dropped. On a tie the earlier one stays.
        if (!(hit->fraction < fraction)) return;
        physics::RigidBody* body = s->getBody();
        if (body && body->getShape(0) == s) {
            // The voxel ground's hit names its cell in the normal field.
            if (!cache) cache = rt::makeArray();
            // Adding 0.5 before floor rounds to the nearest cell, also below zero: 11.9999 gives
            // 12 and -0.6 gives -1. The array is reused, so the next ground hit overwrites these
            // numbers.
            cache->items.assign({rt::Dynamic(rt::doubleToInt(std::floor(hit->normal->x + 0.5))),
                                   rt::Dynamic(rt::doubleToInt(std::floor(hit->normal->y + 0.5))),
                                   rt::Dynamic(rt::doubleToInt(std::floor(hit->normal->z + 0.5)))});
            tile = rt::Dynamic(cache);
            normal->set(0, 0, 0, 1);
        } else {
            // A farther ground hit of the same cast may have left its tile here.
            tile = rt::Dynamic();
            normal->set(hit->normal->x, hit->normal->y, hit->normal->z, 1);
        }
        object = nullptr;
        take(s, *hit);
        return;
    }
    // No filter means no object can be hit, unlike QueryFilter::addOnce, where a missing filter
    // lets everything in.
    if (filter.isNull()) return;
    physics::RigidBody* body = s->getBody();
    // One shared bit is enough: with flags 0x80, a mask of 0x82 passes and 0x02 does not.
    if (!body || (s->getCollisionMask() & flags) == 0) return;
    auto* o = body->userData.as<BaseObject>();
    if (!o || !(hit->fraction < fraction)) return;
    // The script filter runs last, only for hits that would win, and the record is still untouched
    // if it refuses.
    if (!QueryFilter::accepts(filter, body->userData)) return;
    tile = rt::Dynamic();
    object = rt::Ref<BaseObject>(o);
    normal->set(hit->normal->x, hit->normal->y, hit->normal->z, 1);
    take(s, *hit);
}

rt::Ref<rt::AnonObj> RaytraceCallback::makeData() const {
    auto copyOf = [](const rt::Ref<quonda::renderer::Point>& p) {
        return p ? rt::make<quonda::renderer::Point>(p->x, p->y, p->z, p->w) : rt::make<quonda::renderer::Point>();
    };
    rt::Dynamic tileCopy;
    // A new array is needed because tile points at the reused cache. The object, area and shape
    // entries stay shared references.
    if (const auto* t = tile.as<rt::ArrayObj>()) tileCopy = rt::Dynamic(rt::makeArray(t->items));
    return rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
        {"point", rt::Dynamic(copyOf(point))},
        {"flags", rt::Dynamic(flags)},
        {"object", rt::Dynamic(object)},
        {"normal", rt::Dynamic(copyOf(normal))},
        {"area", rt::Dynamic(area)},
        {"tile", tileCopy},
        {"fraction", rt::Dynamic(fraction)},
        {"shape", rt::Dynamic(shape)},
    });
}

void RaytraceCallback::reflect(rt::ClassBuilder<RaytraceCallback>& c) {
    c.name("world._Area.RaytraceCallback")
        .parent<physics::RayCastCallback>()
        .ctor<Area*>()
        .field("__cache", &RaytraceCallback::cache)
        .field("incWorld", &RaytraceCallback::incWorld)
        .field("tile", &RaytraceCallback::tile)
        .field("object", &RaytraceCallback::object)
        .field("shape", &RaytraceCallback::shape)
        .functionField("filter", &RaytraceCallback::filter)
        .field("fraction", &RaytraceCallback::fraction)
        .field("point", &RaytraceCallback::point)
        .field("normal", &RaytraceCallback::normal)
        .field("area", &RaytraceCallback::area)
        .field("flags", &RaytraceCallback::flags)
        .method("init", &RaytraceCallback::init)
        .method("process", &RaytraceCallback::process)
        .method("makeData", &RaytraceCallback::makeData);
}

}  // namespace world
