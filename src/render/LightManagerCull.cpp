// The two tests through a view matrix: is a spot light's pyramid possibly in view, and the
// normalised depth of a point.

#include <cmath>

#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "render/LightManager.h"
#include "render/SpotLight.h"
#include "runtime/ScriptException.h"

namespace render {

namespace {

using quonda::renderer::ElementArray;
using quonda::renderer::Mat4base;

// M x p for all four components; missing elements read as 0.
void transformPoint(const ElementArray& m, const double in[4], double out[4]) {
    // Elements are stored column by column, so row r reads r, 4 + r, 8 + r and 12 + r, and a
    // translation sits at 12 to 14. The arrays in and out must not overlap, because out is written
    // while in is still being read.
    for (int r = 0; r < 4; ++r)
        out[r] = Mat4base::at(m, r) * in[0] + Mat4base::at(m, 4 + r) * in[1] + Mat4base::at(m, 8 + r) * in[2] +
                 Mat4base::at(m, 12 + r) * in[3];
}

int clipCode(double v, double a) {
    // A value exactly on a plane counts as inside, and so does NaN, since both comparisons fail;
    // neither can cull a spot.
    return v < -a ? -1 : (v > a ? 1 : 0);
}

quonda::renderer::Point& scratchPoint(int i) {
    rt::ArrayObj* list = rt::checkNotNull(LightManager::points.get());
    // The list is also a registered static field, so its length is checked at each access.
    if (i >= list->length()) rt::throwError("LightManager.points holds fewer than five points");
    return *rt::checkNotNull(list->items[size_t(i)].as<quonda::renderer::Point>());
}

}  // namespace

bool LightManager::spotInView(Mat4base* view, SpotLight* spot) {
    const ElementArray& v = rt::checkNotNull(view)->elements();
    SpotLight& s = *rt::checkNotNull(spot);
    const ElementArray& sm = rt::checkNotNull(s.matrix.get())->elements();
    static const double kFarCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // For each axis, reference keeps the first nonzero side met and count the number of points on
    // that side.
    int reference[3] = {0, 0, 0}, count[3] = {0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        quonda::renderer::Point& p = scratchPoint(i);
        double world[4] = {s.x, s.y, s.z, 1};
        if (i > 0) {
            const double corner[4] = {kFarCorners[i - 1][0], kFarCorners[i - 1][1], 1, 1};
            // The result keeps its own w undivided; the view transform is linear, so it can take
            // it as it is.
            transformPoint(sm, corner, world);
        }
        double clip[4];
        transformPoint(v, world, clip);
        p.set(clip[0], clip[1], clip[2], clip[3]);
        // w can be negative for a point behind the camera; its absolute value keeps -a below a.
        const double a = std::fabs(clip[3]);
        for (int axis = 0; axis < 3; ++axis) {
            const int code = clipCode(clip[axis], a);
            if (reference[axis] == 0) reference[axis] = code;
            // Codes 1, 1, 1, 1, 1 count to 5 and cull the spot; 0, 1, 1, 1, 1 stop at 4 and keep
            // it.
            if (reference[axis] != 0 && code == reference[axis]) ++count[axis];
        }
    }
    if (count[0] == 5 || count[1] == 5) return false;
    return count[2] != 5;
}

void LightManager::toClip(Mat4base* m, double x, double y, double z, double out[4]) {
    const double in[4] = {x, y, z, 1};
    transformPoint(rt::checkNotNull(m)->elements(), in, out);
}

double LightManager::getPointDepth(Mat4base* m, double x, double y, double z) {
    double out[4];
    toClip(m, x, y, z, out);
    // Maps -1..1 to 0..1: a z of 1 with a w of 2 gives 0.75.
    const double depth = out[2] / out[3] * 0.5 + 0.5;
    // A w of 0 yields infinity or NaN, which fails this test and returns 0.
    return depth >= 0 && depth <= 1 ? depth : 0;
}

}  // namespace render
