// The crack overlay's drawing: which boxes cover what is being broken in the cell.

#include <cmath>
#include <numbers>

#include "platform/graphics4/Graphics.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "render/BreakBrick.h"
#include "render/OverlayDrawing.h"
#include "render/RenderedArea.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using quonda::renderer::QuadRenderable;
using quonda::voxels::world::Material;

namespace {

// Ground word bits the crack tells apart.
constexpr int32_t kCrackCable = 0x2, kCrackBelt = 0x4, kCrackDrain = 0x100, kCrackLadder = 0x1E00,
                  kCrackLadderRight = 0x200;
// Neighbour bits a cable joins to (cables, switches, ladders, power structures).
constexpr int32_t kCrackCableJoins = 0x1EA6;

const Material* crackMaterialAt(RenderedArea& area, int32_t x, int32_t y, int32_t z) {
    return quonda::voxels::world::Materials::get_materials()->get(area.renderedIndex(x, y, z));
}

// Draws one box: a unit shape scaled and centred by m (its elements 0, 5, 10 and 12, 13,
// 14 at least), laid onto the ramp below when skew is at least 0.
class CrackBoxDrawer {
public:
    CrackBoxDrawer(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* s, quonda::renderer::Camera* c)
        : g_(g), shader_(s), camera_(c) {}
    void box(QuadRenderable* mesh, double sx, double sy, double sz, double cx, double cy, double cz,
             int32_t skew = -1) {
        double m[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, cx, cy, cz, 1};
        draw(mesh, m, skew);
    }
    void draw(QuadRenderable* mesh, const double* m, int32_t skew = -1) {
        quonda::renderer::Mat4& placed = OverlayDrawing::model(m);
        if (skew >= 0) BreakBrick::rampSkew(skew, &placed);
        OverlayDrawing::setTransform(g_, shader_, camera_);
        mesh->render(g_);
    }

private:
    platform::graphics4::Graphics* g_;
    quonda::renderer::shader::Shader* shader_;
    quonda::renderer::Camera* camera_;
};

// Two posts and two rungs outside each side of the cell that carries a ladder.
void drawCrackLadders(CrackBoxDrawer& d, int32_t o, double L, double X, double Y, double Z) {
    QuadRenderable* cube = BreakBrick::getCube().get();
    for (int32_t side = 0; side < 4; ++side) {
        if (!(o & (kCrackLadderRight << side))) continue;
        const bool alongY = side == 0 || side == 2;  // RIGHT and LEFT stand across x, run along y
        const double out = side < 2 ? 1 + L / 2 : -L / 2;
        for (double p : {L / 2, 1 - 1.5 * L}) {
            const double along = p + L / 2;
            if (alongY)
                d.box(cube, L + 0.01, L + 0.01, 1.01, X + out, Y + along, Z + 0.5);
            else
                d.box(cube, L + 0.01, L + 0.01, 1.01, X + along, Y + out, Z + 0.5);
        }
        const double span = 1 - 3 * L + 0.01;
        for (double h : {0.25, 0.75}) {
            if (alongY)
                d.box(cube, L + 0.01, span, L + 0.01, X + out, Y + 0.5, Z + h + L / 2);
            else
                d.box(cube, span, L + 0.01, L + 0.01, X + 0.5, Y + out, Z + h + L / 2);
        }
    }
}

// The cable's arms toward its neighbours (a full cross when it has none).
void drawCrackCable(CrackBoxDrawer& d, int32_t n, double C, double Hc, double X, double Y, double Z, int32_t ramp) {
    if (n == 0) n = 15;
    QuadRenderable* cube = BreakBrick::getCube().get();
    const double a = 0.5 + C / 2;
    // Centre offset and length of an arm from its low and high neighbour bits.
    const auto arm = [a](bool low, bool high, double& centre, double& length) {
        length = low && high ? 1 : a;
        centre = low && high ? 0.5 : low ? a / 2 : 1 - a / 2;
    };
    double centre = 0, length = 0;
    if (n & 3) {
        arm(n & 1, n & 2, centre, length);
        d.box(cube, length + 0.01, C + 0.01, Hc + 0.01, X + centre, Y + 0.5, Z + Hc / 2, ramp);
    }
    if (n & 12) {
        arm(n & 4, n & 8, centre, length);
        d.box(cube, C + 0.01, length + 0.01, Hc + 0.01, X + 0.5, Y + centre, Z + Hc / 2, ramp);
    }
}

// The block itself: the 1.01 cube, or the ramp shape r of the world's ramp list turned
// into place and nudged off the block's own faces.
void drawCrackBlock(CrackBoxDrawer& d, int32_t r, double X, double Y, double Z) {
    double m[16] = {1.01, 0, 0, 0, 0, 1.01, 0, 0, 0, 0, 1.01, 0, X + 0.5, Y + 0.5, Z + 0.5, 1};
    if (r < 0) return d.draw(BreakBrick::getCube().get(), m);
    const double quarter = std::numbers::pi / 2;
    if (r >= 24) {
        const double c = 1.01 * std::cos((r - 24) * quarter), s = 1.01 * std::sin((r - 24) * quarter);
        m[0] = c, m[1] = -s, m[5] = 0, m[6] = 1.01, m[8] = -s, m[9] = -c, m[10] = 0;
        m[12] = X + 0.5 - 0.002 * (s - c), m[13] = Y + 0.5 - 0.002 * (s + c);
        return d.draw(BreakBrick::getRamp().get(), m);
    }
    const int32_t k = r % 8;
    const bool ceiling = k >= 4;
    const double c = 1.01 * std::cos((ceiling ? k - 4 : k) * quarter),
                 s = 1.01 * std::sin((ceiling ? k - 4 : k) * quarter);
    m[0] = c, m[1] = -s;
    m[4] = ceiling ? -s : s, m[5] = ceiling ? -c : c, m[10] = ceiling ? -1.01 : 1.01;
    if (r < 8) {
        m[12] += 0.002 * c, m[13] -= 0.002 * s;
    } else if (!ceiling) {
        m[12] += 0.002 * (c - s), m[13] -= 0.002 * (s + c);
    } else {
        m[12] += 0.002 * (s + c), m[13] -= 0.002 * (s - c);
    }
    const rt::Ref<QuadRenderable> mesh = r < 8    ? BreakBrick::getRamp()
                                         : r < 16 ? BreakBrick::getRampOuter()
                                                  : BreakBrick::getRampInner();
    d.draw(mesh.get(), m);
}

// The crack picture of the frame shown: the animation frame's cell offsets from the tile.
bool crackCell(const BreakBrick& b, OverlayDrawing::Cell& cell, std::string_view& why) {
    if (b.animation.isNull()) {
        why = "no crack animation";
        return false;
    }
    // By name: the animation is any record a script's BreakBrick holds (the game's is a
    // tile::TileAnimation), its frames any records with x and y.
    const rt::Dynamic list = rt::readMember(b.animation, "frames", true);
    const auto* frames = list.as<rt::ArrayBase>();
    if (!frames || frames->length() == 0) {
        why = "the crack animation has no frames";
        return false;
    }
    const int32_t i = b.current < 0 ? 0 : b.current < frames->length() ? b.current : frames->length() - 1;
    const rt::Dynamic f = frames->get(i);
    if (f.isNull()) {
        why = "the crack animation has an empty frame";
        return false;
    }
    // By name: a script's animation record may hold any records with x and y as frames.
    return OverlayDrawing::tileCell(b.tile, rt::toInt(rt::readMember(f, "x", true)),
                                    rt::toInt(rt::readMember(f, "y", true)), cell, why);
}

}  // namespace

void BreakBrick::render(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                        quonda::renderer::Camera* camera) {
    if (area.isNull()) return;
    RenderedArea& shown = RenderedArea::of(area);
    const int32_t X = tile_x, Y = tile_y, Z = tile_z;
    const Material* m = crackMaterialAt(shown, X, Y, Z);
    const int32_t mask = m && (m->flags & Material::FLAG_BLOCK) ? flags : -1;
    const int32_t o = shown.renderedGround(X, Y, Z) & mask;
    const RenderedArea::GroundSizes ground = shown.renderedGroundSizes();
    // Ground pieces are drawn from the area's ground set: without one there is nothing to cover.
    if (o != 0 && (!ground.present || !(o & (kCrackLadder | kCrackCable | kCrackBelt | kCrackDrain)))) return;

    OverlayDrawing::Cell cell;
    std::string_view why;
    if (!crackCell(*this, cell, why)) return OverlayDrawing::warnOnce(warned_, "a crack", why);
    const quonda::renderer::Color* emitColor = shown.renderedBreakEmit();
    OverlayDrawing::setVector(g, shader, OverlayDrawing::EMIT, emitColor ? emitColor->r : 0,
                              emitColor ? emitColor->g : 0, emitColor ? emitColor->b : 0, dist);
    static const rt::String& colorName = *new rt::String("colorTransform");
    static const rt::String& textureName = *new rt::String("colorTexture");
    if (auto* matrix = color.as<quonda::renderer::ColorMatrix>())
        rt::checkNotNull(shader)->uniformMatrix4Transposed(g, colorName, matrix);
    shader->uniformImage(g, textureName, cell.image.get(), true, true, false);
    OverlayDrawing::setVector(g, shader, OverlayDrawing::CROP, cell.crop[0], cell.crop[1], cell.crop[2], cell.crop[3]);

    CrackBoxDrawer d(g, shader, camera);
    if (o == 0) return drawCrackBlock(d, shown.renderedRampShape(m ? m->ramp : 0), X, Y, Z);
    const Material* below = crackMaterialAt(shown, X, Y, int32_t(uint32_t(Z) - 1));
    const int32_t ramp = getRampBottom(below ? below->ramp : 0);
    if (o & kCrackLadder) return drawCrackLadders(d, o, ground.ladderThickness, X, Y, Z);
    if (o & kCrackCable) {
        const int32_t n = shown.renderedCableNeighbors(X, Y, Z, kCrackCableJoins);
        return drawCrackCable(d, n, ground.cableWidth, ground.cableHeight, X, Y, Z, ramp);
    }
    const double depth = ground.beltDepth;
    d.box(getCube().get(), 1.01, 1.01, depth + 0.01, X + 0.5, Y + 0.5, Z - depth / 2 + ground.beltOffset, ramp);
}

}  // namespace render
