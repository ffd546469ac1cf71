// Lights poured into the light grid: the splat of one light over its neighbour cells and
// the batch of one-cell quads that carries all of an area's lights.

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/Geometry.h"
#include "physics/RayCastHit.h"
#include "physics/Vec3.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "render/GridLights.h"
#include "render/IndirectRenderer.h"
#include "render/LightManager.h"
#include "render/PointLight.h"
#include "render/RenderedArea.h"
#include "render/SpotLight.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace render {

namespace {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::GridChunkList;

constexpr int32_t kBlocksLight = 0x800;

// Answers whether an area cell stops light, reading the chunks directly when the area
// keeps them in a grid and asking the area by name otherwise.
class SplatCells {
public:
    explicit SplatCells(const rt::Dynamic& area) : area_(area), grid_(area.as<GridChunkList>()) {}

    // An index that has no material counts as open, so light passes through cells the material
    // table doesn't know.
    bool blocks(int32_t x, int32_t y, int32_t z) const {
        const auto* m = quonda::voxels::world::Materials::get_materials()->get(index(x, y, z));
        return m && (m->flags & kBlocksLight) != 0;
    }

private:
    int32_t index(int32_t x, int32_t y, int32_t z) const {
        if (grid_) {
            // Shift and mask split a coordinate into chunk and cell, and stay right below zero: x
            // = -1 gives chunk -1, cell 15. Where the grid has no chunk, the cell reads as index
            // 0.
            Chunk* c = grid_->getChunk(x >> 4, y >> 4, z >> 4);
            return c ? c->data()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] : 0;
        }
        return RenderedArea::of(area_).renderedIndex(x, y, z);
    }

    rt::Dynamic area_;
    GridChunkList* grid_;
};

// The splat: write(x, y, z, r, g, b) receives each lit one-cell quad.
template <class Write>
void splatLight(const SplatCells& cells, Write&& write, double x, double y, double z, double r, double g, double b) {
    // NaN or infinity has no cell to land in, so such a light writes nothing.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    // Cell centres lie at .5, so after this shift a whole number means the centre of a cell, and
    // the fraction tells how far the light has moved towards the next one.
    const double X = x - 0.5, Y = y - 0.5, Z = z - 0.5;
    const double fi = std::floor(X), fj = std::floor(Y), fk = std::floor(Z);
    const int32_t i = rt::doubleToInt(fi), j = rt::doubleToInt(fj), k = rt::doubleToInt(fk);
    // A light exactly on a cell's centre goes wholly into that cell, even one that blocks light.
    // In the weighted path below, blocking cells get nothing.
    if (X == fi && Y == fj && Z == fk) {
        write(i, j, k, r, g, b);
        return;
    }
    const double fx = X - fi, fy = Y - fj;
    const int32_t i1 = rt::wrapAdd(i, 1), j1 = rt::wrapAdd(j, 1), k1 = rt::wrapAdd(k, 1);
    const int32_t cx[4] = {i, i1, i1, i};
    const int32_t cy[4] = {j, j, j1, j1};
    // Weights pair by index with cx and cy, so all three arrays must keep the same corner order.
    // For x = 3.25, y = 5.5: X = 2.75 and Y = 5, so fx = 0.75, fy = 0 and the weights are 0.25,
    // 0.75, 0, 0.
    const double cw[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), fx * fy, (1 - fx) * fy};
    bool open[2][4];
    // Marks the open corners of one layer and adds their weight to the total. It must run before
    // emit for that layer, since emit reads the marks.
    auto level = [&](int lv, int32_t c, double wz, double& total) {
        for (int n = 0; n < 4; ++n) {
            open[lv][n] = cw[n] != 0 && !cells.blocks(cx[n], cy[n], c);
            if (open[lv][n]) total += cw[n] * wz;
        }
    };
    auto emit = [&](int lv, int32_t c, double wz) {
        for (int n = 0; n < 4; ++n)
            if (open[lv][n]) {
                const double q = cw[n] * wz;
                write(cx[n], cy[n], c, r * q, g * q, b * q);
            }
    };
    double total = 0;
    if (Z != fk) {
        const double fz = Z - fk;
        level(0, k, 1 - fz, total);
        // Both layers are summed before either is written, because the total that scales them
        // spans up to eight cells.
        level(1, k1, fz, total);
        // Dividing by the open weight hands the share of blocked cells to the open ones. With
        // weights 0.25 and 0.75 in a single layer and the second cell blocked, the total is 0.25
        // and the first cell gets 0.25 / 0.25 = 1. If all are blocked the total is 0, but no
        // corner is open, so the infinite factor is never used.
        emit(0, k, (1 - fz) / total);
        emit(1, k1, fz / total);
    } else {
        level(0, k, 1, total);
        emit(0, k, 1 / total);
    }
}

// Collects the one-cell quads of the splats, those of cells outside the window left out.
class CellQuadWriter {
public:
    CellQuadWriter(std::vector<float>& to, const GridLights::Window* window) : to_(to), window_(window) {}

    void operator()(int32_t x, int32_t y, int32_t z, double r, double g, double b) {
        if (r == 0 && g == 0 && b == 0) return;
        // The window cuts after the weights are settled, so a light at its edge keeps the same
        // brightness in the cells that remain. A null window keeps every cell.
        if (window_ && !window_->holds(x, y, z)) return;
        GridLights::addQuad(to_, x, y, z, r, g, b);
    }

private:
    std::vector<float>& to_;
    const GridLights::Window* window_;
};

// The splats of one light at the strength s of its flicker this frame: into the frame's
// list, and apart as steady or into its flicker's group at its full strength.
class LightSplats {
public:
    LightSplats(const SplatCells& cells, GridLights& out, const GridLights::Window* window)
        : cells_(cells), out_(out), window_(window) {}

    // Call before the splats of each light: it sets the strength and target list that splat uses
    // until the next begin. The factor is overwritten by each light given the same group, so
    // lights sharing a group must flicker alike.
    void begin(const Light& l, double flicker) {
        flicker_ = flicker;
        group_ = l.fadePower == 0 ? nullptr : out_.groupOf(l.fadePower, l.fadeSpeed, l.offset);
        if (group_) group_->factor = flicker;
    }
    // A splat of colour (r, g, b) times the flicker.
    void splat(double x, double y, double z, double r, double g, double b) {
        const double s = flicker_;
        // An index rather than an iterator, since the splat may make the vector reallocate.
        const size_t from = out_.all.size();
        splatLight(cells_, CellQuadWriter(out_.all, window_), x, y, z, s * r, s * g, s * b);
        // The group's quads are splatted afresh rather than copied from the frame's list: they
        // lack the flicker, and at flicker 0 the writer drops the frame's quads while the group
        // still needs its own.
        if (group_)
            splatLight(cells_, CellQuadWriter(group_->quads, window_), x, y, z, r, g, b);
        else
            out_.steady.insert(out_.steady.end(), out_.all.begin() + ptrdiff_t(from), out_.all.end());
    }

private:
    const SplatCells& cells_;
    GridLights& out_;
    const GridLights::Window* window_;
    double flicker_ = 1;
    GridLights::Group* group_ = nullptr;
};

bool hasColor(const quonda::renderer::Color* c) {
    return c && (c->r > 0 || c->g > 0 || c->b > 0);
}

// How far a spot's beam reaches before the ground stops it, at most 8.
double beamReach(physics::Geometry* geom, const SpotLight& s, const quonda::renderer::Point& d) {
    if (!geom || !LightManager::transform_ || !LightManager::hit_) return 8;
    physics::Vec3 from(s.x, s.y, s.z), to(s.x + 8 * d.x, s.y + 8 * d.y, s.z + 8 * d.z);
    if (geom->rayCast(&from, &to, LightManager::transform_.get(), LightManager::hit_.get()) &&
        LightManager::hit_->fraction < 1)
        return 8 * LightManager::hit_->fraction;
    return 8;
}

}  // namespace

// Passes each lit cell to the script function as x, y, z, 1, 1 and the colour. Neither window nor
// flicker applies here, and black quads are passed on too.
void LightManager::addLight(const rt::Dynamic& area, const rt::Dynamic& writer, double x, double y, double z, double r,
                            double g, double b) {
    const SplatCells cells(area);
    splatLight(
        cells,
        [&](int32_t cx, int32_t cy, int32_t cz, double cr, double cg, double cb) {
            rt::call(writer, {rt::Dynamic(cx), rt::Dynamic(cy), rt::Dynamic(cz), rt::Dynamic(1), rt::Dynamic(1),
                              rt::Dynamic(cr), rt::Dynamic(cg), rt::Dynamic(cb)});
        },
        x, y, z, r, g, b);
}

// Rebuilds out from nothing. Besides filling it, each call moves every lit spot's lastT one step,
// so calling more often makes the beam ends settle faster.
void LightManager::gatherGridLights(const rt::Dynamic& area, const GridLights::Window* window, GridLights& out) {
    out.clear();
    rt::ArrayObj* pl = RenderedArea::of(area).renderedPointLights();
    rt::ArrayObj* sl = RenderedArea::of(area).renderedSpotLights();
    const SplatCells cells(area);
    LightSplats splats(cells, out, window);
    for (int32_t i = 0; pl && i < pl->length(); ++i) {
        auto* l = pl->items[size_t(i)].as<PointLight>();
        if (!l || !l->indirectLight || !hasColor(l->color.get())) continue;
        const quonda::renderer::Color& c = *l->color;
        const double s = c.a * 2;
        splats.begin(*l, flicker(*l));
        splats.splat(l->x, l->y, l->z, s * c.r, s * c.g, s * c.b);
    }
    auto* geom = RenderedArea::of(area).renderedGeometry();
    for (int32_t i = 0; sl && i < sl->length(); ++i) {
        auto* l = sl->items[size_t(i)].as<SpotLight>();
        if (!l || !l->indirectLight || !hasColor(l->color.get()) || !l->direction) continue;
        const quonda::renderer::Color& c = *l->color;
        const quonda::renderer::Point& d = *l->direction;
        const double s = c.a * 2;
        // Eases the beam's end a quarter of the way to the new reach per call, so that it doesn't
        // jump: from 8 with a reach of 4 it goes to 0.25 * 4 + 0.75 * 8 = 7.
        l->lastT = 0.25 * beamReach(geom, *l, d) + 0.75 * l->lastT;
        // Pulls the splat half a length back from the beam's end, out of the surface that was hit;
        // 7 becomes 6.5. Short beams stay at the light itself.
        const double t = l->lastT <= 0.5 ? 0 : l->lastT - 0.5;
        splats.begin(*l, flicker(*l));
        splats.splat(l->x + t * d.x, l->y + t * d.y, l->z + t * d.z, 0.5 * s * c.r, 0.5 * s * c.g, 0.5 * s * c.b);
        // The spot's own position gets the full colour, on top of the half strength at the beam's
        // end.
        splats.splat(l->x, l->y, l->z, s * c.r, s * c.g, s * c.b);
    }
}

void LightManager::drawGridQuads(platform::graphics4::Graphics* g, const std::vector<float>& quads, int32_t room) {
    const int32_t count = int32_t(quads.size() / GridLights::kFloatsPerQuad);
    // The batch is created once and reused. It is sized for whichever is larger, the caller's room
    // or the actual quads, so that the copy fits.
    if (!light_points)
        light_points = rt::make<quonda::renderer::QuadRenderable>(std::max(room, count), IndirectRenderer::getStructure(), 1);
    else
        light_points->ensureSize(std::max(room, count));
    rt::Ref<rt::Float32Array> data = light_points->lock();
    std::copy_n(quads.begin(), std::min(quads.size(), data->data.size()), data->data.begin());
    light_points->unlock();
    // With no quads the buffer is still locked and refreshed, but nothing is drawn.
    if (count >= 1) {
        light_points->ensureSize(count);
        light_points->render(g);
    }
}

void LightManager::renderPoints(platform::graphics4::Graphics* g, const rt::Dynamic& area, int32_t) {
    rt::ArrayObj* pl = RenderedArea::of(area).renderedPointLights();
    rt::ArrayObj* sl = RenderedArea::of(area).renderedSpotLights();
    const int32_t np = pl ? pl->length() : 0, ns = sl ? sl->length() : 0;
    GridLights lights;
    gatherGridLights(area, nullptr, lights);
    // Room for the worst case, eight quads per splat: one splat for a point light, two for a spot.
    // Three points and two spots reserve 24 + 32 = 56, however many are lit or blocked.
    drawGridQuads(g, lights.all, int32_t(uint32_t(np) * 8u + uint32_t(ns) * 16u));
}

}  // namespace render
