// Per-frame math of the renderers: the in-place matrix product, the inverse, the
// quaternion blend and pose matrix of the animation system, and a moving camera's
// matrix refresh, each a million times.

#include <benchmark/benchmark.h>

#include <cmath>

#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Quaternion.h"

namespace {

using quonda::renderer::Camera;
using quonda::renderer::ElementArray;
using quonda::renderer::Mat4;
using quonda::renderer::Point;
using quonda::renderer::Quaternion;

constexpr int64_t kIterations = 1000000;

rt::Ref<Mat4> sampleMatrix() {
    const double c = std::cos(0.3), s = std::sin(0.3);
    return rt::make<Mat4>(
        rt::make<ElementArray>(std::vector<double>{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 1.5, -2, 0.25, 1}));
}

void Mat4MultiplyThis(benchmark::State& state) {
    auto m = sampleMatrix();
    auto o = sampleMatrix();
    for (auto _ : state) {
        m->multiplyThis(o->matrix);
        // Keep the values bounded: the sample is a rotation plus a translation.
        m->_set(12, 1.5);
        benchmark::DoNotOptimize(m->matrix->items.data());
    }
}
BENCHMARK(Mat4MultiplyThis)->Iterations(kIterations);

void Mat4Append(benchmark::State& state) {
    auto m = sampleMatrix();
    auto o = sampleMatrix();
    for (auto _ : state) {
        m->append(o.get());
        benchmark::DoNotOptimize(m->matrix->items.data());
    }
}
BENCHMARK(Mat4Append)->Iterations(kIterations);

void Mat4Mult(benchmark::State& state) {
    auto m = sampleMatrix();
    auto o = sampleMatrix();
    for (auto _ : state) {
        auto p = m->mult(o.get());
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(Mat4Mult)->Iterations(kIterations);

void Mat4Invert(benchmark::State& state) {
    auto m = sampleMatrix();
    for (auto _ : state) {
        // Inverting twice in a row would alternate two matrices; once per pass is the op.
        benchmark::DoNotOptimize(m->invert());
    }
}
BENCHMARK(Mat4Invert)->Iterations(kIterations);

void QuaternionInterp(benchmark::State& state) {
    auto a = rt::make<Quaternion>();
    auto b = rt::make<Quaternion>();
    b->setEuler(0.2, -0.4, 1.1);
    auto out = rt::make<Quaternion>();
    double t = 0;
    for (auto _ : state) {
        Quaternion::interp(a.get(), b.get(), t, out.get());
        benchmark::DoNotOptimize(out->w);
        t = t < 1 ? t + 1e-6 : 0;
    }
}
BENCHMARK(QuaternionInterp)->Iterations(kIterations);

void QuaternionGetMatrixInto(benchmark::State& state) {
    // A bone's pose: rotation and offset written into a matrix the model keeps.
    auto q = rt::make<Quaternion>();
    q->setEuler(0.2, -0.4, 1.1);
    auto pos = rt::make<Point>(0.5, -1, 2);
    auto m = rt::make<Mat4>();
    for (auto _ : state) {
        q->getMatrix(m.get(), pos.get());
        benchmark::DoNotOptimize(m->matrix->items.data());
    }
}
BENCHMARK(QuaternionGetMatrixInto)->Iterations(kIterations);

void CameraMoveAndUpdateInverse(benchmark::State& state) {
    // A view whose camera moves every frame: the view and its inverse are rebuilt.
    auto cam = rt::make<Camera>();
    cam->set_aspect(16.0 / 9.0);
    cam->lookTo(3, -8, 2, 0, 0, 0);
    double x = 0;
    for (auto _ : state) {
        cam->set_x(x);
        cam->updateInverse();
        benchmark::DoNotOptimize(cam->inverse->matrix->items.data());
        x = x < 1 ? x + 1e-6 : 0;
    }
}
BENCHMARK(CameraMoveAndUpdateInverse)->Iterations(kIterations);

}  // namespace
