#include "world/area/PathObjects.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "physics/Aabb.h"
#include "physics/AabbTestCallback.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/World.h"
#include "world/objects/BaseObject.h"

namespace world {

namespace {

// Collects the boxes of the shapes whose body belongs to a world object: the only bodies the
// path search's box queries report.
class ObjectShapes : public physics::AabbTestCallback {
public:
    explicit ObjectShapes(std::vector<PathObjects::Box>& out) : out_(out), box_(rt::make<physics::Aabb>()) {}
    void process(physics::Shape* shape) override {
        physics::RigidBody* body = shape ? shape->getBody() : nullptr;
        if (!body || !body->userData.as<BaseObject>()) return;
        shape->getAabb(box_.get());
        out_.push_back({box_->minX, box_->minY, box_->minZ, box_->maxX, box_->maxY, box_->maxZ});
    }

private:
    std::vector<PathObjects::Box>& out_;
    rt::Ref<physics::Aabb> box_;
};

}  // namespace

size_t PathObjects::KeyHash::operator()(const Key& k) const {
    uint64_t h = uint32_t(k.x);
    h = h * 0x9E3779B97F4A7C15ull ^ uint32_t(k.y);
    h = h * 0x9E3779B97F4A7C15ull ^ uint32_t(k.z);
    return size_t(h ^ (h >> 29));
}

bool PathObjects::mayMeet(physics::World& world, int32_t x, int32_t y, int32_t z) {
    const Key at{x >> kShift, y >> kShift, z >> kShift};
    if (!last_ || !(lastKey_ == at)) {
        // The map's entries stay where they are as it grows.
        last_ = &blocks_[at];
        lastKey_ = at;
    }
    Block& b = *last_;
    if (b.generation != generation_) {
        fill(world, b, at);
        b.generation = generation_;
    }
    const int32_t column = (x & (kSide - 1)) + kSide * (y & (kSide - 1));
    if (!(b.columns[column / 64] >> (column % 64) & 1)) return false;
    const double x0 = x, y0 = y, z0 = z, x1 = x0 + 1, y1 = y0 + 1, z1 = z0 + 2;
    // The physics world's overlap rule: touching boxes overlap.
    for (const Box& s : b.boxes)
        if (s.minX <= x1 && x0 <= s.maxX && s.minY <= y1 && y0 <= s.maxY && s.minZ <= z1 && z0 <= s.maxZ) return true;
    return false;
}

// The block's query box holds the walker column of every tile in the block: its cells and
// one more on the high side across x and y, two more above.
void PathObjects::fill(physics::World& world, Block& b, const Key& at) {
    b.boxes.clear();
    const double side = double(1 << kShift);
    const double x0 = double(at.x) * side, y0 = double(at.y) * side, z0 = double(at.z) * side;
    auto query = rt::make<physics::Aabb>();
    query->set(x0, y0, z0, x0 + side, y0 + side, z0 + side + 1);
    auto shapes = rt::make<ObjectShapes>(b.boxes);
    world.aabbTest(shapes.get(), query.get());
    std::fill(std::begin(b.columns), std::end(b.columns), 0);
    for (const Box& box : b.boxes) markColumns(b, at, box);
}

// The columns of the block whose walker column the box reaches: column c spans c to c + 1,
// so the box reaches those from ceil(min) - 1 to floor(max) on each axis.
void PathObjects::markColumns(Block& b, const Key& at, const Box& box) {
    const double origin[2] = {double(at.x) * kSide, double(at.y) * kSide};
    const double lo[2] = {box.minX, box.minY}, hi[2] = {box.maxX, box.maxY};
    int32_t from[2], to[2];
    for (int a = 0; a < 2; ++a) {
        // Within the block, and any box that is not a number reaches all of it.
        const double f = std::ceil(lo[a] - origin[a]) - 1, t = std::floor(hi[a] - origin[a]);
        from[a] = f >= 0 ? int32_t(std::min(f, double(kSide))) : 0;
        to[a] = t < kSide - 1 ? int32_t(std::max(t, -1.0)) : kSide - 1;
        if (std::isnan(f) || std::isnan(t)) from[a] = 0, to[a] = kSide - 1;
    }
    for (int32_t y = from[1]; y <= to[1]; ++y)
        for (int32_t x = from[0]; x <= to[0]; ++x) {
            const int32_t c = x + kSide * y;
            b.columns[c / 64] |= uint64_t(1) << (c % 64);
        }
}

}  // namespace world
