/*
 * Builds the mesh of a chunk in 17 slices, each handling the plane between two cell layers on all
 * three axes. generate goes through generateCustom and runJob to handleSlice, where sliceAxis
 * compares the cells on both sides of a plane, places faces as quads, joins them along rows and
 * then columns, and stages them as vertices. flushStaged reserves room in the shared output under
 * a lock and copies them in. The output buffer and the shape table are made on the calling thread
 * before the slices run, because the slices use both without a lock.
 */
#include "quonda/voxels/world/GenerateChunk.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/MainThread.h"
#include "platform/Mutex.h"
#include "platform/Thread.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/ChunkList.h"
#include "quonda/voxels/world/GenJob.h"
#include "quonda/voxels/world/GenPool.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Quads.h"
#include "quonda/voxels/world/TraceLine.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

bool GenerateChunk::inTurn = false;

namespace {

// The block shape table as Base64 (3,072 bytes: 128 shapes x 6 faces x 4 corner bytes).
constexpr std::string_view kModels =
    "AAECAwQFBgcAAgQGAQMFBwAEAQUCBgMH//////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////AAECAwQBBgMAAgQG/////wAEAQECBgMDAAUCBwQFBgcAAgQG/////wAEBQUCBgcH////"
    "////////////////////////////////////////////////////////////AAECAwAFAgf/////AQMFBwAAAQUCAgMHBAEGAwQFBgf/////"
    "AQMFBwQEAQUGBgMH//////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////"
    "AAECAwQFAgMAAgQEAQMFBQAEAQX/////AAEGBwQFBgcAAAQGAQEFBwAEAQX/////////////////////////////////////"
    "AAECAgQFBgYAAgQGAQIFBgAEAQX/////AAECAwIEAwEAAgQE/////wAEAQH/////BgAHBQQFBgcAAAQG/////wAEBQX///////////////////////"
    "//////////////AAEDAwQFBwcAAwQHAQMFBwAEAQX/////AAECAwMCBQD/////AQMFBQAAAQX/////BwYBBAQFBgf/////AQEFBwQEAQX/////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////AAECAwABBgcAAgYGAQMHB/////"
    "8CBgMHBAUCAwQFBgcCAgQGAwMFB/////8CBgMH////////////////////////////////AAACAwQEBgcAAgQGAAMEB/////"
    "8CBgMHAAECAwABBgMAAgYG//////////8CBgMDBAUCBwQFBgcCAgQG//////////8CBgcH////////////////////////////////"
    "AQECAwUFBgcBAgUGAQMFB/////8CBgMHAAECAwEHAAL/////AQMHB/////8CAgMHBQMEBgQFBgf/////AwMFB/////8GBgMH//////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "////////////////////////////////////////////////////AAECAwQFBgcAAgQGAQMFBwAEAQUCBgMH//////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "////////////////AAECAwQBBgMAAgQG/////wAEAQECBgMDAAUCBwQFBgcAAgQG/////wAEBQUCBgcH//////////////////////////////////"
    "//////////////////////////////AAECAwAFAgf/////AQMFBwAAAQUCAgMHBAEGAwQFBgf/////AQMFBwQEAQUGBgMH////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////AAECAwQFAgMAAgQEAQMFBQAEAQX/////"
    "AAEGBwQFBgcAAAQGAQEFBwAEAQX/////////////////////////////////////AAECAgQFBgYAAgQGAQIFBgAEAQX/////"
    "AAECAwYEAwUAAgQGAQMFBQAEAQUCBgMDAgAHAQQFBgcAAgQGAQEFBwAEAQUCBgcH////////////////////////////////"
    "AAEDAwQFBwcAAwQHAQMFBwAEAQX/////AAECAwcCBQQAAgQEAQMFBwAEAQUCAgMHAwYBAAQFBgcAAAQGAQMFBwAEAQUGBgMH//////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "////////////////////////////////////////////////////////////AAECAwABBgcAAgYGAQMHB/////8CBgMHBAUCAwQFBgcCAgQGAwMFB/"
    "////8CBgMH////////////////////////////////AAACAwQEBgcAAgQGAAMEB/////"
    "8CBgMHAAECAwQBBgcAAgQGAQMHBwAEAQECBgMHAAUCAwQFBgcAAgQGAwMFBwAEBQUCBgMH////////////////////////////////"
    "AQECAwUFBgcBAgUGAQMFB/////8CBgMHAAECAwUHAAYAAgYGAQMFBwAAAQUCBgMHAQMEAgQFBgcCAgQGAQMFBwQEAQUCBgMH//////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "//////////////////////////////////////////////////////////////////////////////////////////////////////////////////"
    "////////////////////////////////////////////////////AAECAwQFBgcAAgQGAQMFBwAEAQUCBgMH";

constexpr int32_t kQ = Quads::SIZE;
// Slots below kPlane hold one plane cell's quad each; those from kPlane on take the extra shaped
// faces of a row.
constexpr int32_t kPlane = Quads::LEN;
constexpr int32_t kAbsent = 255;

std::array<uint8_t, GenerateChunk::MODEL_BYTES>& modelTable() {
    static std::array<uint8_t, GenerateChunk::MODEL_BYTES> t{};
    return t;
}
const uint8_t* gModels = nullptr;

int32_t base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// Set while this thread does pool work. beginThreads and waitThreads test it, since a job that
// waited for its own pool would be waiting for itself.
thread_local bool tOnWorker = false;

inline bool sameCorner(const double* a, const double* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The checked double-to-int rule (truncation; NaN and out of range give the lowest Int),
// inline for the merge loops.
inline int32_t wholeOf(double d) {
    // The lower bound is one below the lowest Int because truncation still brings -2147483648.5
    // into range. NaN fails both comparisons.
    return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int32_t>(d) : INT32_MIN;
}

inline int32_t facingOf(const double* q) {
    return wholeOf(q[Quads::FACING]);
}

inline int32_t textureOf(const double* q) {
    return rt::wrapAdd(wholeOf(q[Quads::U]), rt::wrapMul(wholeOf(q[Quads::V]), 65536));
}

// Whether p1, p2 and p3 lie on one ray from p1 (p2 and p3 on the same side). p2 and p3 are
// overwritten with the scaled differences, as the by-name form leaves them.
bool inLine(const double* p1, double* p2, double* p3) {
    // Equal points would make l2 zero. This exit leaves p2 and p3 unchanged.
    if (sameCorner(p1, p2)) return true;
    for (int k = 0; k < 3; ++k) {
        p2[k] -= p1[k];
        p3[k] -= p1[k];
    }
    const double l2 = std::sqrt(p2[0] * p2[0] + p2[1] * p2[1] + p2[2] * p2[2]);
    const double l3 = std::sqrt(p3[0] * p3[0] + p3[1] * p3[1] + p3[2] * p3[2]);
    for (int k = 0; k < 3; ++k) {
        p2[k] /= l2;
        p3[k] /= l3;
        p2[k] -= p3[k];
    }
    // This is the squared distance between two unit vectors, so directions about 0.003 radians
    // apart still pass, while opposite ones give 4 and fail. If p3 equals p1, dividing by zero
    // gives NaN and the answer is false.
    return p2[0] * p2[0] + p2[1] * p2[1] + p2[2] * p2[2] < 0.00001;
}

// The only nonzero axis of d, or -1 when there is not exactly one or its length is so
// large or small that squaring it leaves the normal range.
inline int32_t soleAxis(const double* d) {
    int32_t axis = -1;
    for (int32_t k = 0; k < 3; ++k) {
        if (d[k] == 0) continue;
        const double m = std::fabs(d[k]);
        if (axis >= 0 || !(m > 1e-150 && m < 1e150)) return -1;
        axis = k;
    }
    return axis;
}

// Gives inLine's answer without writing to the points, which for mergeAlong are corners inside the
// quads themselves.
bool inLineCopy(const double* p1, const double* p2, const double* p3) {
    // Edges of the mesh run along one axis: two such directions normalise to exactly +1 or
    // -1 on it (the square root of a square gives the length back), so the rule reduces
    // to the same axis and sign without the square roots and divisions.
    if (!sameCorner(p1, p2)) {
        const double d2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        const double d3[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
        const int32_t a2 = soleAxis(d2);
        if (a2 >= 0 && soleAxis(d3) == a2) return (d2[a2] > 0) == (d3[a2] > 0);
    }
    double a[3] = {p2[0], p2[1], p2[2]};
    double b[3] = {p3[0], p3[1], p3[2]};
    return inLine(p1, a, b);
}

// Joins quad b onto quad a across the edge made by corners (e0, e1) of a and (s0, s1) of
// b; the corners of a at e0, e1 move to b's far corners f0, f1.
bool mergeAlong(double* quads, int32_t a, int32_t b, int32_t near0, int32_t far0, int32_t near1, int32_t far1) {
    double* qa = quads + a * kQ;
    double* qb = quads + b * kQ;
    // All tests come before the first write, so a refused merge leaves both quads as they were.
    // Facing and texture must agree because the joined quad keeps only those of a.
    if (facingOf(qa) != facingOf(qb)) return false;
    if (textureOf(qa) != textureOf(qb)) return false;
    // Steps 3-4: a's far corner far0 meets b's near corner; the edge runs straight on.
    if (!sameCorner(qa + far0 * 3, qb + near0 * 3)) return false;
    if (!inLineCopy(qa + near0 * 3, qa + far0 * 3, qb + far0 * 3)) return false;
    if (!sameCorner(qa + far1 * 3, qb + near1 * 3)) return false;
    if (!inLineCopy(qa + near1 * 3, qa + far1 * 3, qb + far1 * 3)) return false;
    // With a covering 0 to 1 and b covering 1 to 2, a now covers 0 to 2. The 0 in b's facing word
    // marks its slot as empty; sliceAxis also clears b's bit in its row mask.
    std::copy_n(qb + far0 * 3, 3, qa + far0 * 3);
    std::copy_n(qb + far1 * 3, 3, qa + far1 * 3);
    qb[Quads::FACING] = 0;
    return true;
}

void loadPoint(double* d, const quonda::renderer::Point* p) {
    d[0] = p->x;
    d[1] = p->y;
    d[2] = p->z;
}

void storePoint(quonda::renderer::Point* p, const double* d) {
    p->x = d[0];
    p->y = d[1];
    p->z = d[2];
}

// x runs fastest, then y, then z: cell (1, 2, 3) is 1 + 32 + 768 = 801.
inline int32_t cellIndex(const int32_t* x) {
    return x[0] + 16 * x[1] + 256 * x[2];
}

inline int32_t signOf(double t) {
    return t > 0 ? 1 : t < 0 ? -1 : 0;
}

template <class Cell>
inline int32_t wordOf(const Cell& c, int32_t face) {
    return c.m ? c.m->textureWord(face) : 0;
}

// A shape has six faces of four bytes, so ramp 2, face 3 starts at (12 + 3) * 4 = 60. The 64-bit
// result keeps a large ramp from overflowing before modelByte checks the range.
inline int64_t faceOffset(int32_t ramp, int32_t face) {
    return (int64_t(ramp) * 6 + face) * 4;
}

// Places a face of the shape at offset e on the cell at (cx, cy, cz) into quad slot q.
void placeFace(double* qd, int64_t e, const int32_t* cell, int32_t word, int32_t facing) {
    for (int k = 0; k < 4; ++k) {
        // Bits 0, 1 and 2 of a corner byte are the steps on x, y and z: byte 5 on cell (3, 4, 2)
        // gives corner (4, 4, 3). The 255 of an absent face would read as corner 7, so callers
        // test for kAbsent first.
        const int32_t b = GenerateChunk::modelByte(e + k);
        qd[k * 3 + 0] = cell[0] + (b & 1);
        qd[k * 3 + 1] = cell[1] + ((b >> 1) & 1);
        qd[k * 3 + 2] = cell[2] + ((b >> 2) & 1);
    }
    const uint32_t w = static_cast<uint32_t>(word);
    qd[Quads::U] = w & 0xFFFF;
    qd[Quads::V] = (w >> 16) & 0xFFFF;
    qd[Quads::FACING] = facing;
}

// How many corners of A's face (offset eA) meet B's face (offset eB) across the plane.
int32_t sharedCorners(int64_t eA, int64_t eB, int32_t axisBit) {
    int32_t count = 0;
    int32_t before = -1;
    for (int k = 0; k < 4; ++k) {
        const int32_t b = GenerateChunk::modelByte(eA + k);
        const bool repeat = k > 0 && b == before;
        before = b;
        if (repeat) continue;
        if ((b & axisBit) && GenerateChunk::hasVertex(eB, b & ~axisBit)) ++count;
    }
    return count;
}

// The corner fix of a triangle whose collapsed edge runs along the column axis u: it is
// turned to run along the row axis, where the column merge does not compare it.
void fixTriangle(double* qd, int32_t u) {
    double* c0 = qd;
    double* c1 = qd + 3;
    double* c2 = qd + 6;
    double* c3 = qd + 9;
    if (sameCorner(c2, c3)) {
        // The triangle keeps its three points and only the doubled corner moves. With (u, v)
        // corners c0 (0, 0), c1 (1, 0) and c2 = c3 = (0, 1), c2 shares c0's u, so c3 becomes (1,
        // 0).
        if (c0[u] == c2[u])
            std::copy_n(c1, 3, c3);
        else
            std::copy_n(c0, 3, c2);
    } else if (sameCorner(c0, c1)) {
        if (c0[u] == c2[u])
            std::copy_n(c3, 3, c1);
        else
            std::copy_n(c2, 3, c0);
    }
}

}  // namespace

// Copies the materials and looks up the 27 chunks around c once, so the slices need neither the
// registry nor the list. Without a list only the centre, index 1 + 3 + 9 = 13, is filled. With a
// null chunk nothing is, and handleSlice raises a null error.
GenerateChunk::GenerateChunk(Chunk* c) : chunk(c), borders(rt::make<common::Array3D>(3, 3, 3)) {
    // An id with no material (or a slot scripts filled with something else) reads as empty.
    const Materials* reg = Materials::get_materials();
    // One cell is the minimum, because sliceAxis falls back to cell 0 for an unknown id.
    materials_.resize(static_cast<size_t>(std::max(reg->length(), 1)), MaterialCell{nullptr, 0, 0});
    for (int32_t id = 0; id < reg->length(); ++id)
        if (const Material* m = reg->get(id)) materials_[static_cast<size_t>(id)] = {m, m->flags, m->ramp};
    if (!c) return;
    ChunkList* list = c->list();
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t j = 0; j < 3; ++j)
            for (int32_t i = 0; i < 3; ++i) {
                Chunk* n =
                    list ? list->getChunk(rt::wrapAdd(c->x, i - 1), rt::wrapAdd(c->y, j - 1), rt::wrapAdd(c->z, k - 1))
                         : (i == 1 && j == 1 && k == 1 ? c : nullptr);
                around_[i + 3 * j + 9 * k] = n;
                borders->set(i, j, k, rt::Dynamic(n));
            }
}

void GenerateChunk::traverse(rt::Tracer& t) {
    // around_ is not among the reflected fields, so the tracer is shown its references here.
    for (rt::Ref<Chunk>& n : around_) t(n);
    RefObj::traverse(t);
}

rt::Ref<rt::Float32Array>& GenerateChunk::output() {
    static rt::Ref<rt::Float32Array> out;
    // One buffer serves mesh after mesh, so its vertices must be used before the next
    // generateCustom starts. Creating it takes no lock, which is why generateCustom calls this
    // before handing out slices.
    if (!out) out = rt::make<rt::Float32Array>(Chunk::MAX_VERTS * FLOATS_PER_VERTEX);
    return out;
}

// ---- Block shape table ----

const uint8_t* GenerateChunk::models() {
    return gModels;
}

void GenerateChunk::loadModels() {
    auto& t = modelTable();
    size_t o = 0;
    for (size_t i = 0; i + 4 <= kModels.size() && o < t.size(); i += 4) {
        // Four characters carry 24 bits, the first one highest, and give three bytes.
        const uint32_t v = (base64Value(kModels[i]) << 18) | (base64Value(kModels[i + 1]) << 12) |
                           (base64Value(kModels[i + 2]) << 6) | base64Value(kModels[i + 3]);
        for (int k = 2; k >= 0 && o < t.size(); --k) t[o++] = static_cast<uint8_t>(v >> (8 * k));
    }
    gModels = t.data();
}

int32_t GenerateChunk::modelByte(int64_t offset) {
    // 0 is a real corner and not kAbsent, so a ramp past the end of the table counts as having the
    // face, with all four corners at one point.
    if (!gModels || offset < 0 || offset >= MODEL_BYTES) return 0;
    return gModels[offset];
}

bool GenerateChunk::hasVertex(int64_t offset, int32_t corner) {
    for (int k = 0; k < 4; ++k)
        if (modelByte(offset + k) == corner) return true;
    return false;
}

// ---- Quad merging ----

bool GenerateChunk::mergeQuadsH(double* quads, int32_t a, int32_t b) {
    // The edges along a row run from corner 0 to 1 and from 2 to 3, so b must be the next quad in
    // the row, and a takes over its corners 1 and 3.
    return mergeAlong(quads, a, b, 0, 1, 2, 3);
}

bool GenerateChunk::mergeQuadsV(double* quads, int32_t a, int32_t b) {
    return mergeAlong(quads, a, b, 0, 2, 1, 3);
}

namespace {
bool mergeByName(bool vertical, Quads* quads, int32_t a, int32_t b, quonda::renderer::Point* p1,
                 quonda::renderer::Point* p2, quonda::renderer::Point* p3) {
    // The three points are only checked for null; the merge works on its own copies and does not
    // write to them.
    rt::checkNotNull(quads);
    rt::checkNotNull(p1);
    rt::checkNotNull(p2);
    rt::checkNotNull(p3);
    Quads::quadAt(a);
    Quads::quadAt(b);
    return vertical ? GenerateChunk::mergeQuadsV(quads->numbers(), a, b)
                    : GenerateChunk::mergeQuadsH(quads->numbers(), a, b);
}
}  // namespace

bool GenerateChunk::mergeH(Quads* quads, int32_t a, int32_t b, quonda::renderer::Point* p1, quonda::renderer::Point* p2,
                           quonda::renderer::Point* p3) {
    return mergeByName(false, quads, a, b, p1, p2, p3);
}

bool GenerateChunk::mergeV(Quads* quads, int32_t a, int32_t b, quonda::renderer::Point* p1, quonda::renderer::Point* p2,
                           quonda::renderer::Point* p3) {
    return mergeByName(true, quads, a, b, p1, p2, p3);
}

bool GenerateChunk::in_line(quonda::renderer::Point* p1, quonda::renderer::Point* p2, quonda::renderer::Point* p3) {
    rt::checkNotNull(p1);
    rt::checkNotNull(p2);
    rt::checkNotNull(p3);
    double a[3], b[3], c[3];
    loadPoint(a, p1);
    loadPoint(b, p2);
    loadPoint(c, p3);
    const bool r = inLine(a, b, c);
    // inLine overwrites its second and third points, and callers by name get those values back.
    // All points are read before one is written, so passing the same object twice still tests the
    // original numbers.
    storePoint(p2, b);
    storePoint(p3, c);
    return r;
}

// ---- Neighbourhood ----

const Chunk* GenerateChunk::neighbour(const int32_t* q, int32_t dir) const {
    // With q = (0, 1, 0) and dir -1 this gives (1, 0, 1), index 10: the chunk one lower on y.
    const int32_t i = 1 + q[0] * dir, j = 1 + q[1] * dir, k = 1 + q[2] * dir;
    if (i < 0 || i > 2 || j < 0 || j > 2 || k < 0 || k > 2) return nullptr;
    return around_[i + 3 * j + 9 * k].get();
}

int32_t GenerateChunk::borderCell(const int32_t* x, int32_t axis, int32_t dir) const {
    // The mask turns a cursor of -1 into a valid cell number, and the crossed axis is then set to
    // the layer that touches this chunk: 15 in the lower neighbour, 0 in the upper. So x = (-1, 4,
    // 2) on axis 0 with dir -1 reads cell (15, 4, 2), index 591.
    int32_t c[3] = {x[0] & 15, x[1] & 15, x[2] & 15};
    c[axis] = dir < 1 ? 15 : 0;
    return cellIndex(c);
}

int32_t GenerateChunk::getBorder(const int32_t* x, const int32_t* q, int32_t axis, int32_t dir) const {
    const Chunk* n = neighbour(q, dir);
    // With no chunk on that side, the cell reads as id 0.
    return n ? n->data()->data[static_cast<size_t>(borderCell(x, axis, dir))] : 0;
}

int32_t GenerateChunk::borderFlags(const int32_t* x, const int32_t* q, int32_t axis, int32_t dir) const {
    const Chunk* n = neighbour(q, dir);
    return n ? n->flags()->data[static_cast<size_t>(borderCell(x, axis, dir))] : 0;
}

// ---- Mesher ----

void GenerateChunk::generate(Chunk* c) {
    rt::checkNotNull(c);
    if (!gModels) loadModels();
    // flushStaged only adds hole bits, so those of an earlier mesh must go first. generateCustom
    // does not clear them itself.
    std::fill(c->holes()->data.begin(), c->holes()->data.end(), 0);
    rt::Ref<GenerateChunk> mesh = generateCustom(c);
    c->setMesh(output()->data.data(), mesh->vertexCount);
}

rt::Ref<GenerateChunk> GenerateChunk::generateCustom(Chunk* c, const Handler& handler) {
    rt::checkNotNull(c);
    output();
    if (!gModels) loadModels();
    Materials::get_materials();
    auto mesh = rt::make<GenerateChunk>(c);
    GenerateChunk* m = mesh.get();
    // The job holds the mesh by raw pointer and the handler by reference. Both stay alive because
    // runJob waits for the slices before this method goes on.
    const Job job =
        handler ? Job([m, &handler](GenThread* t) { handler(m, t); }) : Job([m](GenThread* t) { m->handleSlice(t); });
    runJob(job);
    if (m->dropped_ > 0)
        traceLine("Warning: " + c->toString().str() + " needs more than " + std::to_string(Chunk::MAX_VERTS) +
                      " vertices; " + std::to_string(m->dropped_) + " quads dropped",
                  "GenerateChunk", "generateCustom", __LINE__);
    return mesh;
}

void GenerateChunk::runJob(const Job& job) {
    if (inTurn) {
        runInTurn(job);
    } else {
        // Each beginThreads needs its own waitThreads. A wait counts 17 finished runs, whichever
        // job they came from, so after an unpaired begin this wait could return while the new job
        // still runs.
        beginThreads(job);
        waitThreads();
    }
}

void GenerateChunk::handleSlice(GenThread* t) {
    rt::checkNotNull(t);
    t->checkScratch();
    if (!chunk) rt::nullObjectReference();
    // A job that failed midway may have left vertices staged.
    t->staged = 0;
    uint32_t holes = 0;
    // Bit d means that this layer has a cell that is not opaque on both of its sides along axis d.
    for (int32_t d = 0; d < 3; ++d)
        if (sliceAxis(t, d)) holes |= 1u << d;
    flushStaged(t, holes);
}

// One lock per slice, not one per column: with 17 slices meshing at once, taking the lock
// for every output call made the workers queue on it.
void GenerateChunk::flushStaged(GenThread* t, uint32_t holes) {
    const int32_t s = t->slice;
    const int32_t quads = t->staged / 4;
    int32_t start, n;
    {
        std::lock_guard<platform::Mutex> g(mutex());
        // Slice -1 lies below the first layer of the chunk and has no bit.
        if (s >= 0 && s < 16)
            for (int32_t d = 0; d < 3; ++d)
                if (holes & (1u << d)) chunk->holes()->data[static_cast<size_t>(d)] |= static_cast<uint16_t>(1u << s);
        start = vertexCount;
        // Only whole quads that fit are kept: with room for 10 vertices and 5 quads staged, 10 / 4
        // = 2 go in and 3 count as dropped.
        n = std::min(quads, std::max(0, (Chunk::MAX_VERTS - start) / 4));
        vertexCount = start + 4 * n;
        dropped_ += quads - n;
    }
    // The copy needs no lock, since the range reserved above belongs to this slice alone. Slices
    // stand in the output in the order in which they got the lock.
    std::copy_n(t->stagedVertices.data(), static_cast<size_t>(n) * 4 * FLOATS_PER_VERTEX,
                output()->data.data() + static_cast<size_t>(start) * FLOATS_PER_VERTEX);
    t->staged = 0;
}

// Writes out the quads named by the first count entries of quadCache. Their slots and the cache
// may be reused as soon as this returns.
void GenerateChunk::stageQuads(GenThread* t, int32_t count, int32_t f) {
    const size_t at = static_cast<size_t>(t->staged) * FLOATS_PER_VERTEX;
    const size_t need = at + static_cast<size_t>(count) * 4 * FLOATS_PER_VERTEX;
    if (t->stagedVertices.size() < need) t->stagedVertices.resize(std::max(need, t->stagedVertices.size() * 2));
    writeQuads(t, count, f, t->stagedVertices.data() + at);
    t->staged += 4 * count;
}

// Meshes the plane between layers s and s + 1 on axis d, where A is the cell below the plane and B
// the one above. Rows are merged while they are scanned and columns afterwards. The result tells
// whether layer s has a cell that is open on either side along d.
bool GenerateChunk::sliceAxis(GenThread* t, int32_t d) {
    const int32_t s = t->slice;
    if (s < -1 || s > 15) return false;  // only the 17 planes of a chunk exist
    const MaterialCell* table = materials_.data();
    const size_t known = materials_.size();
    const auto cellOf = [&](int32_t id) -> const MaterialCell& {
        return table[static_cast<size_t>(id) < known ? static_cast<size_t>(id) : 0];
    };
    const uint16_t* cells = chunk->data()->data.data();
    double* Q = t->quads->numbers();
    uint32_t* cache = t->quadCache->data.data();
    // The cursor lives in locals (stores to the scratch arrays would be reloaded at every
    // cell); the scratch gets its last value at the end, for handlers that read it.
    int32_t x[3] = {0, 0, 0};
    int32_t q[3] = {0, 0, 0};

    const int32_t f = (d + 1) % 3, u = f, v = (d + 2) % 3;
    // Face n has the opaque bit 4 << n. For d = 0, f is 1, the faces are 2 and 3, and their bits
    // are 16 and 32.
    const int32_t lowFace = 2 * f, highFace = 2 * f + 1;
    const int32_t opLow = 4 << lowFace, opHigh = 8 << lowFace;
    const int32_t axisBit = 1 << d;
    const int32_t step = d == 0 ? 1 : d == 1 ? 16 : 256;
    const bool inside = s >= 0;
    const bool upperInside = s < 15;
    // Touching shaped faces that share this many corners get no extra face below. A triangle whose
    // doubled corner counts once reaches 3 at most, so on axis 2 it never passes for a full match.
    const int32_t matchLimit = d == 2 ? 4 : 3;
    x[d] = s;
    q[d] = 1;
    const int32_t strideU = u == 0 ? 1 : u == 1 ? 16 : 256;
    const int32_t strideV = v == 0 ? 1 : v == 1 ? 16 : 256;
    int32_t faces = 0;
    bool hole = false;
    // Bit c of faced[r] is set while plane cell (r, c) holds a face of its own (placed and
    // not merged into another). The merge loops read it instead of each slot's facing word:
    // the slots are 120 bytes apart, and walking all 256 of them three times per plane cost
    // more than the scan itself.
    uint32_t faced[16];

    for (int32_t r = 0; r < 16; ++r) {
        x[v] = r;
        int32_t shaped = 0;
        int32_t runStart = 16 * r;
        uint32_t rowBits = 0;
        const int32_t rowBase = s * step + r * strideV;  // cell index of A at column 0
        for (int32_t c = 0; c < 16; ++c) {
            x[u] = c;
            const int32_t i = 16 * r + c;
            double* qi = Q + i * kQ;
            const int32_t cellA = rowBase + c * strideU;
            // At s = -1 cellA is negative, and at s = 15 cellA + step lies past the last layer, so
            // those two reads go to the neighbour chunk instead.
            const int32_t idA = inside ? cells[cellA] : getBorder(x, q, d, -1);
            const int32_t idB = upperInside ? cells[cellA + step] : getBorder(x, q, d, 1);
            const MaterialCell& A = cellOf(idA);
            const MaterialCell& B = cellOf(idB);
            const int32_t wA = A.flags, wB = B.flags;
            // Tested before the shortcut below, so that the pairs skipped there count as well.
            if ((wA & (opLow | opHigh)) != (opLow | opHigh)) hole = true;
            // Most pairs are two cells of one unshaped material, closed or open alike on
            // both sides of the plane: nothing is drawn between them.
            if (&A == &B && A.ramp == 0 &&
                ((wA & (opLow | opHigh)) == (opLow | opHigh) || (wA & (opLow | opHigh)) == 0)) {
                qi[Quads::FACING] = 0;
                continue;
            }

            const bool visA = wA & Material::FLAG_VISIBLE, visB = wB & Material::FLAG_VISIBLE;
            // An invisible cell that claims every face opaque hides nothing.
            const bool aOp = (wA & opHigh) && !(!visA && (wA & Material::FLAG_OPAQUE) == Material::FLAG_OPAQUE);
            const bool bOp = (wB & opLow) && !(!visB && (wB & Material::FLAG_OPAQUE) == Material::FLAG_OPAQUE);
            // 1 is A's face, looking up the axis, 2 is B's face, looking down, and 0 is none. An
            // opaque visible A beside an empty B gives 1. At s = -1 A belongs to the neighbour
            // chunk, so its face is left out here, as B's is at s = 15. Two visible cells that are
            // both open at the plane give 0.
            int32_t code;
            if (aOp && !bOp)
                code = visA && inside ? 1 : 0;
            else if (!aOp && bOp)
                code = visB && upperInside ? 2 : 0;
            else if (aOp && bOp)
                code = 0;
            else if (visA)
                code = !visB && inside ? 1 : 0;
            else
                code = visB && upperInside ? 2 : 0;

            if (visA && visB && ((!aOp && A.ramp != 0) || (!bOp && B.ramp != 0))) {
                // Between two visible cells with an open shaped side, the shape table decides. If
                // just one of the faces exists, it alone is drawn. If both exist and share too few
                // corners, both are drawn: one through code in the plane slot, the other in an
                // extra slot that is never merged.
                const int64_t eA = faceOffset(A.ramp, highFace), eB = faceOffset(B.ramp, lowFace);
                const bool aHas = modelByte(eA) != kAbsent, bHas = modelByte(eB) != kAbsent;
                if (!aHas) {
                    code = bHas ? 2 : 0;
                } else if (!bHas) {
                    code = 1;
                } else {
                    const bool anyA = wA & Material::FLAG_OPAQUE, anyB = wB & Material::FLAG_OPAQUE;
                    // When only one of the cells has opaque bits, 0 shared corners makes both
                    // faces count as different.
                    const int32_t shared = anyA != anyB ? 0 : sharedCorners(eA, eB, axisBit);
                    if (shared < matchLimit && shaped < GenThread::CACHE) {
                        const int32_t slot = kPlane + shaped;
                        cache[shaped++] = static_cast<uint32_t>(slot);
                        if (code == 2) {
                            placeFace(Q + slot * kQ, eA, x, wordOf(A, highFace), 1);
                        } else {
                            code = 1;
                            const int32_t b[3] = {x[0] + q[0], x[1] + q[1], x[2] + q[2]};
                            placeFace(Q + slot * kQ, eB, b, wordOf(B, lowFace), 2);
                        }
                    }
                }
            }

            qi[Quads::FACING] = code;
            if (code == 0) continue;
            // This includes faces that the shape turns out not to have; below, only a count of
            // zero matters.
            ++faces;
            const MaterialCell& owner = code == 1 ? A : B;
            const int32_t face = code == 1 ? highFace : lowFace;
            const int64_t e = faceOffset(owner.ramp, face);
            if (modelByte(e) == kAbsent) {
                qi[Quads::FACING] = 0;
                continue;
            }
            const int32_t at[3] = {x[0] + (code == 2 ? q[0] : 0), x[1] + (code == 2 ? q[1] : 0),
                                   x[2] + (code == 2 ? q[2] : 0)};
            placeFace(qi, e, at, wordOf(owner, face), code);
            rowBits |= 1u << c;
            // The quad at the run start grows over equal neighbours. With equal faces in columns 0
            // to 2, another texture in 3 and nothing after, slot 0 spans three cells, bits 1 and 2
            // are cleared and rowBits ends as 9. After a gap the corners do not meet, so a new run
            // starts.
            if (runStart < i) {
                // A run start without a face never merges: its facing word is 0.
                if (((rowBits >> (runStart - 16 * r)) & 1u) && mergeQuadsH(Q, runStart, i))
                    rowBits &= ~(1u << c);
                else
                    runStart = i;
            }
        }
        // Written out now, because the next row reuses the extra slots and the cache.
        if (shaped > 0) stageQuads(t, shaped, f);
        // Slots without a face are never read again before they are rewritten.
        for (uint32_t bits = rowBits; bits != 0; bits &= bits - 1)
            fixTriangle(Q + (16 * r + std::countr_zero(bits)) * kQ, u);
        faced[r] = rowBits;
    }

    for (int k = 0; k < 3; ++k) {
        t->x->data[static_cast<size_t>(k)] = static_cast<uint32_t>(x[k]);
        t->q->data[static_cast<size_t>(k)] = static_cast<uint32_t>(q[k]);
    }
    // For slice -1, layer A belongs to the neighbour chunk, so its openings are not reported.
    const bool seeThrough = hole && inside;
    if (faces == 0) return seeThrough;
    for (int32_t c = 0; c < 16; ++c) {
        const uint32_t bit = 1u << c;
        int32_t count = 0;
        int32_t run = c;
        // Equal faces in rows 0 to 2 of column 4 join into slot 4, while slots 20 and 36 lose
        // their bits. Quads of different widths stay apart because their corners do not meet.
        for (int32_t r = 0; r < 16; ++r) {
            const int32_t i = 16 * r + c;
            if (!(faced[r] & bit) || run >= i) continue;
            const bool runFaced = faced[run / 16] & bit;
            if (runFaced && mergeQuadsV(Q, run, i)) {
                faced[r] &= ~bit;
                continue;
            }
            if (runFaced) cache[count++] = static_cast<uint32_t>(run);
            run = i;
        }
        // The loop records a run only when the next one begins, so the last is added here. A
        // column gives at most 16 quads, which is what the cache holds.
        if (faced[run / 16] & bit) cache[count++] = static_cast<uint32_t>(run);
        if (count > 0) stageQuads(t, count, f);
    }
    return seeThrough;
}

void GenerateChunk::writeQuads(const GenThread* t, int32_t n, int32_t f, float* out) {
    const double* Q = t->quads->numbers();
    const uint32_t* cache = t->quadCache->data.data();
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t slot = cache[k];
        if (slot >= static_cast<uint32_t>(Quads::CAPACITY)) rt::throwError("Quad index out of range");
        const double* qd = Q + slot * kQ;
        const int32_t facing = facingOf(qd);
        const bool up = facing == 1;
        // Swapping the two middle corners reverses the order around the quad, so the two facings
        // wind in opposite directions.
        const double* P[4] = {qd, qd + (up ? 6 : 3), qd + (up ? 3 : 6), qd + 9};
        const double w = up ? 2 * f + 1 : 2 * f;
        // Each corner moves 0.001 outwards, so neighbouring quads overlap slightly: a flat quad
        // from 0 to 1 then runs from -0.001 to 1.001. On the axis across a flat quad all corners
        // agree, the signs are 0 and nothing moves.
        double moved[4][3];
        for (int a = 0; a < 3; ++a) {
            const double centre = (P[1][a] + P[2][a]) / 2;
            const int32_t edge = signOf(P[2][a] - P[1][a]);
            moved[0][a] = P[0][a] - 0.001 * signOf(centre - P[0][a]);
            moved[1][a] = P[1][a] - 0.001 * edge;
            moved[2][a] = P[2][a] + 0.001 * edge;
            moved[3][a] = P[3][a] - 0.001 * signOf(centre - P[3][a]);
        }
        for (int j = 0; j < 4; ++j) {
            float* o = out + (4 * k + j) * FLOATS_PER_VERTEX;
            o[0] = static_cast<float>(moved[j][0]);
            o[1] = static_cast<float>(moved[j][1]);
            o[2] = static_cast<float>(moved[j][2]);
            o[3] = static_cast<float>(w);
            o[4] = static_cast<float>(qd[Quads::U]);
            o[5] = static_cast<float>(qd[Quads::V]);
        }
    }
}

// ---- Pool ----

platform::Mutex& GenerateChunk::mutex() {
    static const rt::Ref<platform::Mutex> m = rt::make<platform::Mutex>();
    return *m;
}

// Index i holds slice i - 1. Creating the list takes no lock, so it has to exist before a job is
// posted to the pool.
rt::Ref<rt::ArrayObj>& GenerateChunk::threads() {
    static rt::Ref<rt::ArrayObj> all;
    if (!all) {
        std::vector<rt::Dynamic> made;
        // Every worker's parent is the thread that made the pool.
        const rt::Dynamic parent(platform::Thread::current());
        for (int32_t i = 0; i < THREADS; ++i) made.emplace_back(rt::make<GenThread>(i - 1, parent));
        all = rt::makeArray(std::move(made));
    }
    return all;
}

GenThread* GenerateChunk::thread(int32_t i) {
    const rt::Ref<rt::ArrayObj>& all = threads();
    if (i < 0 || i >= all->length()) return nullptr;
    return all->items[static_cast<size_t>(i)].as<GenThread>();
}

void GenerateChunk::beginThreads(const Job& job) {
    // A worker of this pool gets a script error, not the main-thread stop: the job that
    // called it is only a script fault.
    if (tOnWorker) rt::throwError("GenerateChunk: a worker cannot start a job of its own pool");
    QUONDA_MAIN_THREAD();
    // start does nothing for a worker that already runs. The first call to thread also makes the
    // whole list, before a pool thread can ask for it.
    for (int32_t i = 0; i < THREADS; ++i) rt::checkNotNull(thread(i))->start();
    GenPool::get().post(rt::make<GenJob>(job));
}

void GenerateChunk::waitThreads() {
    if (tOnWorker) rt::throwError("GenerateChunk: a worker cannot wait for its own pool");
    QUONDA_MAIN_THREAD();
    GenPool::get().wait();
}

bool GenerateChunk::enterWorker(bool on) {
    // Returning the earlier value lets nested marks restore it, as when the waiting caller does
    // pool work for a while.
    const bool was = tOnWorker;
    tOnWorker = on;
    return was;
}

void GenerateChunk::runInTurn(const Job& job) {
    // The job is called without GenThread::runJob around it, so an error in one slice reaches the
    // caller and the later slices do not run.
    for (int32_t i = 0; i < THREADS; ++i) job(rt::checkNotNull(thread(i)));
}

void GenerateChunk::reflect(rt::ClassBuilder<GenerateChunk>& c) {
    c.name("com.brellwick.quonda.voxels.world.GenerateChunk")
        .ctor<Chunk*>()
        .field("vertexCount", &GenerateChunk::vertexCount)
        .field("chunk", &GenerateChunk::chunk)
        .field("borders", &GenerateChunk::borders);
}

}  // namespace quonda::voxels::world
