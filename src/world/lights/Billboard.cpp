#include "world/lights/Billboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/TileBitmap.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/lights/BillboardInfo.h"
#include "world/info/Icon.h"
#include "world/objects/Object.h"

namespace world {

namespace {

// The icon a billboard is made from: an icon itself, or the icon of a definition.
Icon* iconOf(const rt::Dynamic& d) {
    if (auto* i = d.as<Icon>()) return i;
    if (auto* info = d.as<BillboardInfo>()) return info->getIcon().get();
    return nullptr;
}

rt::Dynamic sheetOf(Icon* i) {
    return i && i->sheet ? rt::Dynamic(i->sheet) : rt::Dynamic();
}

// Unregisters a billboard filed at its last place in the area's registry.
void unfile(Area* a, Billboard& b) {
    if (!a || a->billboards.isNull()) return;
    const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<Billboard>(&b)), rt::Dynamic(b.type_), rt::Dynamic(b.lastX),
                                rt::Dynamic(b.lastY), rt::Dynamic(b.lastZ)};
    // By name: billboards is a field a script may replace with its own registry.
    rt::callMethod(a->billboards, "remove", rt::Args(args, 5));
}

}  // namespace

Billboard::Billboard(rt::Dynamic parent_, rt::Dynamic icon, double x_, double y_, double z_)
    : AnimatedParticle(sheetOf(iconOf(icon)), iconOf(icon) ? iconOf(icon)->x : 0, iconOf(icon) ? iconOf(icon)->y : 0,
                       iconOf(icon) && iconOf(icon)->animation ? rt::Dynamic(iconOf(icon)->animation) : rt::Dynamic(),
                       iconOf(icon) ? iconOf(icon)->fps : 10) {
    Icon* i = iconOf(icon);
    scaleX = 1;
    toComplete = rt::Dynamic();
    // Its own colour: later changes of the definition's colour do not reach it.
    if (i && i->color) {
        rt::scratch(color).r = i->color->r, color->g = i->color->g, color->b = i->color->b, color->a = i->color->a;
    }
    parent = std::move(parent_);
    type_ = i ? i->type : 0;
    decay = 0;
    // One full tile spans the icon's scale in world units.
    const double iconScale = i ? i->scale : 0.6;
    const auto* sheetBitmap = i && i->sheet ? dynamic_cast<const quonda::tile::TileBitmap*>(i->sheet.get()) : nullptr;
    scale = sheetBitmap && sheetBitmap->tileWidth > 0 ? iconScale / sheetBitmap->tileWidth : iconScale;
    objectX = x_, objectY = y_, objectZ = z_;
    lastAlpha = rt::scratch(color).a;
    toFrames = 0;
    if (parent.isNull()) x = x_, y = y_, z = z_;
}

void Billboard::setRelativePos(double x_, double y_, double z_) {
    objectX = x_, objectY = y_, objectZ = z_;
    auto* o = parent.as<BaseObject>();
    if (!o || !o->body) {
        x = x_, y = y_, z = z_;
        return;
    }
    // The shared scratch point: copied at once.
    quonda::renderer::Point& p = rt::scratch(BaseObject::point_);
    p.set(x_, y_, z_, 1);
    o->invTransformPointEye(&p);
    x = p.x, y = p.y, z = p.z;
}

void Billboard::lerp(double x_, double y_, double z_, double alpha, double frames, const rt::Dynamic& onComplete,
                     double scaleX_) {
    // A tween of no length (or not a number of frames) would step by an infinite amount and
    // never land. It lands at once instead, and only its completion waits for the next step:
    // the owner's update then reports the jump and runs the callback as for any tween's end
    // (a fade-then-remove still removes).
    if (!(frames > 0)) {
        setRelativePos(x_, y_, z_);
        rt::scratch(color).a = alpha;
        set_scaleX(scaleX_);
        dx = dy = dz = da = dsx = 0;
        toFrames = std::numeric_limits<double>::min();
        toComplete = onComplete;
        return;
    }
    dx = (x_ - objectX) / frames;
    dy = (y_ - objectY) / frames;
    dz = (z_ - objectZ) / frames;
    da = (alpha - rt::scratch(color).a) / frames;
    dsx = (scaleX_ - scaleX) / frames;
    toFrames = frames;
    toComplete = onComplete;
}

// A caller that may run a tween's end holds the billboard: the callback may remove it.
void Billboard::updateIn(Area* owner, double dt) {
    const bool changed = advanceFrames(dt);
    if (!changed && x == lastX && y == lastY && z == lastZ) return;
    // Held while it is refiled: a registry, or a sheet, reached by name may run a script that
    // drops it.
    rt::Ref<Billboard> keep(this);
    if (owner && !owner->billboards.isNull()) owner->moveBillboard(*this, type_, lastX, lastY, lastZ);
    lastX = x, lastY = y, lastZ = z;
}

bool Billboard::advanceFrames(double dt) {
    bool changed = AnimatedParticle::advanceFrames(dt);
    quonda::renderer::Color& c = rt::scratch(color);
    if (toFrames > 0) {
        const double step = std::min(dt, toFrames);
        setRelativePos(objectX + step * dx, objectY + step * dy, objectZ + step * dz);
        c.a += step * da;
        set_scaleX(scaleX + step * dsx);
        toFrames -= dt;
        if (toFrames <= 0 && !toComplete.isNull()) {
            // Cleared first: the function may start a new tween with a new function.
            const rt::Dynamic fn = std::move(toComplete);
            toComplete = rt::Dynamic();
            rt::Ref<Billboard> keep(this);
            const rt::Dynamic args[] = {rt::Dynamic(keep)};
            rt::callFunction(rt::Dynamic(), fn, rt::Args(args, 1));
        }
    }
    const double a = rt::scratch(color).a;
    if (a != lastAlpha) {  // always so after a NaN
        lastAlpha = a;
        changed = true;
    }
    return changed;
}

double Billboard::set_scaleX(double v) {
    if (v != scaleX) {
        scaleX = v;
        lastAlpha = std::numeric_limits<double>::quiet_NaN();
    }
    return v;
}

void Billboard::getTransform(quonda::renderer::Matrix2D* m) {
    rt::checkNotNull(m);
    const double w = tile_rect && tile_rect->width.isNumber() ? tile_rect->width.asNumber() : 1;
    const double h = tile_rect && tile_rect->height.isNumber() ? tile_rect->height.asNumber() : 1;
    const double s = scale, sx = scaleX;
    m->a = w * s * sx;
    m->b = 0;
    m->c = 0;
    m->d = h * s;
    m->tx = (offsetX - width_ * 0.5) * s * sx + x;
    m->ty = (offsetY - height_ * 0.5) * s + y;
}

quonda::renderer::Point* Billboard::getWorldPosition(quonda::renderer::Point* p) {
    rt::checkNotNull(p);
    p->set(x, y, z, 1);
    return p;
}

bool Billboard::inArea(const rt::Dynamic& a) {
    if (parent.isNull()) return !a.isNull() && a.asObject() == area.get();
    auto* o = parent.as<Object>();
    if (!o) return false;
    return o->inArea(a.asRef<Area>()) && o->hasBillboard(rt::Dynamic(rt::Ref<Billboard>(this)));
}

void Billboard::remove() {
    rt::Ref<Billboard> keep(this);
    if (parent.isNull()) {
        if (!area || !area->relative_billboards) return;
        auto& list = area->relative_billboards->items;
        auto it = std::find_if(list.begin(), list.end(), [&](const rt::Dynamic& d) { return d.asObject() == this; });
        if (it == list.end()) return;
        list.erase(it);
        unfile(area.get(), *this);
        return;
    }
    auto* o = parent.as<Object>();
    if (!o || !o->billboards) return;
    auto& list = o->billboards->items;
    auto it = std::find_if(list.begin(), list.end(), [&](const rt::Dynamic& d) { return d.asObject() == this; });
    if (it == list.end()) return;
    list.erase(it);
    if (o->area) unfile(o->area.get(), *this);
}

void Billboard::reflect(rt::ClassBuilder<Billboard>& c) {
    using B = Billboard;
    c.name("world.Billboard")
        .parent<quonda::particles::AnimatedParticle>()
        .ctor<rt::Dynamic, rt::Dynamic, double, double, double>({0.0, 0.0, 0.0})
        .field("parent", &B::parent)
        .field("area", &B::area)
        .field("objectX", &B::objectX)
        .field("objectY", &B::objectY)
        .field("objectZ", &B::objectZ)
        .field("__lastX", &B::lastX)
        .field("__lastY", &B::lastY)
        .field("__lastZ", &B::lastZ)
        .field("__lastAlpha", &B::lastAlpha)
        .field("__type", &B::type_)
        .field("dx", &B::dx)
        .field("dy", &B::dy)
        .field("dz", &B::dz)
        .field("da", &B::da)
        .field("toFrames", &B::toFrames)
        .field("toComplete", &B::toComplete)
        .field("dsx", &B::dsx)
        .property("scaleX", &B::scaleX, &B::get_scaleX, &B::set_scaleX)
        .method("lerp", &B::lerp, {1.0})
        .method("inArea", &B::inArea)
        .method("remove", &B::remove)
        .method("set_scaleX", &B::set_scaleX)
        .method("getTransform", &B::getTransform)
        .method("advanceFrames", &B::advanceFrames)
        .method("setRelativePos", &B::setRelativePos)
        .method("getWorldPosition", &B::getWorldPosition);
}

}  // namespace world
