#pragma once

#include "physics/RayCastCallback.h"
#include "physics/Shape.h"
#include "quonda/renderer/Point.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

namespace world {

class Area;
class BaseObject;

// Keeps the nearest hit of an area's ray query: a ground cell, a world block, or a world
// object that the filter accepts. Among equal fractions the first reported stays.
class RaytraceCallback : public physics::RayCastCallback {
    RT_CLASS(RaytraceCallback)
public:
    rt::Ref<rt::ArrayObj> cache;  // the tile triple reused for every ground hit
    bool incWorld = false;          // kept for readers; the hit rules ignore it
    rt::Dynamic tile;               // the ground cell (x, y, z) hit, or none
    rt::Ref<BaseObject> object;
    rt::Ref<physics::Shape> shape;
    rt::Dynamic filter;  // (object) -> Bool; with none, objects are never hit
    double fraction = 1;
    rt::Ref<quonda::renderer::Point> point;
    rt::Ref<quonda::renderer::Point> normal;
    rt::Ref<Area> area;
    int32_t flags = -1;  // mask bits an object's shape must share to be hit

    explicit RaytraceCallback(Area* area = nullptr);
    void init(bool incWorld, const rt::Dynamic& filter, int32_t flags);
    void process(physics::Shape* shape, physics::RayCastHit* hit) override;
    // The record of the last hit, sharing nothing the next query changes.
    rt::Ref<rt::AnonObj> makeData() const;

private:
    void take(physics::Shape* s, const physics::RayCastHit& hit);
};

}  // namespace world
