#include "render/Light.h"

#include "quonda/renderer/Point.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace render {

Light::Light() : color(rt::make<quonda::renderer::Point>(1, 1, 1, 1)) {}

void Light::addToList(const rt::Dynamic& area, const char* list) {
    rt::Dynamic lights = rt::readMember(area, list, false);
    auto* a = lights.as<rt::ArrayObj>();
    if (!a) {
        lights = rt::Dynamic(rt::makeArray());
        a = lights.as<rt::ArrayObj>();
        rt::writeMember(area, list, lights, false);
    }
    for (const rt::Dynamic& l : a->items)
        if (l.asObject() == this) return;
    a->items.push_back(rt::Dynamic(rt::Ref<Light>(this)));
}

void Light::reflect(rt::ClassBuilder<Light>& c) {
    c.name("render.Light")
        .ctor<>()
        .field("x", &Light::x)
        .field("y", &Light::y)
        .field("z", &Light::z)
        .field("color", &Light::color)
        .field("renderDust", &Light::renderDust)
        .field("_render", &Light::_render)
        .field("indirectLight", &Light::indirectLight)
        .field("fadePower", &Light::fadePower)
        .field("fadeSpeed", &Light::fadeSpeed)
        .field("offset", &Light::offset)
        .field("info", &Light::info);
}

}  // namespace render
