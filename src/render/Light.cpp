/*
 * Places a light, computes its flicker and keeps it in the light lists an area hands out. Both
 * ways of moving it write x, y and z first and then call the virtual updateMatrix, so a derived
 * light can rebuild its matrices from the new place. The list helpers find the light by object
 * identity, not by equal values.
 */
#include "render/Light.h"

#include <cmath>

#include "physics/Transform.h"
#include "quonda/renderer/Color.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace render {

namespace {

// A coordinate handed in untyped by a script: null is 0, anything but a number a cast error.
double coordinateOf(const rt::Dynamic& v) {
    if (v.isNull()) return 0;
    if (!v.isNumber()) rt::invalidCast();
    return v.asNumber();
}

}  // namespace

// fadePower and fadeSpeed stay 0 here, so getPower gives a steady 1.
Light::Light() : color(rt::make<quonda::renderer::Color>(1, 1, 1, 1)) {}

Light::Light(double r, double g, double b, double fadePower_)
    : color(rt::make<quonda::renderer::Color>(r, g, b, 1)), renderDust(true), fadePower(fadePower_), fadeSpeed(1) {}

double Light::reachLuminance(const quonda::renderer::Color& c) {
    // The weights add up to 1, so a grey of 0.5 has a luminance of 0.5.
    const double l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return std::isfinite(l) ? l : 0;
}

void Light::addToList(const rt::Dynamic& area, RenderedArea::Lights list) {
    rt::ArrayObj* a = RenderedArea::of(area).renderedLights(list, true);
    if (!a) return;
    auto& items = a->items;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->asObject() == this) {
            // Erasing invalidates the iterator, so the loop has to stop here.
            items.erase(it);
            break;
        }
    items.push_back(rt::Dynamic(rt::Ref<Light>(this)));
}

void Light::setPosition(const rt::Ref<physics::Transform>& t) {
    // All three parts are checked before x is written, so a missing one raises the error with the
    // light unmoved.
    const physics::Transform& tr = *rt::checkNotNull(t.get());
    const physics::Mat3& r = *rt::checkNotNull(tr.rotation.get());
    const physics::Vec3& p = *rt::checkNotNull(tr.position.get());
    // Rotation times offset, plus the carrier's position: with no rotation, a carrier at (10, 0,
    // 5) and an offset of (0, 1, 2) put the light at (10, 1, 7).
    x = p.x + r.e00 * placeX + r.e01 * placeY + r.e02 * placeZ;
    y = p.y + r.e10 * placeX + r.e11 * placeY + r.e12 * placeZ;
    z = p.z + r.e20 * placeX + r.e21 * placeY + r.e22 * placeZ;
    updateMatrix();
}

void Light::updatePos(const rt::Dynamic& x_, const rt::Dynamic& y_, const rt::Dynamic& z_) {
    // The placeX, placeY and placeZ offset is not added here, unlike in setPosition.
    x = coordinateOf(x_);
    y = coordinateOf(y_);
    z = coordinateOf(z_);
    updateMatrix();
}

double Light::getPower(double t) const {
    const double a = color ? color->a : 1;
    // The sine runs from -1 to 1, so the flicker runs from 1 - 2 * fadePower to 1: a fadePower of
    // 0.1 gives 0.8 to 1, then scaled by the colour's a.
    return (std::sin((offset + t) * fadeSpeed) * fadePower + (1 - fadePower)) * a;
}

void Light::removeFromList(const rt::Dynamic& area, RenderedArea::Lights list) {
    if (area.isNull()) return;
    // Passing false keeps a missing list missing, as there is nothing to remove from it.
    auto* a = RenderedArea::of(area).renderedLights(list, false);
    if (!a) return;
    for (auto it = a->items.begin(); it != a->items.end(); ++it)
        if (it->asObject() == this) {
            a->items.erase(it);
            return;
        }
}

void Light::reflect(rt::ClassBuilder<Light>& c) {
    // Registered under world although the class lives in render. The place and beam fields and the
    // list helpers are not registered.
    c.name("world.Light")
        .ctor<double, double, double, double>()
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
        .field("info", &Light::info)
        .method("updatePos", &Light::updatePos)
        .method("setPosition", &Light::setPosition)
        .method("updateMatrix", &Light::updateMatrix)
        .method("getPower", &Light::getPower)
        .method("addToArea", &Light::addToArea)
        .method("removedFromArea", &Light::removedFromArea);
}

}  // namespace render
