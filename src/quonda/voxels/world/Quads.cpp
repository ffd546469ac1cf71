/*
 * Keeps quads as flat runs of doubles in one array and turns quad, corner and axis numbers into
 * offsets. The element accessors go through quadAt or cornerAt, which throw a script error for a
 * bad index before any number is touched. U, V and the facing are integers stored as doubles and
 * converted back on reading. Scripts can swap the whole array through the ar property, so its
 * length check is part of what keeps the offsets valid.
 */
#include "quonda/voxels/world/Quads.h"

#include <string>

#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

namespace {
constexpr int32_t kNumbers = Quads::SIZE * Quads::CAPACITY;
}  // namespace

Quads::Quads() : ar_(rt::make<rt::Float64Array>(kNumbers)) {}

rt::Dynamic Quads::getAr() const {
    return rt::Dynamic(ar_);
}

void Quads::setAr(const rt::Dynamic& v) {
    auto* a = v.as<rt::Float64Array>();
    if (!a) rt::invalidCast();
    // The accessors check indices against CAPACITY, not against the array, so a shorter array
    // would let them run past its end. The length must be 15 * 272 = 4080.
    if (a->length() != kNumbers)
        rt::throwError("Quads.ar takes " + std::to_string(kNumbers) + " numbers, not " + std::to_string(a->length()));
    // Holds the caller's own array rather than a copy, so writes on either side show on the other.
    ar_ = rt::Ref<rt::Float64Array>(a);
}

int32_t Quads::quadAt(int32_t quad) {
    if (quad < 0 || quad >= CAPACITY) rt::throwError("Quad index out of range: " + std::to_string(quad));
    return quad * SIZE;
}

int32_t Quads::cornerAt(int32_t quad, int32_t corner) {
    const int32_t base = quadAt(quad);
    // Corner 4 would land on U, V and the facing. For quad 2, corner 3 the result is 30 + 9 = 39,
    // with z at 41 and U next at 42.
    if (corner < 0 || corner > 3) rt::throwError("Quad corner out of range: " + std::to_string(corner));
    return base + corner * 3;
}

quonda::renderer::Point* Quads::getVertex(int32_t quad, int32_t corner, quonda::renderer::Point* p) const {
    const double* v = numbers() + cornerAt(quad, corner);
    rt::checkNotNull(p);
    p->x = v[0];
    p->y = v[1];
    p->z = v[2];
    p->w = 1;
    return p;
}

void Quads::setVertex(int32_t quad, int32_t corner, double x, double y, double z) {
    double* v = numbers() + cornerAt(quad, corner);
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

bool Quads::vertexEquals(int32_t quad1, int32_t corner1, int32_t quad2, int32_t corner2) const {
    const double* a = numbers() + cornerAt(quad1, corner1);
    const double* b = numbers() + cornerAt(quad2, corner2);
    // Exact comparison without a tolerance, so corners that differ only by rounding count as
    // different.
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Copies the position alone; the target quad keeps its own texture axes and facing.
void Quads::copyVertex(int32_t toQuad, int32_t toCorner, int32_t fromQuad, int32_t fromCorner) {
    double* d = numbers() + cornerAt(toQuad, toCorner);
    const double* s = numbers() + cornerAt(fromQuad, fromCorner);
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

double Quads::getAxis(int32_t quad, int32_t corner, int32_t axis) const {
    if (axis < 0 || axis > 2) rt::throwError("Quad axis out of range: " + std::to_string(axis));
    return numbers()[cornerAt(quad, corner) + axis];
}

int32_t Quads::getU(int32_t quad) const {
    return rt::doubleToInt(numbers()[quadAt(quad) + Quads::U]);
}
void Quads::setU(int32_t quad, int32_t value) {
    numbers()[quadAt(quad) + Quads::U] = value;
}
int32_t Quads::getV(int32_t quad) const {
    return rt::doubleToInt(numbers()[quadAt(quad) + Quads::V]);
}
void Quads::setV(int32_t quad, int32_t value) {
    numbers()[quadAt(quad) + Quads::V] = value;
}

void Quads::setTexture(int32_t quad, int32_t word) {
    const uint32_t w = static_cast<uint32_t>(word);
    double* q = numbers() + quadAt(quad);
    // The low half of the word goes to U and the high half to V: 0x00030005 stores U = 5 and V =
    // 3.
    q[Quads::U] = w & 0xFFFF;
    q[Quads::V] = (w >> 16) & 0xFFFF;
}

int32_t Quads::getTexture(int32_t quad) const {
    // Wrapping arithmetic restores words with the top bit set. For -1 both halves are 65535, the
    // product wraps to -65536, and adding 65535 gives -1 again.
    return rt::wrapAdd(getU(quad), rt::wrapMul(getV(quad), 65536));
}

int32_t Quads::getFacing(int32_t quad) const {
    return rt::doubleToInt(numbers()[quadAt(quad) + Quads::FACING]);
}
void Quads::setFacing(int32_t quad, int32_t value) {
    numbers()[quadAt(quad) + Quads::FACING] = value;
}

void Quads::reflect(rt::ClassBuilder<Quads>& c) {
    c.name("com.brellwick.quonda.voxels.world.Quads")
        .computedField("ar", &Quads::getAr, &Quads::setAr)
        .method("getVertex", &Quads::getVertex)
        .method("setVertex", &Quads::setVertex)
        .method("vertexEquals", &Quads::vertexEquals)
        .method("copyVertex", &Quads::copyVertex)
        .method("getAxis", &Quads::getAxis)
        .method("getU", &Quads::getU)
        .method("setU", &Quads::setU)
        .method("getV", &Quads::getV)
        .method("setV", &Quads::setV)
        .method("setTexture", &Quads::setTexture)
        .method("getTexture", &Quads::getTexture)
        .method("getFacing", &Quads::getFacing)
        .method("setFacing", &Quads::setFacing)
        .constant("SIZE", rt::Dynamic(SIZE))
        .constant("LEN", rt::Dynamic(LEN));
}

}  // namespace quonda::voxels::world
