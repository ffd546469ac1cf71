// Drawing a 5,000-node tree of rectangles and bitmaps in nested containers on the recording
// fake with recording off. Targets (Release): an unchanged frame at most 1 ms, with no
// allocation (pinned by the display tests); a frame after moving the root at most 2.5 ms,
// since every world matrix below it is rebuilt.

#include <benchmark/benchmark.h>

#include <span>

#include "platform/FakeBackend.h"
#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/display/Bitmap.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"

namespace {

using quonda::display::Bitmap;
using quonda::display::DisplayObject;
using quonda::display::DisplayObjectContainer;
using quonda::display::Rectangle2D;
using quonda::display::RectangleDisplayable;

// A started fake platform, the application and a tree of 10 x 10 containers holding 49
// leaves each (5,010 nodes), drawn once so that every cache exists. Mixed, rectangles and
// bitmaps alternate leaf by leaf, so every draw binds the other shader (the worst case);
// otherwise each inner container holds one kind, as lists of like elements do.
class TreeScene {
public:
    explicit TreeScene(bool mixed) {
        platform::registerClasses();
        platform::graphics4::registerClasses();
        quonda::event::registerClasses();
        quonda::registerClasses();
        quonda::display::registerClasses();
        quonda::renderer::registerClasses();
        quonda::renderer::shader::registerClasses();
        platform::SystemOptions options;
        options.width = 1280;
        options.height = 720;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        platform::FakeBackend::current()->device().recording = false;
        platform::System::notifyOnFrames([this](std::span<platform::Framebuffer* const> fbs) { fb = fbs[0]; });
        platform::System::run(1);
        app = rt::make<quonda::app::Application>();
        image = platform::Image::create(32, 32);
        auto shared = rt::make<RectangleDisplayable>(-1, rt::make<Rectangle2D>(0, 0, 8, 8).get());
        for (int i = 0; i < 10; ++i) {
            auto outer = rt::make<DisplayObjectContainer>();
            outer->set_x(i * 100);
            for (int j = 0; j < 10; ++j) {
                auto inner = rt::make<DisplayObjectContainer>();
                inner->set_y(j * 60);
                for (int k = 0; k < 49; ++k) {
                    rt::Ref<DisplayObject> leaf = ((mixed ? k : j) % 2)
                                                      ? rt::Ref<DisplayObject>(rt::make<Bitmap>(image.get()))
                                                      : rt::make<DisplayObject>(shared.get());
                    leaf->set_x(k);
                    inner->addChild(leaf.get());
                }
                outer->addChild(inner.get());
            }
            app->root->addChild(outer.get());
        }
        draw();
    }
    ~TreeScene() {
        app->root->removeAll();
        app = nullptr;
        quonda::app::Application::setInstance(nullptr);
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        platform::System::shutdown();
    }
    void draw() { app->renderRoot(fb); }

    platform::Framebuffer* fb = nullptr;
    rt::Ref<quonda::app::Application> app;
    rt::Ref<platform::Image> image;
};

void UnchangedFrame(benchmark::State& state) {
    TreeScene scene(state.range(0) != 0);
    for (auto _ : state) scene.draw();
}
BENCHMARK(UnchangedFrame)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FrameAfterMovingTheRoot(benchmark::State& state) {
    TreeScene scene(state.range(0) != 0);
    double x = -1;
    for (auto _ : state) {
        x = -x;
        scene.app->root->set_x(x);
        scene.draw();
    }
}
BENCHMARK(FrameAfterMovingTheRoot)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
