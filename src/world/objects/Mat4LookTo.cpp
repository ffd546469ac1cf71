#include "world/objects/Mat4LookTo.h"

#include <cmath>
#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace world {

namespace {

struct LookVec {
    double x, y, z;
};

LookVec normalised(LookVec v) {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

LookVec cross(const LookVec& a, const LookVec& c) {
    return {a.y * c.z - a.z * c.y, a.z * c.x - a.x * c.z, a.x * c.y - a.y * c.x};
}

// The element at i, 0 past the end of a shorter list.
double elementAt(const quonda::renderer::Mat4* m, size_t i) {
    if (!m || !m->matrix || i >= m->matrix->items.size()) return 0;
    return m->matrix->items[i];
}

bool hasDirection(const LookVec& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The three axes at the scale (right turned round, back, up) and the position.
void writeLook(std::vector<double>& e, double s, const LookVec& r, const LookVec& b, const LookVec& u,
               const LookVec& at) {
    if (e.size() < 16) e.resize(16, 0.0);
    const LookVec axes[3] = {{-s * r.x, -s * r.y, -s * r.z}, {s * b.x, s * b.y, s * b.z}, {s * u.x, s * u.y, s * u.z}};
    for (int i = 0; i < 3; ++i) {
        e[size_t(i)] = axes[i].x;
        e[size_t(4 + i)] = axes[i].y;
        e[size_t(8 + i)] = axes[i].z;
    }
    e[12] = at.x, e[13] = at.y, e[14] = at.z;
}

}  // namespace

Mat4LookTo::Mat4LookTo(rt::Ref<quonda::renderer::Mat4> matrix_, double scale_, rt::Dynamic onUpdate_)
    : matrix(std::move(matrix_)), scale(scale_), onUpdate(std::move(onUpdate_)) {}

void Mat4LookTo::lookTo(double x, double y, double z, double tx, double ty, double tz) {
    quonda::renderer::Mat4& m = *rt::checkNotNull(matrix.get());
    rt::checkNotNull(m.matrix.get());
    const LookVec b = normalised({x - tx, y - ty, z - tz});
    // Only a target almost straight above switches the reference: looking straight down
    // along (0, 0, -1) would leave no side axis.
    const LookVec h = (b.z <= -0.999 || std::isnan(b.z)) ? LookVec{0, -1, 0} : LookVec{0, 0, -1};
    const LookVec r = normalised(cross(b, h));
    const LookVec u = normalised(cross(b, r));
    // A target on the position, or straight below it, gives no direction: the matrix keeps
    // the look it had rather than taking NaN values. The update still runs, as after any
    // look, so that whoever follows the matrix is never left waiting for one.
    if (hasDirection(r) && hasDirection(u)) writeLook(m.matrix->items, scale, r, b, u, {x, y, z});
    if (!onUpdate.isNull()) rt::callFunction(rt::Dynamic(), onUpdate, rt::Args());
}

void Mat4LookTo::getLookTo(quonda::renderer::Point* position, quonda::renderer::Point* target) {
    quonda::renderer::Point& p = *rt::checkNotNull(position);
    quonda::renderer::Point& t = *rt::checkNotNull(target);
    const double dx = p.x / p.w - t.x / t.w, dy = p.y / p.w - t.y / t.w, dz = p.z / p.w - t.z / t.w;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const quonda::renderer::Mat4* m = matrix.get();
    p.set(elementAt(m, 12), elementAt(m, 13), elementAt(m, 14), 1);
    t.set(p.x - d * elementAt(m, 1), p.y - d * elementAt(m, 5), p.z - d * elementAt(m, 9), 1);
}

void Mat4LookTo::reflect(rt::ClassBuilder<Mat4LookTo>& c) {
    // Scripts know the class by the name of the folder it was first written in.
    c.name("ui.Mat4LookTo")
        .ctor<rt::Ref<quonda::renderer::Mat4>, double, rt::Dynamic>({1.0, rt::Dynamic()})
        .field("matrix", &Mat4LookTo::matrix)
        .field("scale", &Mat4LookTo::scale)
        .field("onUpdate", &Mat4LookTo::onUpdate)
        .method("lookTo", &Mat4LookTo::lookTo)
        .method("getLookTo", &Mat4LookTo::getLookTo);
}

}  // namespace world
