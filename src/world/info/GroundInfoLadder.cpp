// The ladder model of a ground look, built from boxes of its pieces.

#include <string>

#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/BreakBrick.h"
#include "render/RenderHost.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"
#include "world/info/GroundInfo.h"

namespace world {

namespace {

// Twelve quads for the two bars and eight for the two rungs, matching the faces listed in
// getLadderModel. A face added there needs this number raised, since the mesh is made with this
// size.
constexpr int32_t kLadderQuads = 20;
constexpr int32_t kShapeVertexFloats = 8;

// Moves the four corners of a quad written on the unit cube centred on the origin into box.
void stretchQuadIntoBox(rt::Float32Array& data, int32_t quad, const quonda::common::Bounds3D_Float& box) {
    const double lo[3] = {box.min_x, box.min_y, box.min_z}, hi[3] = {box.max_x, box.max_y, box.max_z};
    const int64_t first = int64_t(quad) * 4 * kShapeVertexFloats;
    if (quad < 0 || first + 4 * kShapeVertexFloats > int64_t(data.data.size())) return;
    for (int32_t k = 0; k < 4; ++k) {
        float* v = data.data.data() + first + k * kShapeVertexFloats;
        for (int32_t i = 0; i < 3; ++i) {
            // Each coordinate runs from -0.5 to 0.5 and becomes a blend between the box sides:
            // -0.5 gives s = 0 and the low side, 0.5 gives s = 1 and the high side. Only the first
            // three of a vertex's eight floats change.
            const double s = v[i] + 0.5;
            v[i] = float((1 - s) * lo[i] + s * hi[i]);
        }
    }
}

rt::Dynamic firstOf(const rt::Ref<rt::ArrayObj>& list) {
    return list && list->length() > 0 ? list->get(0) : rt::Dynamic();
}

}  // namespace

int32_t GroundInfo::addCube(rt::Float32Array* vertices, int32_t quad, const rt::Ref<rt::ArrayObj>& faces,
                            const quonda::common::Bounds3D_Float* box, const quonda::display::Rectangle2D* piece,
                            double width, double height) {
    using quonda::voxels::world::GenerateChunk;
    rt::Float32Array& data = *rt::checkNotNull(vertices);
    rt::checkNotNull(box), rt::checkNotNull(piece), rt::checkNotNull(faces.get());
    // The piece becomes a half size and a centre in fractions of the sheet. On a sheet 256 wide, a
    // piece at x 64 with width 32 gives hu = 0.0625 and uc = 0.3125, so it covers 0.25 to 0.375.
    const double hu = rt::toNumber(piece->width) * 0.5 / width, hv = rt::toNumber(piece->height) * 0.5 / height;
    const double uc = rt::toNumber(piece->x) / width + hu, vc = rt::toNumber(piece->y) / height + hv;
    if (!GenerateChunk::models()) GenerateChunk::loadModels();
    const uint8_t* cube = GenerateChunk::models();
    for (int32_t i = 0; i < faces->length(); ++i) {
        const int32_t f = rt::argToInt(faces->get(i));
        if (f < 0 || f > 5) rt::throwError("No cube face " + std::to_string(f));
        const uint8_t* c = cube + 4 * f;
        // Such a face gets no quad and uses up no number, so the returned value stays the next
        // free quad.
        if (c[0] == 0xFF) continue;
        render::BreakBrick::setShapeFace(&data, quad, c, f, hu, hv, uc, vc);
        // Needs the unit cube corners that setShapeFace has just written, so the two calls cannot
        // be swapped.
        stretchQuadIntoBox(data, quad, *box);
        quad = int32_t(uint32_t(quad) + 1);
    }
    return quad;
}

rt::Dynamic GroundInfo::getLadderModel() {
    if (!ladderModel.isNull()) return ladderModel;
    using quonda::common::Bounds3D_Float;
    // With t = 0.125, k is 0.4375: the bars fill x from -0.4375 to -0.3125 and from 0.3125 to
    // 0.4375, and the rungs span the gap between them.
    const double t = ladderThickness, o = ladderOverhang, k = (1 - t) / 2;
    auto mesh = rt::make<quonda::renderer::QuadRenderable>(kLadderQuads,
                                                           quonda::voxels::world::ObjectRenderable::getFormat(false));
    rt::Ref<rt::Float32Array> data = mesh->vertices->lock();

    const bool hasSheet = textures && textures->length() > 0;
    const rt::Dynamic sheet =
        hasSheet ? firstOf(textures) : rt::Dynamic(render::RenderHost::builtinImage(rt::String("black")));
    const auto* image = sheet.as<platform::Image>();
    const double w = image ? image->get_width() : 1, h = image ? image->get_height() : 1;

    struct Box {
        double x0, x1, y0, y1, z0, z1;
        std::initializer_list<int32_t> faces;
        int32_t piece;
    };
    const double ry0 = 0.5, ry1 = 0.5 + t;
    // A box is repeated when its faces show different pieces. The overhang lowers just the rung
    // quads on faces 4 and 5: with o = 0.0625 the upper ones start at z 0.1875, while the bottom
    // face stays at 0.25.
    const Box boxes[] = {
        {-k, -k + t, ry0, ry1, -0.5, 0.5, {4, 5}, LADDER_BAR_FRONT},
        {-k, -k + t, ry0, ry1, -0.5, 0.5, {2, 3}, LADDER_BAR_SIDE},
        {-k, -k + t, ry0, ry1, -0.5, 0.5, {0, 1}, LADDER_CAP},
        {k - t, k, ry0, ry1, -0.5, 0.5, {4, 5}, LADDER_BAR_FRONT},
        {k - t, k, ry0, ry1, -0.5, 0.5, {2, 3}, LADDER_BAR_SIDE},
        {k - t, k, ry0, ry1, -0.5, 0.5, {0, 1}, LADDER_CAP},
        {t - k, k - t, ry0, ry1, 0.25 - o, 0.25 + t, {4, 5}, LADDER_RUNG_FRONT},
        {t - k, k - t, ry0, ry1, 0.25, 0.25 + t, {0}, LADDER_RUNG_BOTTOM},
        {t - k, k - t, ry0, ry1, 0.25, 0.25 + t, {1}, LADDER_RUNG_TOP},
        {t - k, k - t, ry0, ry1, -0.25 - o, -0.25 + t, {4, 5}, LADDER_RUNG_FRONT},
        {t - k, k - t, ry0, ry1, -0.25, -0.25 + t, {0}, LADDER_RUNG_BOTTOM},
        {t - k, k - t, ry0, ry1, -0.25, -0.25 + t, {1}, LADDER_RUNG_TOP},
    };
    int32_t quad = 0;
    auto faces = rt::make<rt::ArrayObj>();
    auto box = rt::make<Bounds3D_Float>();
    for (const Box& b : boxes) {
        faces->items.clear();
        for (int32_t f : b.faces) faces->items.push_back(rt::Dynamic(f));
        box->min_x = b.x0, box->max_x = b.x1, box->min_y = b.y0, box->max_y = b.y1, box->min_z = b.z0,
        box->max_z = b.z1;
        // A piece a script took out of the list draws as the empty rectangle.
        const rt::Dynamic piece = ground_tiles ? ground_tiles->get(b.piece) : rt::Dynamic();
        const auto* rect = piece.as<quonda::display::Rectangle2D>();
        const auto empty = rt::make<quonda::display::Rectangle2D>();
        quad = addCube(data.get(), quad, faces, box.get(), rect ? rect : empty.get(), w, h);
    }
    mesh->vertices->unlock();

    // Given as a corner and sizes, not as two corners: -k plus 1 - t ends at k, and 0.5 plus t
    // ends at ry1.
    auto bounds = rt::make<Bounds3D_Float>(-k, 0.5, -0.5, 1 - t, t, 1);
    auto model = rt::make<quonda::voxels::world::ObjectRenderable>(mesh, bounds);
    const rt::Dynamic normal = hasSheet ? firstOf(normals) : rt::Dynamic();
    // This result is not kept, so each call builds another mesh until a render host is installed.
    if (!render::RenderHost::installed()) return rt::Dynamic(model);  // no game root: the bare mesh
    // Sizes and piece rectangles are baked into the kept model, so later changes to those fields
    // show up only after unload.
    ladderModel = render::RenderHost::makeTexturedObject(rt::Dynamic(model), sheet.asRef<platform::Image>(),
                                                         normal.asRef<platform::Image>(), nullptr, mipmapTextures);
    return ladderModel;
}

}  // namespace world
