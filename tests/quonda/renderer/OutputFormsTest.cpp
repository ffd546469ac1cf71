// The in-place operations and the output-argument forms are what per-frame code uses to
// run without allocating; each must leave the heap untouched once its objects exist.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MatrixSupport.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Quaternion.h"
#include "quonda/renderer/Register.h"
#include "support/AllocationCount.h"

namespace quonda::renderer {
namespace {

using test::elems;
using testsupport::allocationCountAvailable;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;

struct Form {
    const char* name;
    std::function<void()> run;
};

// Everything the forms work on, made before counting starts.
struct Objects {
    rt::Ref<Point> a = rt::make<Point>(1, 2, 3), b = rt::make<Point>(-2, 0.5, 4), out = rt::make<Point>();
    rt::Ref<Point> n = rt::make<Point>(0, 1, 0);
    rt::Ref<Quaternion> qa = rt::make<Quaternion>(), qb = rt::make<Quaternion>(0.5, 0.5, 0.5, 0.5),
                        qout = rt::make<Quaternion>();
    rt::Ref<Color> ca = rt::make<Color>(0.2, 0.4, 0.6, 1), cb = rt::make<Color>(1, 0.5, 0, 0.5),
                   cout = rt::make<Color>();
    // other is built here because the static call makes a new matrix; inside a form it would be
    // counted.
    rt::Ref<Mat4> m = rt::make<Mat4>(), other = Mat4::perspective(1.2, 1.5, 0.1, 50);
    rt::Ref<ElementArray> array = elems({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1});
    rt::Ref<ColorMatrix> cm = rt::make<ColorMatrix>(), cm2 = rt::make<ColorMatrix>();
    rt::Ref<Basis> basis = rt::make<Basis>();
    rt::Ref<Camera> camera = rt::make<Camera>();
};

// The closures copy raw pointers out of o, so o must outlive the returned list. array is the
// exception: capturing a reference by value copies the rt::Ref it names, so those closures hold
// the array themselves. The forms share out, m and the other targets and run in list order, so
// each starts from what the earlier ones left.
std::vector<Form> forms(Objects& o) {
    Point *a = o.a.get(), *b = o.b.get(), *out = o.out.get(), *n = o.n.get();
    Quaternion *qa = o.qa.get(), *qb = o.qb.get(), *qout = o.qout.get();
    Color *ca = o.ca.get(), *cb = o.cb.get(), *cout = o.cout.get();
    Mat4 *m = o.m.get(), *other = o.other.get();
    ColorMatrix *cm = o.cm.get(), *cm2 = o.cm2.get();
    Basis* basis = o.basis.get();
    Camera* cam = o.camera.get();
    const rt::Ref<ElementArray>& array = o.array;
    return {
        {"Point in place",
         [=] {
             out->set(1, 2, 3, 1);
             out->copy(a);
             out->normalize();
             out->negate();
             out->scaleBy(2);
             // With q for the product after muleq, the chain goes q + b, then q + b - a, and ends
             // at a - q, since rsubeq subtracts the receiver from its argument.
             out->muleq(b)->addeq(b)->subeq(a)->rsubeq(b);
         }},
        {"Point.crossProduct out", [=] { a->crossProduct(b, out); }},
        {"Point.reflect out", [=] { Point::reflect(a, n, out); }},
        {"Point.interp out", [=] { Point::interp(a, b, 0.3, out); }},
        {"Quaternion.mult out", [=] { qa->mult(qb, qout); }},
        {"Quaternion.interp out", [=] { Quaternion::interp(qa, qb, 0.4, qout); }},
        {"Quaternion.getDir", [=] { qb->getDir(out)->addeq(qb->getDir().get()); }},
        {"Quaternion.toBasis into a basis", [=] { qb->toBasis(basis); }},
        {"Quaternion matrices into a matrix",
         [=] {
             // A null first argument would have a new matrix made, so m is passed to both calls;
             // the second overwrites the first's result.
             qb->getMatrix(m, a);
             qb->getInverseMatrix(m, a);
         }},
        {"Quaternion rotations",
         [=] {
             qb->transform(out);
             qb->invTransform(out);
             qout->setEuler(0.1, 0.2, 0.3);
             qout->getEuler(out);
         }},
        {"Color in place and interp out",
         [=] {
             cout->copy(ca);
             cout->mult(cb)->mul(0.5);
             Color::interp(ca, cb, 0.5, cout);
         }},
        {"Mat4base storage",
         [=] {
             m->identity();
             m->setAr(array);
             m->copy(other);
             m->set(3, 0, 1);
             m->_set(5, 2);
             Mat4base::setMatrix(m->matrix, array);
             Mat4base::readMatrix(m->matrix, other);
             Mat4base::writeMatrix(m, array);
         }},
        {"Mat4base.multiplyThis",
         [=] {
             m->multiplyThis(array);
             m->multiplyThis(array, true);
             // Here the argument is the receiver's own element array, so the product reads and
             // writes the same storage. Only the count is checked, not the values.
             m->multiplyThis(m->matrix);
         }},
        {"Mat4 points in place",
         [=] {
             // The false argument asks for the result in out itself; a new point for it would show
             // in the count.
             m->mul(out, false);
             m->rotate(out, false);
             m->invRotate(out, false);
         }},
        {"Mat4 transforms",
         [=] {
             // setPerspective replaces whatever the earlier forms left in m, using the four
             // arguments that made other, so the products and the invert below work on known
             // projections rather than on leftovers.
             m->setPerspective(1.2, 1.5, 0.1, 50);
             m->append(other);
             m->prepend(other);
             m->invert();
             m->transpose();
             m->setTranslate(1, 2, 3);
             m->translate(1, 1, 1);
             m->setScale(2, 2, 2);
         }},
        {"ColorMatrix",
         [=] {
             cm->setColor(ca, 2, true);
             cm->mulColor(cb, 1, true);
             cm->mulAlpha(0.5);
             cm->concat(cm2, true);
             cm->adjustColor(20, 30, -40, 50);
             cm->transform(ca, cout);
         }},
        {"Basis",
         [=] {
             basis->pan(0.3);
             basis->tilt(0.2);
             basis->roll(-0.1);
             basis->getMatrix(m, a);
             basis->getInverseMatrix(m, a);
             basis->transform(out);
             basis->inverseTransform(out);
             basis->getU();
             basis->getDir();
             basis->lookTo(1, 2, 3, 4, 6, 3);
         }},
        {"Camera updates",
         [=] {
             cam->setPos(1, 2, 3);
             cam->set_fov(70);
             // The camera has changed since the warm-up call in the test, so its inverse is worked
             // out again here and has to go into the matrices made then.
             cam->updateInverse();
             cam->getInverse();
         }},
        {"Camera moves and views",
         [=] {
             cam->moveRelative(0, -1, 0);
             cam->getRelative(1, 0, 0);
             cam->lookTo(0, 0, 0, 0, 5, 0);
             cam->getLookTo(a, b);
             cam->copyView(m);
             cam->copyInverseView(m);
             cam->transformView(out);
         }},
    };
}

TEST(OutputForms, AllocateNothing) {
    // Without a working counter a count of 0 would mean nothing, so the test reports itself
    // skipped instead of passing.
    if (!allocationCountAvailable()) GTEST_SKIP() << "allocations are counted in sanitizer builds only";
    // Start-up registration makes the class-wide values (scratch points, contrast curve).
    registerClasses();
    Objects objects;
    // The camera makes its three matrices and the shared scratch point on first use.
    objects.camera->getInverse();
    objects.camera->getRelative(0, 0, 0);
    // The whole list is built before the first form runs, so the memory taken by the vector and
    // its closures falls outside every count. The range-for keeps the temporary list alive until
    // the loop ends.
    for (const Form& form : forms(objects)) {
        EXPECT_EQ(allocationsDuring(form.run), 0) << form.name;
    }
}

// The control for the test above: a counter stuck at 0 would let every form there pass.
TEST(OutputForms, CountingSeesAnAllocation) {
    if (!allocationCountAvailable()) GTEST_SKIP() << "allocations are counted in sanitizer builds only";
    auto a = rt::make<Point>(1, 0, 0), b = rt::make<Point>(0, 1, 0);
    // crossProduct without an output makes one point, which gives the expected 1; fresh lets go of
    // it when the lambda returns.
    EXPECT_EQ(allocationsOnRepeat([&] { auto fresh = a->crossProduct(b.get()); }), 1);
}

}  // namespace
}  // namespace quonda::renderer
