/*
 * Supplies what positioned sounds share: a volume computed from the carrier's distance, the test
 * whether the carrier is still in the area, and the subscription to the application's update. The
 * area reference doubles as the life flag, so clearing it in kill is what ends a sound. The
 * carrier is asked directly when it is a StaticPos or BaseObject and by method name otherwise.
 */
#include "world/sound/WorldSoundBase.h"

#include <cmath>

#include "quonda/app/Application.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/objects/StaticPos.h"

namespace world {

using quonda::renderer::Point;

// The reference is bound to a heap object that is never deleted, so it stays valid while other
// statics are destroyed at exit.
rt::Ref<Point>& WorldSoundBase::point = *new rt::Ref<Point>(rt::make<Point>());

WorldSoundBase::WorldSoundBase(const rt::Ref<Area>& area_, const rt::Dynamic& object_, double peak_, double scale_)
    : area(area_), object(object_), scale(scale_), peak(peak_) {}

double WorldSoundBase::getVol() {
    if (!area || object.isNull()) return 0;
    // Written as a negation so that a NaN scale also means no attenuation.
    if (!(scale > 0)) return peak;
    Point& p = rt::scratch(point);
    if (auto* s = object.as<StaticPos>()) {
        s->getWorldPosition(&p);
    } else if (auto* o = object.as<BaseObject>()) {
        o->getWorldPosition(&p);
    } else {
        const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<Point>(&p))};
        // By name: any other object is a script's own, with its own getWorldPosition.
        rt::callMethod(object, "getWorldPosition", rt::Args(args, 1));
    }
    const double d = area->getSoundDistance(p.x, p.y, p.z);
    // With scale 2 the divisor is 20: distance 6 gives 1.0, distance 16 gives 0.5 and distance 26
    // gives 0. The clamps keep nearer and farther places within 0 to 1 before peak is applied.
    double v = 1.3 - d / (scale * 10);
    if (v <= 0) v = 0;
    if (v > 1) v = 1;
    return v * peak;
}

// Overrides call this last, after releasing their playback. Calling it twice does no harm.
void WorldSoundBase::kill() {
    area = nullptr;
    object = rt::Dynamic();
}

bool WorldSoundBase::carrierInArea() {
    if (!area || object.isNull()) return false;
    // A fixed place cannot leave, so it belongs as long as the sound has its area.
    if (object.as<StaticPos>()) return true;
    if (auto* o = object.as<BaseObject>()) return o->inArea(area);
    const rt::Dynamic args[] = {rt::Dynamic(area)};
    // By name: any other object is a script's own, with its own inArea.
    return rt::toBool(rt::callMethod(object, "inArea", rt::Args(args, 1)));
}

// Does nothing when there is no application. Removing passes a newly bound listener, so it relies
// on bindings of the same object and method matching.
void WorldSoundBase::listenUpdate(const rt::Dynamic& listener, bool listen) {
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (!app) return;
    if (listen)
        app->addEventListener(rt::String("update"), listener);
    else
        app->removeEventListener(rt::String("update"), listener);
}

void WorldSoundBase::reflect(rt::ClassBuilder<WorldSoundBase>& c) {
    using W = WorldSoundBase;
    c.name("world.WorldSoundBase")
        .ctor<rt::Ref<Area>, rt::Dynamic, double, double>({1.0})
        .field("area", &W::area)
        .field("object", &W::object)
        .field("scale", &W::scale)
        .field("volume", &W::volume)
        .field("peak", &W::peak)
        .staticField("point", &W::point)
        .method("getVol", &W::getVol)
        .method("kill", &W::kill)
        .method("stop", &W::stop)
        .method("isStopped", &W::isStopped);
}

}  // namespace world
