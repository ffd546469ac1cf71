/*
 * Finds the detector for an ordered pair of geometry types in a flat table, with the first type as
 * row and the second as column. One shared convex detector fills the pairs up to CONVEX_HULL; the
 * other slots stay null until setDetector fills them.
 */
#include "physics/CollisionMatrix.h"

#include <string>

#include "physics/ConvexDetector.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace physics {

namespace {

bool typeInRange(int32_t t) {
    return t >= 0 && t < Geometry::TYPE_COUNT;
}

}  // namespace

CollisionMatrix::CollisionMatrix() {
    auto convex = rt::make<ConvexDetector>();
    for (int32_t a = 0; a <= Geometry::CONVEX_HULL; ++a)
        for (int32_t b = 0; b <= Geometry::CONVEX_HULL; ++b) table_[size_t(a * Geometry::TYPE_COUNT + b)] = convex;
}

// Null means either a type out of range or a pair without a detector.
Detector* CollisionMatrix::getDetector(int32_t a, int32_t b) const {
    if (!typeInRange(a) || !typeInRange(b)) return nullptr;
    return table_[size_t(a * Geometry::TYPE_COUNT + b)].get();
}

// Unlike getDetector, throws on a type out of range. A null d empties the pair.
void CollisionMatrix::setDetector(int32_t a, int32_t b, const rt::Ref<Detector>& d) {
    if (!typeInRange(a) || !typeInRange(b))
        rt::throwError("No geometry type pair " + std::to_string(a) + ", " + std::to_string(b));
    rt::Ref<Detector>& slot = table_[size_t(a * Geometry::TYPE_COUNT + b)];
    // The slot may hold the last reference to a detector whose code is still running.
    if (detecting_ > 0 && slot) replacedInUse_.push_back(slot);
    slot = d;
}

// Pairs with detectionBegins; nested detections release the parked detectors only when the
// outermost ends.
void CollisionMatrix::detectionEnds() {
    if (--detecting_ == 0) replacedInUse_.clear();
}

void CollisionMatrix::traverse(rt::Tracer& t) {
    for (auto& d : table_) t(d);
    RefObj::traverse(t);
}

void CollisionMatrix::clearReferences() {
    for (auto& d : table_) d = nullptr;
    RefObj::clearReferences();
}

void CollisionMatrix::reflect(rt::ClassBuilder<CollisionMatrix>& c) {
    c.name("physics.CollisionMatrix")
        .ctor<>()
        .method("getDetector", &CollisionMatrix::getDetector)
        .method("setDetector", &CollisionMatrix::setDetector);
}

}  // namespace physics
