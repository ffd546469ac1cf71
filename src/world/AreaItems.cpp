#include "world/AreaItems.h"

#include "physics/Shape.h"
#include "physics/World.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/Area.h"
#include "world/ItemParticle.h"

namespace world {

namespace {

// An item whose first shape collides with nothing stays out of the world.
bool collidesAtAll(const ItemParticle& p) {
    return p.body && p.body->getNumShapes() > 0 && p.body->getShape(0)->getCollisionMask() != 0;
}

}  // namespace

AreaItems::AreaItems(rt::Ref<Area> a) : area(std::move(a)), items(rt::make<rt::ArrayObj>()) {}

bool AreaItems::handleItem(double, const rt::Ref<ItemParticle>& particle) {
    return particle != nullptr;
}

void AreaItems::step(double amount) {
    if (!items || items->items.empty()) return;
    auto kept = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(items->items))
        if (handleItem(amount, rt::Ref<ItemParticle>(v.as<ItemParticle>()))) kept->items.push_back(v);
    items = kept;
}

rt::Dynamic AreaItems::iterator() {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(items), false));
}

void AreaItems::add(const rt::Ref<ItemParticle>& particle) {
    rt::checkNotNull(particle.get());
    if (collidesAtAll(*particle) && area && area->world) area->world->addRigidBody(particle->body);
    items->items.push_back(rt::Dynamic(particle));
}

void AreaItems::destroy() {
    for (const rt::Dynamic& v : items->items) {
        auto* p = v.as<ItemParticle>();
        if (p && p->body && p->body->getWorld()) p->body->getWorld()->removeRigidBody(p->body.get());
    }
}

void AreaItems::clear() {
    destroy();
    items->items.clear();
}

rt::Dynamic AreaItems::dropItem(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, double, double, double,
                                const rt::Dynamic&, double) {
    return rt::Dynamic();
}

void AreaItems::reflect(rt::ClassBuilder<AreaItems>& c) {
    c.name("world.AreaItems")
        .ctor<rt::Ref<Area>>({rt::Dynamic()})
        .field("area", &AreaItems::area)
        .field("items", &AreaItems::items)
        .method("handleItem", &AreaItems::handleItem)
        .method("step", &AreaItems::step)
        .method("iterator", &AreaItems::iterator)
        .method("add", &AreaItems::add)
        .method("clear", &AreaItems::clear)
        .method("destroy", &AreaItems::destroy)
        .method("dropItem", &AreaItems::dropItem);
}

}  // namespace world
