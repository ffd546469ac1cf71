/*
 * Checks that set and copyPoint each send one "updated" event when they change a Vec2, and that a
 * clone takes the values but not the listeners.
 */
#include "quonda/voxels/renderer/Vec2.h"

#include <gtest/gtest.h>

#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "runtime/Function.h"

namespace quonda::voxels::renderer {
namespace {

TEST(Vec2Test, ChangesAreAnnounced) {
    // There is no fixture here, so the test registers the classes itself before making any object.
    common::registerClasses();
    event::registerClasses();
    quonda::renderer::registerClasses();
    registerClasses();
    auto v = rt::make<Vec2>(1, 1);
    int updates = 0;
    v->addEventListener(rt::String("updated"), rt::makeFunction(
                                                   [&](rt::Args) {
                                                       ++updates;
                                                       return rt::Dynamic();
                                                   },
                                                   1));
    v->set(0.5, 0.25);
    // Only x and y are taken from the point; its z of 5 is dropped.
    v->copyPoint(rt::make<quonda::renderer::Point>(3, 4, 5).get());
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(v->x, 3);
    EXPECT_EQ(v->y, 4);
    auto c = v->clone();
    EXPECT_EQ(c->y, 4);
    // This changes the clone from (3, 4) to (7, 8), yet v's count stays at 2.
    c->copy(rt::make<Vec2>(7, 8).get());
    EXPECT_EQ(c->x, 7);
    EXPECT_EQ(updates, 2);  // the clone has listeners of its own
}

}  // namespace
}  // namespace quonda::voxels::renderer
