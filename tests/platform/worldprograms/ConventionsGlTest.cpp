// The conventions every program relies on, checked on the offscreen driver: the depth a
// plain and a 2D draw leave, the winding the voxel mesher's faces have under the default
// cull mode, and scissor rows counted from the top of a render target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProgramHarness.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/WorldFixture.h"

namespace worldprograms {
namespace {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::GridChunkList;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

class ConventionsGlTest : public ProgramTest {};

// A plain vertex program's clip depth z (w 1) lands at (z + 1) / 2; a 2D draw's depth is
// its transform's third row: 1 for an affine transform, 0.75 for a third row (0, 0, 0.5).
TEST_F(ConventionsGlTest, DepthOfAPlainAndA2DDraw) {
    auto writeDepth = [](PipelineState& s) {
        s.depthMode = 0;
        s.depthWrite = true;
    };
    auto plain = pipeline("select.vert", "select.frag", layout({{"vPos", 3}}), writeDepth);
    auto flat = pipeline("solidcolor2d.vert", "solidcolor.frag", layout({{"vPos", 2}}), writeDepth);
    auto transform2d = [](float third) {
        auto m = rt::make<platform::math::FastMatrix3>();
        m->_00 = 1;
        m->_11 = 1;
        m->_22 = third;
        return m;
    };
    Readback out = pass(
        8, 8, 1, kClear,
        [&](Graphics& g) {
            g.setPipeline(plain.get());
            set(g, plain.get(), "transform", identityRows());
            set(g, plain.get(), "color", Vec4{1, 1, 1, 1});
            drawQuads(g, plain.get(), {-1, -1, 0.2f, 0, -1, 0.2f, -1, 1, 0.2f, 0, 1, 0.2f});  // left half
            g.setPipeline(flat.get());
            set(g, flat.get(), "colorTransform", identityRows());
            set(g, flat.get(), "color", Vec4{1, 1, 1, 1});
            g.setMatrix3(flat->getConstantLocation(rt::String("transform")).get(), transform2d(0.5f).get());
            drawQuads(g, flat.get(), {0, -1, 1, -1, 0, 0, 1, 0});  // bottom right
            g.setMatrix3(flat->getConstantLocation(rt::String("transform")).get(), transform2d(1).get());
            drawQuads(g, flat.get(), {0, 0, 1, 0, 0, 1, 1, 1});  // top right
        },
        true, 0.5);
    EXPECT_NEAR(out.depthAt(2, 4), 0.6f, 1e-6f);
    EXPECT_NEAR(out.depthAt(6, 2), 0.75f, 1e-6f);
    EXPECT_NEAR(out.depthAt(6, 6), 1.0f, 1e-6f);
}

// The game camera's world-to-clip rows at eye with the identity rotation: looking along
// world -y with +x to the right of the screen and +z up (camera space x right, z up, y
// backwards), depth -1 at the near plane and +1 at the far one.
std::array<Vec4, 4> lookAlongMinusY(Vec3 eye) {
    const float n = 0.1f, f = 100, focal = 1, k = 1 / (f - n);  // 90 degrees
    return {Vec4{focal, 0, 0, -focal * eye[0]}, Vec4{0, 0, focal, -focal * eye[2]},
            Vec4{0, -(n + f) * k, 0, (n + f) * k * eye[1] - 2 * f * n * k}, Vec4{0, -1, 0, eye[1]}};
}

// A cube of cells meshed by the voxel mesher and drawn with the chunk programs under cull
// 0: from outside the near face shows, from inside nothing (every face looks outward);
// without culling the inside shows the faces around.
TEST_F(ConventionsGlTest, MeshedCubeShowsItsOuterFacesUnderTheDefaultCulling) {
    quonda::voxels::world::testing::registerAll();
    Materials::reset();
    auto solid = [](float r, float g, float b) {
        auto i = Image::create(4, 4);
        auto bytes = i->lock();
        for (size_t p = 0; p < bytes.size(); p += 4) {
            bytes[p] = static_cast<uint8_t>(r * 255);
            bytes[p + 1] = static_cast<uint8_t>(g * 255);
            bytes[p + 2] = static_cast<uint8_t>(b * 255);
            bytes[p + 3] = 255;
        }
        i->setReadable(true);
        return i;
    };
    Materials::setTexture(0, rt::Dynamic(solid(1, 0, 0)), rt::Dynamic(solid(0.5f, 0.5f, 1)));
    Materials::updateTexture();
    auto* colours = Materials::getColorTexture().as<Image>();
    auto* normals = Materials::getNormalTexture().as<Image>();
    ASSERT_TRUE(colours && normals);
    colours->texture();  // made now, so making one does not unbind the other
    normals->texture();
    const int32_t stone = Materials::get_materials()->addMaterial(Material::createSolid(0).get());
    auto list = rt::make<GridChunkList>(1, 1, 1);
    auto chunk = rt::make<Chunk>(rt::Dynamic(list), 0, 0, 0);
    list->setChunk(chunk.get());
    for (int z = 4; z < 12; ++z)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) chunk->set(x, y, z, stone);

    struct Case {
        Vec3 eye;
        int32_t cull;
        bool shows;
    };
    for (const Case& c : {Case{{8, 14, 8}, 0, true}, Case{{8, 8, 8}, 0, false}, Case{{8, 8, 8}, 2, true}}) {
        auto p = pipeline("main.vert", "main.frag", Chunk::getFormat(), [&](PipelineState& s) { s.cullMode = c.cull; });
        Readback out = pass(8, 8, 3, 0, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "transform", lookAlongMinusY(c.eye));
            set(g, p.get(), "chunkPos", Vec4{0, 0, 0, 0});
            set(g, p.get(), "tex_scale", Vec4{0.0625f, 0.0625f, 0, 0});
            set(g, p.get(), "gridColor", Vec4{0, 0, 0, 0});
            set(g, p.get(), "gridDir", Vec4{0, 0, 0, 0});
            texture(g, p.get(), "colorTexture", colours);
            texture(g, p.get(), "normalTexture", normals);
            chunk->render(&g);
        });
        const std::string what = "eye y " + std::to_string(c.eye[1]) + " cull " + std::to_string(c.cull);
        const Vec4 centre = out.targets[1].at(4, 4);
        if (c.shows) {
            expectNear(centre, {1, 0, 0, 1}, 1e-6f, what);
        } else {
            expectNear(centre, {0, 0, 0, 0}, 0, what);
        }
        if (c.eye[1] > 12) {
            // The near face is the cube's +y side (the normal map's bytes are 127, 127, 255).
            const Vec3 w = storedNormal(frameOf({0, 1, 0}), {127.0f / 255, 127.0f / 255, 1, 1});
            expectNear(out.targets[0].at(4, 4), {w[0], w[1], w[2], 1}, 1e-4f, what + " normal");
        }
    }
    chunk->dispose();
    Materials::reset();
}

// Scissor rectangles count rows from the top of the target they clip, here a render
// target of another size than the window.
TEST_F(ConventionsGlTest, ScissorRowsFromTheTopOfA160By90Target) {
    auto p = pipeline("select.vert", "select.frag", layout({{"vPos", 3}}));
    Readback out = pass(160, 90, 1, kClear, [&](Graphics& g) {
        g.scissor(10, 20, 30, 40);
        g.setPipeline(p.get());
        set(g, p.get(), "transform", identityRows());
        set(g, p.get(), "color", Vec4{1, 1, 1, 1});
        drawQuads(g, p.get(), {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0});
        g.disableScissor();
    });
    // Read back bottom row first: rows 20 to 59 from the top are rows 30 to 69 here.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool inside = x >= 10 && x < 40 && y >= 30 && y < 70;
            const Vec4 got = out.targets[0].at(x, y);
            if (inside)
                ASSERT_EQ(got[0], 0.0f) << x << "," << y;  // select.frag writes 0 to target 0
            else
                ASSERT_TRUE(cleared(got)) << x << "," << y;
        }
}

}  // namespace
}  // namespace worldprograms
