#include "world/Light.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"
#include "world/Area.h"
#include "world/LightInfo.h"

namespace world {

Light::Light(rt::Ref<LightInfo> info_)
    : info(std::move(info_)),
      color(rt::make<quonda::renderer::Color>(1, 1, 1, 1)),
      transform(rt::make<physics::Transform>()) {}

void Light::setPosition(const rt::Ref<physics::Transform>& t) {
    if (!t) return;
    transform->position->set(t->position->x, t->position->y, t->position->z);
    transform->rotation->copyFrom(*t->rotation);
    x = t->position->x, y = t->position->y, z = t->position->z;
}

void Light::addToArea(const rt::Ref<Area>& area) {
    if (!area) return;
    if (!area->point_lights) area->point_lights = rt::make<rt::ArrayObj>();
    auto& items = area->point_lights->items;
    if (std::none_of(items.begin(), items.end(), [&](const rt::Dynamic& d) { return d.asObject() == this; }))
        items.push_back(rt::Dynamic(rt::Ref<Light>(this)));
}

void Light::removedFromArea(const rt::Ref<Area>& area) {
    if (!area || !area->point_lights) return;
    auto& items = area->point_lights->items;
    items.erase(std::remove_if(items.begin(), items.end(), [&](const rt::Dynamic& d) { return d.asObject() == this; }),
                items.end());
}

void Light::reflect(rt::ClassBuilder<Light>& c) {
    c.name("world.Light")
        .ctor<rt::Ref<LightInfo>>({rt::Dynamic()})
        .field("info", &Light::info)
        .field("color", &Light::color)
        .field("x", &Light::x)
        .field("y", &Light::y)
        .field("z", &Light::z)
        .method("setPosition", &Light::setPosition)
        .method("addToArea", &Light::addToArea)
        .method("removedFromArea", &Light::removedFromArea);
}

}  // namespace world
