// A 2D draw's shader work on the recording fake with recording off: the bind through get
// (already bound, as between drawables of one kind), the colour and the matrices. The
// target is well under 200 ns a draw with no allocation.

#include <benchmark/benchmark.h>

#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"

namespace {

using quonda::renderer::BlendMode;
using quonda::renderer::shader::SolidColorShader2D;

void SolidColorGetAndSetColor(benchmark::State& state) {
    platform::registerClasses();
    platform::graphics4::registerClasses();
    quonda::renderer::registerClasses();
    quonda::renderer::shader::registerClasses();
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    platform::FakeBackend::current()->device().recording = false;
    auto g = rt::make<platform::graphics4::Graphics>();
    auto transform = rt::make<quonda::renderer::Matrix2D>(2, 0, 0, 3, 5, 7);
    auto colors = rt::make<quonda::renderer::ColorMatrix>();
    BlendMode* blend = BlendMode::PREMULTIPLIED_ALPHA().get();
    SolidColorShader2D::get(g.get(), transform.get(), colors.get(), blend);  // builds the pipeline once
    int32_t color = 0;
    for (auto _ : state) {
        SolidColorShader2D* s = SolidColorShader2D::get(g.get(), transform.get(), colors.get(), blend);
        s->setColor(g.get(), color++);
        benchmark::DoNotOptimize(s);
    }
    SolidColorShader2D::instance = nullptr;
    quonda::renderer::shader::Shader::current = nullptr;
    quonda::renderer::shader::Shader::bound = nullptr;
    platform::System::shutdown();
}
BENCHMARK(SolidColorGetAndSetColor);

}  // namespace
