// Placing: where a structure's footprint would go against the aimed face, the height it
// settles at and whether it fits there.
#include <cmath>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Point.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/AABBCallback.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/area/RaytraceCallback.h"
#include "world/items/ToolCells.h"
#include "world/items/ToolSelection.h"

namespace world {

namespace {

// The footprint of a definition's box turned by an angle about z.
struct Footprint {
    double w, d, h, xm, ym, r;
    int32_t W, D;
};

Footprint footprintOf(const quonda::common::Bounds3D_Float& box, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double ax = box.min_x * c - box.min_y * s, ay = box.min_y * c + box.min_x * s;
    const double bx = box.max_x * c - box.max_y * s, by = box.max_y * c + box.max_x * s;
    Footprint f;
    // The small cut keeps a width that cos and sin round slightly above a whole number at it.
    f.w = std::fabs(bx - ax) - 0.001;
    f.d = std::fabs(by - ay) - 0.001;
    f.h = box.max_z - box.min_z;
    f.xm = std::fmin(ax, bx);
    f.ym = std::fmin(ay, by);
    f.r = std::sqrt(f.w * f.w + f.d * f.d);
    f.W = rt::doubleToInt(std::ceil(f.w));
    f.D = rt::doubleToInt(std::ceil(f.d));
    return f;
}

// Whether every footprint cell needs ground: a structure that will be a dynamic body. A
// "build" without "body", or a "body" without "type", makes the kit's default type, dynamic.
bool needsFullSupport(BaseObjectInfo& info) {
    // By name: params is the definition's anonymous object, which data and scripts fill.
    const rt::Dynamic build = Action::memberOrNull(info.params, "build");
    if (build.isNull()) return true;
    const rt::Dynamic type = Action::memberOrNull(Action::memberOrNull(build, "body"), "type");
    if (type.isNull()) return true;
    return type.isNumber() && rt::toNumber(type) == double(physics::RigidBodyConfig::DYNAMIC);
}

// The point r/2 + 2 ahead of the holder's eyes: along minus the local y axis of the body's
// rotation times the eye's.
void pointAhead(BaseObject& holder, double distance, double out[3]) {
    physics::RigidBody& body = *rt::checkNotNull(holder.body.get());
    const rt::Ref<physics::Vec3> p = body.getPosition();
    const rt::Ref<physics::Mat3> b = body.getRotation();
    const physics::Mat3* e = holder.eye_ && holder.eye_->rotation ? holder.eye_->rotation.get() : nullptr;
    const double e01 = e ? e->e01 : 0, e11 = e ? e->e11 : 1, e21 = e ? e->e21 : 0;
    const double fx = -(b->e00 * e01 + b->e01 * e11 + b->e02 * e21);
    const double fy = -(b->e10 * e01 + b->e11 * e11 + b->e12 * e21);
    const double fz = -(b->e20 * e01 + b->e21 * e11 + b->e22 * e21);
    out[0] = p->x + distance * fx;
    out[1] = p->y + distance * fy;
    out[2] = p->z + distance * fz;
}

bool canHold(Area& area, int32_t cx, int32_t cy, int32_t z, bool water) {
    return !ToolCells::blocking(ToolCells::material(area, cx, cy, z)) &&
           ToolCells::isGround(area, cx, cy, z - 1, water);
}

}  // namespace

bool Action::blockFilter(BaseObject* holder, BaseObjectInfo* info, BaseObject* object) {
    if (!object || object == holder || !info || !object->info) return false;
    return (info->self & object->info->block) != 0 && (info->block & object->info->self) != 0;
}

bool Action::placeSelection(const rt::Dynamic& screen, BaseObject* object, Area* area, const rt::Dynamic& selection,
                            BaseObjectInfo* info, double angle, double reach, bool water) {
    Area& a = *rt::checkNotNull(area);
    BaseObjectInfo& def = *rt::checkNotNull(info);
    ToolSelection s(selection);
    const Footprint f = footprintOf(*rt::checkNotNull(def.aabb.get()), angle);
    // A box from a mod wider than any area fits nowhere; refusing it keeps the cell walk
    // below bounded by the area's size.
    const double hc = std::ceil(f.h);
    if (!(f.W >= 0 && f.W <= Area::WIDTH && f.D >= 0 && f.D <= Area::WIDTH && hc >= 0 && hc <= Area::WIDTH))
        return false;
    const rt::Ref<BaseObject> holder(object);
    const rt::Ref<BaseObjectInfo> defRef(info);
    const rt::Dynamic blocks = rt::makeFunction([holder, defRef](rt::Args args) {
        return rt::Dynamic(blockFilter(holder.get(), defRef.get(), rt::argOr(args, 0).as<BaseObject>()));
    });

    // Held through the ray: a block filter's script may replace the screen's camera.
    // By name: the screen is whatever our items' tool scripts hand Action (their container),
    // which may be a script's own object with a camera.
    const rt::Dynamic cameraHeld = memberOrNull(screen, "camera");
    auto* camera = cameraHeld.as<quonda::renderer::Camera>();
    a.raytraceCamera(true, blocks, rt::checkNotNull(camera), f.r + reach + extendReach(screen));
    const RaytraceCallback& ray = *rt::checkNotNull(a.raytraceCallback.get());
    double P[3];
    if (ray.shape && ray.point) {
        P[0] = ray.point->x, P[1] = ray.point->y, P[2] = ray.point->z;
        switch (getFace(area)) {
        case 0: P[0] = std::floor(P[0] + 0.5) - f.W / 2.0; break;
        case 1: P[0] = std::floor(P[0] + 0.5) + f.W / 2.0; break;
        case 2: P[1] = std::floor(P[1] + 0.5) + f.D / 2.0; break;
        case 3: P[1] = std::floor(P[1] + 0.5) - f.D / 2.0; break;
        case 4: P[2] = std::floor(P[2] + 0.5) + f.h / 2; break;
        case 5: P[2] = std::floor(P[2] + 0.5) - f.h / 2; break;
        default: break;
        }
    } else {
        pointAhead(*rt::checkNotNull(object), f.r / 2 + 2, P);
    }

    const int32_t x0 = ToolCells::floorCell(P[0] - f.W / 2);
    const int32_t y0 = ToolCells::floorCell(P[1] - f.D / 2);
    const int32_t z0 = ToolCells::floorCell(P[2]);
    const int32_t x1 = rt::wrapAdd(x0, f.W), y1 = rt::wrapAdd(y0, f.D);
    const int32_t cx = rt::wrapAdd(x0, f.W / 2), cy = rt::wrapAdd(y0, f.D / 2);

    int32_t z = z0;
    if (!canHold(a, cx, cy, z0, water)) {
        for (int32_t step : {1, -1, 2, -2, 3, -3})
            if (canHold(a, cx, cy, z0 + step, water)) {
                z = z0 + step;
                break;
            }
    }
    const int32_t zTop = rt::wrapAdd(z, rt::doubleToInt(std::ceil(f.h)));

    quonda::renderer::Point& pos = s.pos();
    pos.set((f.W - f.w) / 2 + x0 - f.xm, (f.D - f.d) / 2 + y0 - f.ym, z - def.aabb->min_z, 1);
    quonda::common::Bounds3D_Float& b = s.bounds();
    b.min_x = pos.x + f.xm;
    b.min_y = pos.y + f.ym;
    b.min_z = z;
    b.max_x = b.min_x + f.w;
    b.max_y = b.min_y + f.d;
    b.max_z = b.min_z + f.h;

    static rt::Ref<quonda::common::Bounds3D_Float>& cells =
        *new rt::Ref<quonda::common::Bounds3D_Float>(rt::make<quonda::common::Bounds3D_Float>());
    cells->min_x = x0, cells->min_y = y0, cells->min_z = z;
    cells->max_x = x1, cells->max_y = y1, cells->max_z = zTop;
    rt::Ref<rt::ArrayObj> found = a.getObjects(blocks, cells.get(), -0.01, rt::Dynamic());
    if ((found && found->length() > 0) || (a.aabbCallback && a.aabbCallback->hasWorldBlock)) return false;

    const bool everyCell = needsFullSupport(def);
    bool result = everyCell;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            if (ToolCells::isGround(a, x, y, z - 1, water))
                result = true;
            else if (everyCell)
                return false;
            for (int32_t zz = z; zz < zTop; ++zz)
                if (ToolCells::blocking(ToolCells::material(a, x, y, zz))) return false;
        }
    return result;
}

}  // namespace world
