/*
 * Holds the keyframes of one bone, thins them out as they are added, samples them at any time and
 * reads and writes them as binary data. Position and scale keys are flat groups of time, x, y, z
 * (stride 4), rotation keys groups of time, w, x, y, z (stride 5). The add methods expect rising
 * times, since sampling finds its keys by binary search in lowerBound, and the finish methods
 * follow the last add. Sampling goes through frameOf into either a matrix or an AnimationPose.
 * Intermediate values live in the caller's AnimCache, so threads working at the same time need
 * separate caches.
 */
#include "quonda/voxels/animation/AnimationTrack.h"

#include <cmath>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/AnimationPose.h"
#include "quonda/voxels/animation/ModelStream.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::animation {

using quonda::renderer::ElementArray;
using quonda::renderer::Mat4;
using quonda::renderer::Point;
using quonda::renderer::Quaternion;

// The main thread's cache. It starts out null; the pose constructor and AnimationHandler's drain
// create it when they need it.
rt::Ref<AnimCache> AnimationTrack::DEFAULT;

namespace {

// Pose slots beyond this many tracks are refused: a script's index would otherwise
// allocate without bound.
constexpr int32_t kMaxPoseTracks = 1 << 20;

const ElementArray& keysOrEmpty(const rt::Ref<ElementArray>& a) {
    // Used where keys are only read: a track whose array a script set to null samples like one
    // without keys. The shared empty array is never freed or written.
    static const ElementArray* const empty = new ElementArray();
    return a ? *a : *empty;
}

ElementArray& keysOf(rt::Ref<ElementArray>& a) {
    if (!a) rt::nullObjectReference();
    return *a;
}

double keyAt(const ElementArray& a, int64_t i) {
    return i < 0 || static_cast<uint64_t>(i) >= a.items.size() ? 0.0 : a.items[static_cast<size_t>(i)];
}

void putAt(ElementArray& a, int64_t i, double v) {
    if (i < 0) return;
    const auto index = static_cast<size_t>(i);
    // Fills any gap with zeros: writing index 6 into an array of 3 values makes it 7 long, with
    // items 3 to 5 at 0.
    if (index >= a.items.size()) a.items.resize(index + 1, 0.0);
    a.items[index] = v;
}

// Key k's value of a 3-value key array, w = 1.
void readPoint(const ElementArray& a, int64_t k, Point& out) {
    out.x = keyAt(a, k * 4 + 1);
    out.y = keyAt(a, k * 4 + 2);
    out.z = keyAt(a, k * 4 + 3);
    out.w = 1;
}

void readQuat(const ElementArray& a, int64_t k, Quaternion& out) {
    out.w = keyAt(a, k * 5 + 1);
    out.x = keyAt(a, k * 5 + 2);
    out.y = keyAt(a, k * 5 + 3);
    out.z = keyAt(a, k * 5 + 4);
}

// Reads a and b before writing out, so out may be either.
void lerpPoint(const Point& a, const Point& b, double f, Point& out) {
    const double x = a.x * (1 - f) + b.x * f;
    const double y = a.y * (1 - f) + b.y * f;
    const double z = a.z * (1 - f) + b.z * f;
    out.x = x;
    out.y = y;
    out.z = z;
    out.w = 1;
}

// The value of one key array at a time: the key there, the last before the first key or
// after the last, else the two keys around it interpolated.
template <class V, class Read, class Interp>
void frameOf(V& out, const ElementArray& keys, int32_t stride, Read read, double time, Interp interp, V& scratch) {
    const int32_t n = AnimationTrack::keyCount(&keys, stride);
    const int32_t i = AnimationTrack::lowerBound(time, keys, stride);
    // Past the last key the last value holds. With no keys at all this reads key -1, whose offsets
    // are all negative, so readPoint and readQuat get zeros from keyAt.
    if (i >= n) {
        read(n - 1, out);
        return;
    }
    read(i, out);
    const double t1 = keyAt(keys, int64_t{i} * stride);
    // An exact hit needs no blending, and a time before the first key takes the first key's value,
    // as there is no key to its left.
    if (t1 == time || i == 0) return;
    read(i - 1, scratch);
    const double t0 = keyAt(keys, int64_t{i - 1} * stride);
    // With keys at 10 and 20 and time 14, out holds the key at 20, scratch the one at 10, and the
    // factor is 0.4. Rising times make the divisor positive here. out is also the second input, so
    // interp has to read it before writing, and scratch must be a different object.
    interp(scratch, out, (time - t0) / (t1 - t0), out);
}

void pointFrame(Point& out, const ElementArray& keys, double time, Point& scratch) {
    frameOf(
        out, keys, 4, [&keys](int32_t k, Point& p) { readPoint(keys, k, p); }, time, lerpPoint, scratch);
}

void quatFrame(Quaternion& out, const ElementArray& keys, double time, Quaternion& scratch) {
    frameOf(
        out, keys, 5, [&keys](int32_t k, Quaternion& q) { readQuat(keys, k, q); }, time, Quaternion::interpInto,
        scratch);
}

// The rotation block of q in the row-major reading, translation zero.
void rotationMatrix(const Quaternion& q, double* m) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // The formula expects a unit quaternion. Four zeros, as sampled from a track without rotation
    // keys, give the identity block.
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y - z * w);
    m[2] = 2 * (x * z + y * w);
    m[3] = 0;
    m[4] = 2 * (x * y + z * w);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z - x * w);
    m[7] = 0;
    m[8] = 2 * (x * z - y * w);
    m[9] = 2 * (y * z + x * w);
    m[10] = 1 - 2 * (x * x + y * y);
    m[11] = 0;
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

// Scales the rows of the rotation block and sets the translation.
void scaleAndMove(double* m, const double* f, const Point& t) {
    // Multiplying whole rows applies the scale after the rotation: a column vector v becomes f *
    // (R v) + t. The fourth column is set afterwards, so the translation itself is not scaled.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[4 * r + c] *= f[r];
    m[3] = t.x;
    m[7] = t.y;
    m[11] = t.z;
}

// The 16 values of a by-name matrix, grown to 16 first.
double* matrixValues(Mat4* mat) {
    ElementArray& e = rt::checkNotNull(mat)->elements();
    // Growing comes before taking the pointer, which a later resize of the array would invalidate.
    if (e.items.size() < 16) e.items.resize(16, 0.0);
    return e.items.data();
}

AnimCache& cacheOf(AnimCache* cache) {
    if (!rt::checkNotNull(cache)->complete()) rt::nullObjectReference();
    return *cache;
}

// Key reduction of a 3-value key array (positions, scales).
void addPointKey(ElementArray& a, double time, double x, double y, double z, AnimCache& c) {
    const int64_t n = static_cast<int64_t>(a.items.size() / 4);
    // Tests whether the present last key is redundant, which takes a key before it, so the first
    // two keys are always appended.
    if (n >= 2) {
        Point& p1 = *c.point1;
        Point& p2 = *c.point2;
        readPoint(a, n - 2, p1);
        p2.x = x;
        p2.y = y;
        p2.z = z;
        p2.w = 1;
        const double t0 = keyAt(a, (n - 2) * 4);
        // Where the last key lies between its predecessor and the new key. Keys at 0 (x = 0) and
        // 10 (x = 5) with a new key at 20 (x = 10) give f = 0.5 and a predicted x of 5. That
        // matches the stored key, which is then overwritten by the new one, leaving keys 0 and 20.
        // The new time must differ from t0, as their difference is the divisor.
        const double f = (keyAt(a, (n - 1) * 4) - t0) / (time - t0);
        lerpPoint(p1, p2, f, p2);
        // p1 can be reused because the prediction now sits in p2. The new key's own values survive
        // only in the arguments, which are what gets stored below.
        readPoint(a, n - 1, p1);
        if (p1.equalsFuzzy(&p2, AnimationTrack::DELTA)) {
            const int64_t at = (n - 1) * 4;
            putAt(a, at, time);
            putAt(a, at + 1, x);
            putAt(a, at + 2, y);
            putAt(a, at + 3, z);
            return;
        }
    }
    a.items.insert(a.items.end(), {time, x, y, z});
}

void finishPointKeys(ElementArray& a, AnimCache& c) {
    const int64_t n = static_cast<int64_t>(a.items.size() / 4);
    if (n < 2) return;
    readPoint(a, n - 2, *c.point1);
    readPoint(a, n - 1, *c.point2);
    // Sampling holds the last value past the last key, so a final key equal to the one before it
    // adds nothing. Its time is lost from the track with it.
    if (c.point1->equalsFuzzy(c.point2.get(), AnimationTrack::DELTA)) a.items.resize(a.items.size() - 4);
}

}  // namespace

AnimationTrack::AnimationTrack(int32_t id)
    : id(id),
      positions(rt::make<ElementArray>()),
      rotations(rt::make<ElementArray>()),
      scales(rt::make<ElementArray>()) {}

void AnimationTrack::addPosition(double time, double x, double y, double z, AnimCache* cache) {
    addPointKey(keysOf(positions), time, x, y, z, cacheOf(cache));
}

void AnimationTrack::addScale(double time, double x, double y, double z, AnimCache* cache) {
    addPointKey(keysOf(scales), time, x, y, z, cacheOf(cache));
}

void AnimationTrack::addRotation(double time, double w, double x, double y, double z, AnimCache* cache) {
    ElementArray& a = keysOf(rotations);
    AnimCache& c = cacheOf(cache);
    const int64_t n = static_cast<int64_t>(a.items.size() / 5);
    if (n >= 2) {
        Quaternion& q1 = *c.quat1;
        Quaternion& q2 = *c.quat2;
        readQuat(a, n - 2, q1);
        q2.set(w, x, y, z);
        const double t0 = keyAt(a, (n - 2) * 5);
        // The same reduction as for points, but the prediction comes from the quaternion
        // interpolation that sampling uses, so a dropped key is one that playback would reproduce
        // within DELTA.
        const double f = (keyAt(a, (n - 1) * 5) - t0) / (time - t0);
        Quaternion::interpInto(q1, q2, f, q2);
        readQuat(a, n - 1, q1);
        if (q1.equalsFuzzy(&q2, DELTA)) {
            const int64_t at = (n - 1) * 5;
            const double key[5] = {time, w, x, y, z};
            for (int k = 0; k < 5; ++k) putAt(a, at + k, key[k]);
            return;
        }
    }
    a.items.insert(a.items.end(), {time, w, x, y, z});
}

void AnimationTrack::finishPosition(AnimCache* cache) {
    finishPointKeys(keysOf(positions), cacheOf(cache));
}

void AnimationTrack::finishScale(AnimCache* cache) {
    finishPointKeys(keysOf(scales), cacheOf(cache));
}

void AnimationTrack::finishRotation(AnimCache* cache) {
    ElementArray& a = keysOf(rotations);
    AnimCache& c = cacheOf(cache);
    const int64_t n = static_cast<int64_t>(a.items.size() / 5);
    if (n < 2) return;
    readQuat(a, n - 2, *c.quat1);
    readQuat(a, n - 1, *c.quat2);
    if (c.quat1->equalsFuzzy(c.quat2.get(), DELTA)) a.items.resize(a.items.size() - 5);
}

void AnimationTrack::finish(AnimCache* cache) {
    // The three steps share the cache's scratch objects, which works because each is done with
    // them before the next begins.
    finishPosition(cache);
    finishRotation(cache);
    finishScale(cache);
}

int32_t AnimationTrack::keyCount(const ElementArray* keys, int32_t stride) {
    if (!keys || stride <= 0) return 0;
    // Only whole keys count: 9 values at stride 4 are 2 keys, and the ninth value is ignored.
    return static_cast<int32_t>(keys->items.size() / static_cast<size_t>(stride));
}

int32_t AnimationTrack::getPositionCount() const {
    return keyCount(positions.get(), 4);
}
int32_t AnimationTrack::getRotationCount() const {
    return keyCount(rotations.get(), 5);
}
int32_t AnimationTrack::getScaleCount() const {
    return keyCount(scales.get(), 4);
}

// Outside the keys the time is 0, whatever the array holds there.
double AnimationTrack::getPositionTime(int32_t k) const {
    // A null array counts 0 keys, so the range test also keeps the dereference away from null.
    return k < 0 || k >= getPositionCount() ? 0.0 : keyAt(*positions, int64_t{k} * 4);
}
double AnimationTrack::getRotationTime(int32_t k) const {
    return k < 0 || k >= getRotationCount() ? 0.0 : keyAt(*rotations, int64_t{k} * 5);
}
double AnimationTrack::getScaleTime(int32_t k) const {
    return k < 0 || k >= getScaleCount() ? 0.0 : keyAt(*scales, int64_t{k} * 4);
}

namespace {

// Outside the keys every component is 0 (w = 1 for points).
rt::Ref<Point> pointKey(const rt::Ref<ElementArray>& a, int32_t k, Point* out) {
    rt::Ref<Point> p = out ? rt::Ref<Point>(out) : rt::make<Point>();
    // Tested by key count and not left to keyAt, which would hand out the values of an incomplete
    // last key.
    if (k < 0 || k >= AnimationTrack::keyCount(a.get(), 4))
        p->set(0, 0, 0, 1);
    else
        readPoint(*a, k, *p);
    return p;
}

}  // namespace

rt::Ref<Point> AnimationTrack::getPosition(int32_t k, Point* out) const {
    return pointKey(positions, k, out);
}

rt::Ref<Point> AnimationTrack::getScale(int32_t k, Point* out) const {
    return pointKey(scales, k, out);
}

rt::Ref<Quaternion> AnimationTrack::getRotation(int32_t k, Quaternion* out) const {
    rt::Ref<Quaternion> q = out ? rt::Ref<Quaternion>(out) : rt::make<Quaternion>();
    if (k < 0 || k >= getRotationCount())
        q->set(0, 0, 0, 0);
    else
        readQuat(*rotations, k, *q);
    return q;
}

// Finds the first key whose time is not below the given one, or the key count when there is none.
// For times 0, 10, 20, 30 and time 15 it tests key 2 (20, too late), then key 1 (10, too early),
// and returns 2. An equal time ends the search at once, so among keys of the same time any of them
// may be returned. Unsorted keys give a meaningless index.
int32_t AnimationTrack::lowerBound(double time, const ElementArray& keys, int32_t stride) {
    int32_t count = keyCount(&keys, stride);
    int32_t first = 0;
    while (count > 0) {
        const int32_t step = count / 2;
        const int32_t mid = first + step;
        const double t = keyAt(keys, int64_t{mid} * stride);
        if (t < time) {
            first = mid + 1;
            count -= step + 1;
        } else if (t == time) {
            return mid;
        } else {
            count = step;
        }
    }
    return first;
}

int32_t AnimationTrack::lower_bound(double time, ElementArray* keys, int32_t stride) {
    return lowerBound(time, *rt::checkNotNull(keys), stride);
}

void AnimationTrack::getFrame(const rt::Dynamic& out, ElementArray* keys, int32_t stride, const rt::Dynamic& reader,
                              double time, const rt::Dynamic& interp, const rt::Dynamic& scratch) const {
    rt::checkNotNull(keys);
    // The values themselves are script objects: reader and interpolator fill them.
    rt::Dynamic o = out, s = scratch;
    frameOf(
        o, *keys, stride,
        [&reader](int32_t k, rt::Dynamic& v) {
            // The reader fills the object it is handed and its return value is ignored. For a
            // track without keys it is called with key -1, which a script's reader has to cope
            // with.
            rt::call(reader, {rt::Dynamic(k), v});
        },
        time,
        [&interp](const rt::Dynamic& a, const rt::Dynamic& b, double f, rt::Dynamic& r) {
            // The second value and the result are the same object, so a script's interpolator must
            // read both inputs before it writes.
            rt::call(interp, {a, b, rt::Dynamic(f), r});
        },
        s);
}

void AnimationTrack::getPose(double time, AnimationPose* pose, int32_t index, AnimCache* cache) const {
    rt::checkNotNull(pose);
    AnimCache& c = cacheOf(cache);
    if (index < 0 || index >= kMaxPoseTracks) rt::throwError("Pose track index out of range");
    // All three arrays are checked before the first write, so a null one throws without leaving a
    // half-written slot.
    ElementArray& rot = keysOf(pose->rotations);
    ElementArray& scl = keysOf(pose->scales);
    ElementArray& pos = keysOf(pose->positions);
    quatFrame(*c.quat1, keysOrEmpty(rotations), time, *c.quat2);
    // Pose slots carry no time, so the stride is 4 and not 5: track 3 fills rotation items 12 to
    // 15 and, at stride 3, scale and position items 9 to 11.
    const int64_t r = int64_t{index} * 4;
    putAt(rot, r, c.quat1->w);
    putAt(rot, r + 1, c.quat1->x);
    putAt(rot, r + 2, c.quat1->y);
    putAt(rot, r + 3, c.quat1->z);
    const int64_t p = int64_t{index} * 3;
    pointFrame(*c.point1, keysOrEmpty(scales), time, *c.point2);
    putAt(scl, p, c.point1->x);
    putAt(scl, p + 1, c.point1->y);
    putAt(scl, p + 2, c.point1->z);
    // Reuses point1, so the scale had to be stored first.
    pointFrame(*c.point1, keysOrEmpty(positions), time, *c.point2);
    putAt(pos, p, c.point1->x);
    putAt(pos, p + 1, c.point1->y);
    putAt(pos, p + 2, c.point1->z);
}

void AnimationTrack::matrixAt(double time, double* out, AnimCache& c) const {
    // Only out and the cache are written, so several workers may sample the same track at once,
    // each with its own cache. out must have room for 16 values.
    quatFrame(*c.quat1, keysOrEmpty(rotations), time, *c.quat2);
    rotationMatrix(*c.quat1, out);
    pointFrame(*c.point1, keysOrEmpty(scales), time, *c.point2);
    // The scale is applied before the position lookup overwrites point1.
    const double scale[3] = {c.point1->x, c.point1->y, c.point1->z};
    pointFrame(*c.point1, keysOrEmpty(positions), time, *c.point2);
    scaleAndMove(out, scale, *c.point1);
}

void AnimationTrack::getMatrix(double time, Mat4* mat, AnimCache* cache) const {
    AnimCache& c = cacheOf(cache);
    matrixAt(time, matrixValues(mat), c);
}

void AnimationTrack::matrixFromPose(const AnimationPose& pose, int32_t index, double blend, double* out, double speed,
                                    AnimCache& c) const {
    // Backwards playback fades toward the last key, anything else toward the first.
    const bool back = speed < 0;
    const ElementArray& rk = keysOrEmpty(rotations);
    const ElementArray& sk = keysOrEmpty(scales);
    const ElementArray& pk = keysOrEmpty(positions);
    const ElementArray& pr = keysOrEmpty(pose.rotations);
    const ElementArray& ps = keysOrEmpty(pose.scales);
    const ElementArray& pp = keysOrEmpty(pose.positions);
    const int64_t i4 = int64_t{index} * 4, i3 = int64_t{index} * 3;

    // The clip's current time plays no part: the fade aims at a fixed end key. A backwards clip
    // without keys asks for key -1 and a forward one for key 0, and both read as zeros.
    readQuat(rk, back ? keyCount(&rk, 5) - 1 : 0, *c.quat1);
    c.quat2->set(keyAt(pr, i4), keyAt(pr, i4 + 1), keyAt(pr, i4 + 2), keyAt(pr, i4 + 3));
    // Blend 0 gives the pose and blend 1 the clip's key. quat1 is input and result at once, as in
    // frameOf.
    Quaternion::interpInto(*c.quat2, *c.quat1, blend, *c.quat1);
    rotationMatrix(*c.quat1, out);

    readPoint(sk, back ? keyCount(&sk, 4) - 1 : 0, *c.point1);
    c.point2->set(keyAt(ps, i3), keyAt(ps, i3 + 1), keyAt(ps, i3 + 2), 1);
    // With 8 in the pose, 4 in the key and blend 0.25, the result is 8 * 0.75 + 4 * 0.25 = 7.
    lerpPoint(*c.point2, *c.point1, blend, *c.point1);
    // Copied out because the position below overwrites point1, while the scale is applied only at
    // the end.
    const double scale[3] = {c.point1->x, c.point1->y, c.point1->z};

    readPoint(pk, back ? keyCount(&pk, 4) - 1 : 0, *c.point1);
    c.point2->set(keyAt(pp, i3), keyAt(pp, i3 + 1), keyAt(pp, i3 + 2), 1);
    lerpPoint(*c.point2, *c.point1, blend, *c.point1);
    scaleAndMove(out, scale, *c.point1);
}

void AnimationTrack::getMatrixPose(AnimationPose* pose, int32_t index, double blend, Mat4* mat, double speed,
                                   AnimCache* cache) const {
    rt::checkNotNull(pose);
    AnimCache& c = cacheOf(cache);
    matrixFromPose(*pose, index, blend, matrixValues(mat), speed, c);
}

void AnimationTrack::appendTrack(ElementArray* dest, ElementArray* src, double offset, int32_t stride) {
    rt::checkNotNull(dest);
    rt::checkNotNull(src);
    // The count is taken first, so a track appended to itself gains one copy.
    const size_t n = src->items.size();
    if (n > 0 && stride == 0) rt::throwError("Mod by 0 Error.");
    dest->items.reserve(dest->items.size() + n);
    for (size_t i = 0; i < n; ++i) {
        // At stride 4, source items 0, 4 and 8 are times and gain the offset; the values between
        // them are copied unchanged. The position counts from the start of src, so dest should end
        // on a whole key. The signed 64-bit cast keeps a negative stride from turning into a huge
        // unsigned divisor.
        const bool isTime = static_cast<int64_t>(i) % stride == 0;
        dest->items.push_back(src->items[i] + (isTime ? offset : 0.0));
    }
}

void AnimationTrack::append(AnimationTrack* other, double offset) {
    rt::checkNotNull(other);
    // No key reduction happens at the seam. The offset has to put the other track's first key
    // after this track's last one, or lowerBound no longer works on the result. A null array
    // throws, with the arrays before it already extended.
    appendTrack(positions.get(), other->positions.get(), offset, 4);
    appendTrack(rotations.get(), other->rotations.get(), offset, 5);
    appendTrack(scales.get(), other->scales.get(), offset, 4);
}

void AnimationTrack::readArrayNamed(common::BytesInput& in, ElementArray& array, const char* field) {
    // Taken before the count is read, so that checkCount is given the place of the count itself.
    const size_t at = in.position();
    const int32_t count = in.readInt32();
    // A count of 0 or less reads nothing, as files have always had it.
    if (count <= 0) return;
    // Comes before reserve, so the count is checked against the input, at 4 bytes a value, before
    // memory is requested for it.
    ModelStream::checkCount(in, at, field, count, 4);
    array.items.reserve(static_cast<size_t>(count));
    // Writes from index 0 instead of appending: an array that was longer than count keeps its old
    // values behind the new ones. read passes new, empty arrays.
    for (int32_t i = 0; i < count; ++i) putAt(array, i, in.readFloat());
}

void AnimationTrack::readArray(common::BytesInput* in, ElementArray* array) {
    readArrayNamed(*rt::checkNotNull(in), *rt::checkNotNull(array), "float array count");
}

void AnimationTrack::writeArray(common::BytesOutput* out, ElementArray* array) {
    rt::checkNotNull(out);
    const std::vector<double>& v = rt::checkNotNull(array)->items;
    // The count covers single values, not keys: 2 rotation keys are written as 10. An empty array
    // becomes a count of 0, which reads back as empty.
    out->writeInt32(static_cast<int32_t>(v.size()));
    for (double d : v) out->writeFloat(d);
}

rt::Ref<AnimationTrack> AnimationTrack::read(common::BytesInput* in) {
    common::BytesInput& input = *rt::checkNotNull(in);
    // The order is id, positions, rotations, scales and must stay the same as in write, because
    // nothing in the data marks where an array belongs.
    rt::Ref<AnimationTrack> t = rt::make<AnimationTrack>(ModelStream::readInt16(input));
    readArrayNamed(input, *t->positions, "positions count");
    readArrayNamed(input, *t->rotations, "rotations count");
    readArrayNamed(input, *t->scales, "scales count");
    return t;
}

void AnimationTrack::write(common::BytesOutput* out) const {
    rt::checkNotNull(out);
    // The id is 32 bits wide in memory but 16 in the data, so an id outside that range does not
    // come back unchanged.
    ModelStream::writeInt16(*out, id);
    writeArray(out, positions.get());
    writeArray(out, rotations.get());
    writeArray(out, scales.get());
}

void AnimationTrack::reflect(rt::ClassBuilder<AnimationTrack>& c) {
    // Scripts reach the variants that check their pointers, such as getMatrix and lower_bound.
    // matrixAt, matrixFromPose and lowerBound take references or a raw output pointer and stay
    // with C++ callers.
    c.name("com.brellwick.quonda.voxels.animation.AnimationTrack")
        .ctor<int32_t>({rt::Dynamic(int32_t(0))})
        .field("id", &AnimationTrack::id)
        .field("positions", &AnimationTrack::positions)
        .field("rotations", &AnimationTrack::rotations)
        .field("scales", &AnimationTrack::scales)
        .method("addPosition", &AnimationTrack::addPosition)
        .method("finishPosition", &AnimationTrack::finishPosition)
        .method("addRotation", &AnimationTrack::addRotation)
        .method("finishRotation", &AnimationTrack::finishRotation)
        .method("addScale", &AnimationTrack::addScale)
        .method("finishScale", &AnimationTrack::finishScale)
        .method("finish", &AnimationTrack::finish)
        .method("getPositionCount", &AnimationTrack::getPositionCount)
        .method("getRotationCount", &AnimationTrack::getRotationCount)
        .method("getScaleCount", &AnimationTrack::getScaleCount)
        .method("getPositionTime", &AnimationTrack::getPositionTime)
        .method("getRotationTime", &AnimationTrack::getRotationTime)
        .method("getScaleTime", &AnimationTrack::getScaleTime)
        .method("getPosition", &AnimationTrack::getPosition)
        .method("getRotation", &AnimationTrack::getRotation)
        .method("getScale", &AnimationTrack::getScale)
        .method("getFrame", &AnimationTrack::getFrame)
        .method("getPose", &AnimationTrack::getPose)
        .method("getMatrixPose", &AnimationTrack::getMatrixPose)
        .method("getMatrix", &AnimationTrack::getMatrix)
        .method("append", &AnimationTrack::append)
        .method("write", &AnimationTrack::write)
        .staticMethod("lower_bound", &AnimationTrack::lower_bound, {rt::Dynamic(int32_t(1))})
        .staticMethod("appendTrack", &AnimationTrack::appendTrack)
        .staticMethod("writeArray", &AnimationTrack::writeArray)
        .staticMethod("readArray", &AnimationTrack::readArray)
        .staticMethod("read", &AnimationTrack::read)
        .staticField("DEFAULT", &DEFAULT)
        .constant("DELTA", rt::Dynamic(DELTA));
}

}  // namespace quonda::voxels::animation
