/*
 * Exercises a camera that builds its projection, transform and inverse on demand and tracks the
 * stale ones in dirty bits. Setters raise bits, and getters rebuild what they need and clear them;
 * a matrix depends on the ones before it in that order. An unturned camera looks along -y with +x
 * to the right and +z up, which the expected coordinates rely on. The remaining tests cover
 * aiming, relative moves, copying, a transform that cannot be inverted, and null references.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MatrixSupport.h"
#include "quonda/renderer/Camera.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using test::expectXYZ;
using testsupport::expectScriptError;

// Clip coordinates of a world point through the camera's transform.
rt::Ref<Point> clip(Camera& cam, double x, double y, double z) {
    // With w = 1 the point is a position, so the camera's translation applies. The result is not
    // yet divided by w; callers do that when they need screen coordinates.
    auto p = rt::make<Point>(x, y, z, 1);
    return cam.getTransform()->mul(p.get());
}

TEST(Camera, DefaultProjection) {
    auto cam = rt::make<Camera>();
    EXPECT_EQ(cam->dirty, 7);
    EXPECT_FALSE(cam->projection || cam->transform || cam->inverse);
    // Asking for the last matrix builds the whole chain, so dirty falls from 7 to 0 in one call.
    auto inv = cam->getInverse();
    EXPECT_EQ(cam->dirty, 0);
    ASSERT_TRUE(cam->projection && cam->transform && inv);

    // At the origin with the identity rotation the transform is the projection.
    const auto& m = cam->transform->matrix->items;
    EXPECT_EQ(m[0], 1.0913085010692714);
    EXPECT_EQ(m[9], 1.0913085010692714);
    // Follows from near 0.1 and far 100: -(100 + 0.1) / (100 - 0.1) = -1.002002. Item 14 is -2 *
    // 100 * 0.1 / 99.9 = -0.2002002.
    EXPECT_EQ(m[6], -1.002002002002002);
    EXPECT_EQ(m[7], -1);
    EXPECT_EQ(m[14], -0.20020020020020018);
    for (int k : {1, 2, 3, 4, 5, 8, 10, 11, 12, 13, 15}) EXPECT_EQ(m[k], 0) << k;

    EXPECT_EQ(cam->unprojectX(), -0.20020020020020018);
    EXPECT_EQ(cam->unprojectY(), -1.002002002002002);
    // Distance along the view from normalised depth.
    EXPECT_NEAR(cam->unprojectX() / (-1 + cam->unprojectY()), 0.1, 1e-12);
    // At depth 1 this is -0.2002002 / (1 - 1.002002) = 100. The divisor is a small difference of
    // near-equal numbers, hence the looser tolerance.
    EXPECT_NEAR(cam->unprojectX() / (1 + cam->unprojectY()), 100, 1e-9);
}

TEST(Camera, DirtyBitsFollowChanges) {
    auto cam = rt::make<Camera>();
    cam->getInverse();
    // x is already 0, and storing an equal value leaves the matrices valid.
    cam->set_x(0);
    EXPECT_EQ(cam->dirty, 0);
    EXPECT_EQ(cam->set_fov(60), 60);
    EXPECT_EQ(cam->dirty, 7);
    cam->getProjection();
    // Bit 1 belongs to the projection, 2 to the transform and 4 to the inverse, so the getters
    // take dirty from 7 to 6 to 4.
    EXPECT_EQ(cam->dirty, 6);
    cam->getTransform();
    EXPECT_EQ(cam->dirty, 4);

    cam->getInverse();
    cam->set_z(std::nan(""));
    // A move leaves the projection valid: only 2 + 4 are raised.
    EXPECT_EQ(cam->dirty, 6);
    cam->getInverse();
    cam->set_z(std::nan(""));  // NaN never equals the stored value
    EXPECT_EQ(cam->dirty, 6);

    // The matrices are rewritten in place, never replaced.
    Mat4* transform = cam->transform.get();
    cam->setPos(1, 2, 3);
    cam->updateInverse();
    EXPECT_EQ(cam->transform.get(), transform);
}

TEST(Camera, ScreenDirections) {
    auto cam = rt::make<Camera>();
    auto right = clip(*cam, 1, -5, 0);
    EXPECT_GT(right->x / right->w, 0);
    EXPECT_NEAR(right->y, 0, 1e-15);
    auto up = clip(*cam, 0, -5, 1);
    EXPECT_GT(up->y / up->w, 0);
    auto behind = clip(*cam, 0, 5, 0);
    // w grows with the distance ahead of the camera, so it is negative for a point behind it.
    EXPECT_LT(behind->w, 0);

    // Depth -1 at the near distance, +1 at the far one.
    auto nearPoint = clip(*cam, 0, -0.1, 0);
    EXPECT_NEAR(nearPoint->z / nearPoint->w, -1, 1e-12);
    auto farPoint = clip(*cam, 0, -100, 0);
    EXPECT_NEAR(farPoint->z / farPoint->w, 1, 1e-12);

    // The vertical scale is aspect times the horizontal one.
    cam->set_aspect(2);
    // Item 9 is the vertical scale because world z is up on the screen.
    EXPECT_DOUBLE_EQ(cam->getProjection()->_get(9), 2 * 1.0913085010692714);
}

TEST(Camera, LookToAndItsConverse) {
    auto cam = rt::make<Camera>();
    // Turns the camera round to face +y, which puts +x on its left.
    cam->lookTo(0, 0, 0, 0, 5, 0);
    auto left = clip(*cam, 1, 5, 0);
    EXPECT_LT(left->x / left->w, 0);
    auto view = rt::make<Point>(1, 5, 0, 1);
    cam->transformView(view.get());
    // View space keeps the camera's own axes, where ahead is -y, so a point 5 units in front has y
    // = -5.
    expectXYZ(*view, -1, -5, 0);

    auto eye = rt::make<Point>(0, 0, 0, 1), target = rt::make<Point>(0, 5, 0, 1);
    cam->getLookTo(eye.get(), target.get());
    expectXYZ(*eye, 0, 0, 0);
    expectXYZ(*target, 0, 5, 0);
    target->set(0, 10, 0, 1);
    cam->getLookTo(eye.get(), target.get());
    expectXYZ(*target, 0, 10, 0);

    cam->lookTo(1, 2, 3, 4, 6, 3);
    eye->set(0, 0, 0, 1);
    // The incoming target supplies a distance, not a direction. The new one lies that far along
    // the view: (1, 2, 3) + 5 * (0.6, 0.8, 0) = (4, 6, 3).
    target->set(0, 0, 10, 2);  // distance 5 after dividing by w
    cam->getLookTo(eye.get(), target.get());
    expectXYZ(*eye, 1, 2, 3);
    expectXYZ(*target, 4, 6, 3);
    EXPECT_EQ(target->w, 1);
}

TEST(Camera, RelativeMoves) {
    auto cam = rt::make<Camera>();
    cam->moveRelative(0, -1, 0);
    EXPECT_EQ(cam->x, 0);
    EXPECT_EQ(cam->y, -1);
    EXPECT_EQ(cam->z, 0);

    auto rel = cam->getRelative(1, 0, 0);
    // The result is a shared point, not a new one, so it must be copied if it has to outlast the
    // next camera call.
    EXPECT_EQ(rel.get(), Camera::p().get());
    expectXYZ(*rel, 1, 0, 0);
    cam->updateView();
    expectXYZ(*rel, 0, 1, 0);  // overwritten with the negated position

    cam->moveAbsolute(1, 1, 1);
    // The position was (0, -1, 0), and adding (1, 1, 1) gives (1, 0, 1).
    expectXYZ(*rt::make<Point>(cam->x, cam->y, cam->z), 1, 0, 1);
}

TEST(Camera, ResetAndCopy) {
    auto cam = rt::make<Camera>();
    cam->rotation->pan(0.5);
    cam->updateRotation();
    cam->getTransform();
    // Already at the origin: reset still marks the rotation stale.
    cam->reset();
    EXPECT_EQ(cam->dirty & Camera::VIEW, Camera::VIEW);
    // At the origin and unturned, the view is the identity, which leaves the projection alone.
    EXPECT_TRUE(cam->getTransform()->equals(cam->getProjection().get()));

    auto src = rt::make<Camera>();
    src->lookTo(3, 4, 5, 0, 0, 0);
    src->set_fov(70);
    src->set_zFar(500);
    cam->copy(src.get());
    EXPECT_EQ(cam->x, 3);
    EXPECT_EQ(cam->fov, 70);
    EXPECT_EQ(cam->zFar, 500);
    // The copy needs a rotation object of its own; otherwise turning one camera would turn the
    // other.
    EXPECT_NE(cam->rotation.get(), src->rotation.get());
    EXPECT_TRUE(cam->getTransform()->equals(src->getTransform().get()));
}

TEST(Camera, CopiesOfTheView) {
    auto cam = rt::make<Camera>();
    cam->lookTo(2, -3, 1, 0, 0, 0);
    auto view = rt::make<Mat4>(), inv = rt::make<Mat4>();
    cam->copyView(view.get());
    cam->copyInverseView(inv.get());
    view->append(inv.get());
    test::expectElements(*view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-12);
    cam->copyView(nullptr);  // builds and drops

    // inverse undoes transform.
    auto product = cam->getTransform()->mult(cam->getInverse().get());
    test::expectElements(*product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-9);
}

TEST(Camera, SingularViewKeepsCopy) {
    auto cam = rt::make<Camera>();
    // The vertical scale is multiplied by the aspect, so 0 flattens the transform and it has no
    // inverse. The inverse then holds a plain copy of the transform.
    cam->set_aspect(0);
    cam->updateInverse();
    EXPECT_TRUE(cam->inverse->equals(cam->transform.get()));
}

TEST(Camera, Errors) {
    auto cam = rt::make<Camera>();
    const char* nor = "Null Object Reference";
    // Reads the projection without building it, so it fails until some getter has run.
    expectScriptError([&] { cam->unprojectX(); }, nor);
    expectScriptError([&] { cam->copy(nullptr); }, nor);
    expectScriptError([&] { cam->transformView(nullptr); }, nor);
    auto p = rt::make<Point>();
    expectScriptError([&] { cam->getLookTo(p.get(), nullptr); }, nor);
    cam->rotation = nullptr;
    expectScriptError([&] { cam->updateView(); }, nor);
}

}  // namespace
}  // namespace quonda::renderer
