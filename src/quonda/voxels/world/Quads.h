#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/TypedArray.h"

namespace quonda::renderer {
class Point;
}

namespace quonda::voxels::world {

// One mesher worker's scratch store of quads: 15 numbers per quad (four corners of x, y,
// z, then U, V and the facing). Quads 0-255 are the cell pairs of one slice plane, 256-271
// the extra faces of shaped blocks in the current row. Never cleared: a slot's facing says
// whether it holds a face of the current plane.
class Quads : public rt::RefObj {
    RT_CLASS(Quads)
public:
    static constexpr int32_t SIZE = 15;
    static constexpr int32_t LEN = 256;
    static constexpr int32_t CAPACITY = LEN + 16;
    // Where a quad's texture axes and its facing sit among its SIZE numbers.
    static constexpr int32_t U = 12, V = 13, FACING = 14;

    Quads();

    // The numbers; always SIZE * CAPACITY of them.
    double* numbers() { return ar_->data.data(); }
    const double* numbers() const { return ar_->data.data(); }

    rt::Dynamic getAr() const;
    void setAr(const rt::Dynamic& v);

    quonda::renderer::Point* getVertex(int32_t quad, int32_t corner, quonda::renderer::Point* p) const;
    void setVertex(int32_t quad, int32_t corner, double x, double y, double z);
    bool vertexEquals(int32_t quad1, int32_t corner1, int32_t quad2, int32_t corner2) const;
    void copyVertex(int32_t toQuad, int32_t toCorner, int32_t fromQuad, int32_t fromCorner);
    double getAxis(int32_t quad, int32_t corner, int32_t axis) const;
    int32_t getU(int32_t quad) const;
    void setU(int32_t quad, int32_t value);
    int32_t getV(int32_t quad) const;
    void setV(int32_t quad, int32_t value);
    void setTexture(int32_t quad, int32_t word);
    int32_t getTexture(int32_t quad) const;
    int32_t getFacing(int32_t quad) const;
    void setFacing(int32_t quad, int32_t value);

    // The offset of a corner's x, after a range check of quad and corner (script error).
    static int32_t cornerAt(int32_t quad, int32_t corner);
    // The offset of a quad's numbers, after a range check (script error).
    static int32_t quadAt(int32_t quad);

private:
    rt::Ref<rt::Float64Array> ar_;
};

}  // namespace quonda::voxels::world
