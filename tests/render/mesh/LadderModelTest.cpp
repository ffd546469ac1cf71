// Boxes of ground pieces and the ladder model built from them.

#include <algorithm>

#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "runtime/TypedArray.h"
#include "support/ScriptError.h"
#include "world/GroundFixture.h"
#include "world/info/GroundInfo.h"

namespace world::testing {
namespace {

using quonda::common::Bounds3D_Float;
using quonda::display::Rectangle2D;

// Boxes are written by addCube as quads of 32 floats, four vertices of position, normal and
// texture coordinates, and the ladder model is checked as a set of such boxes. This list of face
// numbers tells addCube which sides to write. addCube takes the index of the first quad to fill
// and returns the next free one, so calls can be chained into one array.
rt::Ref<rt::ArrayObj> faceList(std::initializer_list<int32_t> faces) {
    auto list = rt::make<rt::ArrayObj>();
    for (int32_t f : faces) list->items.push_back(rt::Dynamic(f));
    return list;
}

TEST(GroundBoxTest, FacesStretchIntoTheBoxAndShowTheWholePiece) {
    auto data = rt::make<rt::Float32Array>(2 * 32);
    auto box = rt::make<Bounds3D_Float>(0, 0, 0, 2, 1, 0.5);
    auto piece = rt::make<Rectangle2D>(16, 32, 16, 16);
    // An empty face list writes nothing and hands back the start index, 1.
    EXPECT_EQ(GroundInfo::addCube(data.get(), 1, faceList({}), box.get(), piece.get(), 256, 256), 1);
    EXPECT_EQ(GroundInfo::addCube(data.get(), 1, faceList({1}), box.get(), piece.get(), 256, 256), 2);
    // Quad 1 begins 32 floats in, after the unused quad 0.
    const float* q = data->data.data() + 32;
    float minX = 9, maxX = -9, minU = 9, maxU = -9, minV = 9, maxV = -9;
    for (int32_t k = 0; k < 4; ++k) {
        const float* v = q + 8 * k;
        minX = std::min(minX, v[0]), maxX = std::max(maxX, v[0]);
        EXPECT_EQ(v[2], 0.5f);  // the top of the box
        EXPECT_EQ(v[5], 1.0f);  // the cube face's normal, not stretched
        minU = std::min(minU, v[6]), maxU = std::max(maxU, v[6]);
        minV = std::min(minV, v[7]), maxV = std::max(maxV, v[7]);
    }
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 2.0f);
    // The rectangle's pixels over 256: u from 16 to 32, v from 32 to 48. The whole piece is
    // stretched over the 2 by 1 face.
    EXPECT_FLOAT_EQ(minU, 0.0625f);
    EXPECT_FLOAT_EQ(maxU, 0.125f);
    EXPECT_FLOAT_EQ(minV, 0.125f);
    EXPECT_FLOAT_EQ(maxV, 0.1875f);
    // Cube faces are numbered 0 to 5, so 6 is the first number refused.
    EXPECT_EQ(testsupport::scriptErrorOf(
                  [&] { GroundInfo::addCube(data.get(), 0, faceList({6}), box.get(), piece.get(), 256, 256); }),
              "No cube face 6");
}

using LadderModelTest = GroundTest;

TEST_F(LadderModelTest, BarsAndRungsAgainstThePlusYFace) {
    auto ground = define<GroundInfo>(R"(<ground id="plain"/>)");
    const rt::Dynamic model = ground->getLadderModel();
    // Without the game root the model is the bare mesh, made again on every request.
    auto* mesh = model.as<quonda::voxels::world::ObjectRenderable>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_DOUBLE_EQ(mesh->bounds->min_x, -0.4375);
    EXPECT_DOUBLE_EQ(mesh->bounds->max_x, 0.4375);
    EXPECT_DOUBLE_EQ(mesh->bounds->max_y, 0.625);
    auto* quads = dynamic_cast<quonda::renderer::QuadRenderable*>(mesh->renderable.get());
    ASSERT_NE(quads, nullptr);
    const auto& v = quads->vertices->data->data;
    // Twenty quads are two bars of six faces and two rungs of four.
    ASSERT_EQ(v.size(), 20u * 32);
    // Quads 0 to 5: the left bar; 12 to 15: the upper rung.
    const auto span = [&](int32_t from, int32_t to, int32_t axis) {
        // The start values lie outside the model's coordinates, so the first vertex replaces both.
        float lo = 9, hi = -9;
        for (int32_t q = from; q < to; ++q)
            for (int32_t k = 0; k < 4; ++k) {
                lo = std::min(lo, v[size_t(q * 32 + k * 8 + axis)]);
                hi = std::max(hi, v[size_t(q * 32 + k * 8 + axis)]);
            }
        return std::pair<float, float>(lo, hi);
    };
    EXPECT_EQ(span(0, 6, 0), (std::pair<float, float>(-0.4375f, -0.3125f)));
    EXPECT_EQ(span(0, 6, 2), (std::pair<float, float>(-0.5f, 0.5f)));
    // The rung starts at x -0.3125, exactly where the left bar ends, so its ends touch the bars
    // and need no faces.
    EXPECT_EQ(span(12, 16, 0), (std::pair<float, float>(-0.3125f, 0.3125f)));
    EXPECT_EQ(span(12, 16, 2), (std::pair<float, float>(0.25f, 0.375f)));
    // All pieces share the same depth, from 0.5, the cell's +y face, outward to 0.625.
    EXPECT_EQ(span(0, 20, 1), (std::pair<float, float>(0.5f, 0.625f)));
}

}  // namespace
}  // namespace world::testing
