/*
 * Does the storage and arithmetic for flat 4x4 matrices held in shared, growable lists of doubles.
 * Where the lists are long enough, products and copies work on raw memory; otherwise they go
 * through at and put, which tolerate short lists. Copying, comparing and resetting cover LENGTH
 * elements, while the products are fixed at 16. In-place operations write into the receiver's
 * existing list, so everyone holding that list sees the result, whereas createIdentity,
 * newElements and multiplyCopy hand out new lists.
 */
#include "quonda/renderer/Mat4base.h"
#include "runtime/ClassBuilder.h"

#include <algorithm>
#include <string>

#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer {

namespace {

std::vector<double>& vals(ElementArray& a) {
    return a.items;
}
const std::vector<double>& vals(const ElementArray& a) {
    return a.items;
}

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Product of two full 16-element lists into p (which may be neither operand), each
// sum taken from 0 upwards in k order.
inline void product(const double* a, const double* b, double* p) {
    // For column vectors this is b times a, so a's transform acts first and b's second.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            s += a[4 * i] * b[j];
            s += a[4 * i + 1] * b[4 + j];
            s += a[4 * i + 2] * b[8 + j];
            s += a[4 * i + 3] * b[12 + j];
            p[4 * i + j] = s;
        }
    }
}

}  // namespace

double Mat4base::at(const ElementArray& a, int32_t k) {
    const auto& v = vals(a);
    if (k < 0 || static_cast<std::size_t>(k) >= v.size()) return 0;
    return v[static_cast<std::size_t>(k)];
}

void Mat4base::put(ElementArray& a, int32_t k, double value) {
    // Has to come before the cast: -1 would become the largest size_t, index + 1 would wrap to 0,
    // and the resize would empty the list.
    if (k < 0) return;
    auto& v = vals(a);
    const auto index = static_cast<std::size_t>(k);
    // The gap is filled with 0, so writing element 14 of an empty list leaves 15 elements.
    if (index >= v.size()) v.resize(index + 1, 0.0);
    v[index] = value;
}

rt::Ref<ElementArray> Mat4base::newElements(const double* values, std::size_t n) {
    auto a = rt::make<ElementArray>();
    vals(*a).assign(values, values + n);
    return a;
}

// Made on first use and returned by reference, so assigning to the result replaces the list for
// all later callers.
rt::Ref<ElementArray>& Mat4base::IDENTITY_MATRIX() {
    static rt::Ref<ElementArray> identity = newElements(kIdentity, 16);
    return identity;
}

// Computed once, starting at 16; replacing the identity list afterwards does not change it.
int32_t& Mat4base::LENGTH() {
    // Made after the identity list, from its length.
    static int32_t length = static_cast<int32_t>(vals(*IDENTITY_MATRIX()).size());
    return length;
}

// Fills a fresh list or, with copy false, adopts the given one, so that later writes are seen by
// its other holders. A null list gives an identity whatever copy says.
Mat4base::Mat4base(rt::Ref<ElementArray> values, bool copy) {
    if (copy || !values) {
        matrix = createIdentity();
        if (values) {
            // A short source overrides only the elements it has: {5} gives an identity whose
            // element 0 is 5. setMatrix differs here, writing 0 for the missing ones.
            const int32_t n = std::min<int64_t>(LENGTH(), static_cast<int64_t>(vals(*values).size()));
            for (int32_t i = 0; i < n; ++i) put(*matrix, i, vals(*values)[static_cast<std::size_t>(i)]);
        }
    } else {
        matrix = std::move(values);
    }
}

// A const matrix still hands out a writable list, since const protects the reference and not the
// list behind it.
ElementArray& Mat4base::elements() const {
    return *rt::checkNotNull(matrix.get());
}

// In Mat4's layout i picks the column and j the row: set(3, 1, v) writes element 13, the y
// translation. Only the combined index is bounded, so i = 0 with j = 5 reaches element 5.
void Mat4base::set(int32_t i, int32_t j, double value) {
    put(elements(), rt::wrapAdd(rt::wrapMul(4, i), j), value);
}

double Mat4base::get(int32_t i, int32_t j) const {
    return at(elements(), rt::wrapAdd(rt::wrapMul(4, i), j));
}

void Mat4base::_set(int32_t k, double value) {
    put(elements(), k, value);
}

double Mat4base::_get(int32_t k) const {
    return at(elements(), k);
}

void Mat4base::setAr(const rt::Ref<ElementArray>& values) {
    setMatrix(matrix, values);
}

// Copies the shared identity's values into this matrix's own list instead of pointing at it, so
// later writes leave the shared list alone.
void Mat4base::identity() {
    setMatrix(matrix, IDENTITY_MATRIX());
}

bool Mat4base::isIdentity() const {
    return matrixEquals(matrix, IDENTITY_MATRIX());
}

void Mat4base::copy(const Mat4base* other) {
    rt::checkNotNull(other);
    setMatrix(matrix, other->matrix);
}

bool Mat4base::equals(const Mat4base* other) const {
    rt::checkNotNull(other);
    return matrixEquals(matrix, other->matrix);
}

namespace {

// The in-place product of the receiver's list with o, reading the receiver through `getT`,
// writing it through `setT` and reading o through `ro`: one walk serves element lists (live,
// possibly aliasing the receiver) and native arrays.
template <class ReadT, class WriteT, class ReadO>
void multiplyWalk(ReadT getT, WriteT setT, ReadO ro, bool before) {
    // Here the receiver's transform acts first and o's second. Each pass overwrites the four
    // receiver elements it reads, so they are saved in t0 to t3; otherwise later sums would mix in
    // new values. If the receiver moves x by 2 and o scales x by 3 and moves it by 5, element 12
    // becomes 2 * 3 + 1 * 5 = 11.
    if (!before) {
        for (int i = 0; i < 4; ++i) {
            const double t0 = getT(4 * i), t1 = getT(4 * i + 1), t2 = getT(4 * i + 2), t3 = getT(4 * i + 3);
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                s += t0 * ro(j);
                s += t1 * ro(4 + j);
                s += t2 * ro(8 + j);
                s += t3 * ro(12 + j);
                setT(4 * i + j, s);
            }
        }
    } else {
        // With o acting first, a pass depends on the receiver elements sharing one j, so those
        // four are saved instead. The same two matrices now give element 12 as 5 * 1 + 1 * 2 = 7.
        for (int j = 0; j < 4; ++j) {
            const double t0 = getT(j), t1 = getT(4 + j), t2 = getT(8 + j), t3 = getT(12 + j);
            for (int i = 0; i < 4; ++i) {
                double s = 0;
                s += ro(4 * i) * t0;
                s += ro(4 * i + 1) * t1;
                s += ro(4 * i + 2) * t2;
                s += ro(4 * i + 3) * t3;
                setT(4 * i + j, s);
            }
        }
    }
}

template <class ReadO>
void multiplyInto(ElementArray& t, ReadO ro, bool before) {
    auto& tv = vals(t);
    // The walk touches only elements 0 to 15, so with 16 present nothing is resized and the raw
    // pointer stays valid.
    if (tv.size() >= 16) {
        double* m = tv.data();
        multiplyWalk([m](int k) { return m[k]; }, [m](int k, double v) { m[k] = v; }, ro, before);
        return;
    }
    // A short list grows as it is written, so go through the bounded accessors.
    multiplyWalk([&t](int k) { return Mat4base::at(t, k); }, [&t](int k, double v) { Mat4base::put(t, k, v); }, ro,
                 before);
}

}  // namespace

void Mat4base::multiplyThis(const rt::Ref<ElementArray>& oRef, bool before) {
    ElementArray& t = elements();
    const ElementArray* o = rt::checkNotNull(oRef.get());
    const auto& ov = vals(*o);
    // A raw pointer into o holds only while the walk cannot resize o. Writes may grow a short
    // receiver, so o must be a different list for this path.
    if (&t != o && ov.size() >= 16) {
        const double* b = ov.data();
        multiplyInto(
            t, [b](int k) { return b[k]; }, before);
    } else {
        // o short, or o being this very list: read it live, element by element.
        multiplyInto(
            t, [o](int k) { return at(*o, k); }, before);
    }
}

void Mat4base::multiplyThisNative(const double* o, bool before) {
    multiplyInto(
        elements(), [o](int k) { return o[k]; }, before);
}

rt::String Mat4base::toString() const {
    std::string s = "4x4 ";
    s += rt::toText(rt::Dynamic(matrix)).view();
    return rt::String(s);
}

// Copies the current identity list whole, whatever its length, so callers can write to the result
// without touching the shared one.
rt::Ref<ElementArray> Mat4base::createIdentity() {
    const ElementArray& id = *rt::checkNotNull(IDENTITY_MATRIX().get());
    auto a = rt::make<ElementArray>();
    vals(*a) = vals(id);
    return a;
}

// Overwrites the first LENGTH elements of d in place and leaves anything beyond them. Elements
// missing from the source become 0: a 12-element source sets elements 12 to 15 to 0, element 15
// included.
void Mat4base::setMatrix(const rt::Ref<ElementArray>& dRef, const rt::Ref<ElementArray>& sRef) {
    ElementArray* d = rt::checkNotNull(dRef.get());
    const ElementArray* s = rt::checkNotNull(sRef.get());
    const int32_t n = LENGTH();
    auto& dv = vals(*d);
    const auto& sv = vals(*s);
    // The block copy needs n elements present on both sides. Other cases take the loop, which can
    // grow d; for one list on both sides it rewrites each element with itself and pads a short
    // list to n.
    if (n > 0 && d != s && dv.size() >= static_cast<std::size_t>(n) && sv.size() >= static_cast<std::size_t>(n)) {
        std::copy_n(sv.data(), n, dv.data());
        return;
    }
    for (int32_t i = 0; i < n; ++i) put(*d, i, at(*s, i));
}

void Mat4base::setMatrixFrom(const rt::Ref<ElementArray>& dRef, const double* s, std::size_t count) {
    ElementArray* d = rt::checkNotNull(dRef.get());
    const int32_t n = LENGTH();
    auto& dv = vals(*d);
    if (n > 0 && static_cast<std::size_t>(n) <= count && dv.size() >= static_cast<std::size_t>(n)) {
        std::copy_n(s, n, dv.data());
        return;
    }
    for (int32_t i = 0; i < n; ++i) put(*d, i, static_cast<std::size_t>(i) < count ? s[i] : 0.0);
}

// Copies out of m into d; writeMatrix copies the other way, from a list into m.
void Mat4base::readMatrix(const rt::Ref<ElementArray>& d, const Mat4base* m) {
    rt::checkNotNull(m);
    setMatrix(d, m->matrix);
}

void Mat4base::writeMatrix(Mat4base* m, const rt::Ref<ElementArray>& s) {
    rt::checkNotNull(m);
    setMatrix(m->matrix, s);
}

bool Mat4base::matrixEquals(const rt::Ref<ElementArray>& aRef, const rt::Ref<ElementArray>& bRef) {
    const ElementArray* a = rt::checkNotNull(aRef.get());
    const ElementArray* b = rt::checkNotNull(bRef.get());
    const int32_t n = LENGTH();
    for (int32_t i = 0; i < n; ++i) {
        // The comparison is exact, with no tolerance. A NaN element makes the answer false even
        // when a matrix is compared with itself, and a missing element equals 0.
        if (!(at(*a, i) == at(*b, i))) return false;
    }
    return true;
}

rt::Ref<ElementArray> Mat4base::multiplyCopy(const rt::Ref<ElementArray>& aRef, const rt::Ref<ElementArray>& bRef) {
    const ElementArray* a = rt::checkNotNull(aRef.get());
    const ElementArray* b = rt::checkNotNull(bRef.get());
    // Used only to obtain a new list, since all 16 products are written over it. Its length
    // follows the replaceable identity list, which is why p is checked along with the operands
    // before raw access.
    rt::Ref<ElementArray> p = createIdentity();
    if (vals(*a).size() >= 16 && vals(*b).size() >= 16 && vals(*p).size() >= 16) {
        product(vals(*a).data(), vals(*b).data(), vals(*p).data());
        return p;
    }
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            double s = 0;
            s += at(*a, 4 * i) * at(*b, j);
            s += at(*a, 4 * i + 1) * at(*b, 4 + j);
            s += at(*a, 4 * i + 2) * at(*b, 8 + j);
            s += at(*a, 4 * i + 3) * at(*b, 12 + j);
            put(*p, 4 * i + j, s);
        }
    }
    return p;
}

void Mat4base::reflect(rt::ClassBuilder<Mat4base>& c) {
    // The two static fields are registered by the address of the variables behind
    // IDENTITY_MATRIX() and LENGTH(), so an assignment from a script changes what the code above
    // reads next.
    c.name("com.brellwick.quonda.renderer.Mat4base")
        .ctor<rt::Ref<ElementArray>, bool>({true})
        .emptyFactory([] {
            // Made without the constructor: no element list until one is written by name.
            auto m = rt::make<Mat4base>();
            m->matrix = nullptr;
            return m;
        })
        .field("matrix", &Mat4base::matrix)
        .method("set", &Mat4base::set)
        .method("get", &Mat4base::get)
        .method("_set", &Mat4base::_set)
        .method("_get", &Mat4base::_get)
        .method("setAr", &Mat4base::setAr)
        .method("identity", &Mat4base::identity)
        .method("isIdentity", &Mat4base::isIdentity)
        .method("copy", &Mat4base::copy)
        .method("equals", &Mat4base::equals)
        .method("multiplyThis", &Mat4base::multiplyThis)
        .method("toString", &Mat4base::toString)
        .staticField("IDENTITY_MATRIX", &IDENTITY_MATRIX())
        .staticField("LENGTH", &LENGTH())
        .staticMethod("createIdentity", &Mat4base::createIdentity)
        .staticMethod("setMatrix", &Mat4base::setMatrix)
        .staticMethod("readMatrix", &Mat4base::readMatrix)
        .staticMethod("writeMatrix", &Mat4base::writeMatrix)
        .staticMethod("matrixEquals", &Mat4base::matrixEquals)
        .staticMethod("multiplyCopy", &Mat4base::multiplyCopy);
}

}  // namespace quonda::renderer
