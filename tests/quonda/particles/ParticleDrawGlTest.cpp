// Particles drawn on the real driver and read back: world batches, solid and textured, seen
// from an oblique camera, whose quads must stand square to the screen around each particle's
// projected position; and 2D effects, whose quads must follow their sprite's place and scale.
// Every pixel is compared with where the quads fall by the arithmetic of the programs, done
// here in C++.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "FixedParticle.h"
#include "platform/Framebuffer.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/common/Register.h"
#include "quonda/display/RootDrawGlFixture.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/particles/ParticleSystem.h"
#include "quonda/particles/ParticleSystem3D.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/Register.h"
#include "runtime/AnonObj.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace quonda::particles::testing {

using eventscript::XmlPath;

namespace {

using display::test::expectColour;
using display::test::kBlack;
using display::test::paint;

constexpr int kSize = 64;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

// A screen rectangle in pixels, y downwards.
struct Box {
    double left, top, right, bottom;
    bool holds(double x, double y, double margin) const {
        return x > left + margin && x < right - margin && y > top + margin && y < bottom - margin;
    }
};

// The colour of a box's pixel, from its place in the box (0 to 1 from the top left); 0 where
// the pixel is not checked.
using Colouring = std::function<uint32_t(double, double)>;

class ParticleDrawGlTest : public display::test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() {
        rt::registerRuntimeClasses();
        script::registerClasses();
        script::registerInterpClasses();
        display::test::registerDrawingClasses();
        common::registerClasses();
        tile::registerClasses();
        registerClasses();
        rt::registerClass<FixedParticle>();
    }
    void SetUp() override {
        ParticleInfo::reset();
        start(kSize, kSize);
    }
    void TearDown() override {
        for (auto& s : batches) s->destroy();
        batches.clear();
        ParticleSystem3D::solidShader = ParticleSystem3D::imageShader = nullptr;
        RootDrawGlFixture::TearDown();
        ParticleInfo::reset();
        rt::Collector::collect();
    }

    // A definition of colour rgb without spawning; with an image, its sheet is that image.
    static rt::Ref<ParticleInfo> definition(const std::string& rgb, rt::Ref<platform::Image> image = nullptr) {
        auto root = platform::Xml::parse(rt::String("<particles color='" + rgb + "'/>"))->firstElement();
        auto info = rt::make<ParticleInfo>(rt::String("p"), rt::make<XmlPath>(root, rt::String("data/core/")));
        if (image)
            info->sheet = rt::Dynamic(rt::make<rt::AnonObj>(
                std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"image", rt::Dynamic(image)}}));
        return info;
    }
    // An opaque white particle at (x, y, z) whose unit square the transform (a, 0, 0, d, tx,
    // ty) spans, showing the whole w x h picture as its tile.
    static rt::Ref<FixedParticle> particle(double x, double y, double z, double a, double d, double tx, double ty,
                                           double w = 0, double h = 0) {
        auto p = rt::make<FixedParticle>();
        p->x = x, p->y = y, p->z = z;
        p->color->set(1, 1, 1, 1);
        const double m[6] = {a, 0, 0, d, tx, ty};
        std::copy(m, m + 6, p->m);
        p->r[2] = w, p->r[3] = h;
        return p;
    }

    // Draws one frame and checks every pixel: inside a box its colourAt (given the position
    // within the box, 0 to 1 from its top left), black outside all boxes; pixels within a
    // third of a pixel of an edge are left out.
    void drawAndCheckBoxes(const std::vector<std::pair<Box, Colouring>>& boxes) {
        ASSERT_EQ(platform::System::run(1), 1);
        int inside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                bool nearEdge = false, done = false;
                for (const auto& [box, colourAt] : boxes) {
                    if (box.holds(cx, cy, 1.0 / 3)) {
                        const double u = (cx - box.left) / (box.right - box.left);
                        const double v = (cy - box.top) / (box.bottom - box.top);
                        if (const uint32_t want = colourAt(u, v)) {
                            expectColour(pixels.argbAt(x, y), want, x, y);
                            ++inside;
                        }
                        done = true;
                        break;
                    }
                    nearEdge = nearEdge || box.holds(cx, cy, -1.0 / 3);
                }
                if (!done && !nearEdge) expectColour(pixels.argbAt(x, y), kBlack, x, y);
            }
        EXPECT_GT(inside, 0);
    }

    std::vector<rt::Ref<ParticleSystem3D>> batches;
};

// Two halves of a picture, split at half its height; pixels within `blur` of the split (where
// a filtered picture mixes the two) are not checked.
Colouring halves(uint32_t top, uint32_t bottom, double blur = 0) {
    return [=](double, double v) {
        if (std::abs(v - 0.5) < blur) return 0u;
        return v < 0.5 ? top : bottom;
    };
}

TEST_F(ParticleDrawGlTest, WorldBatchesFaceTheCameraAtTheirProjectedPlace) {
    auto camera = rt::make<renderer::Camera>();
    camera->set_fov(90);
    camera->set_aspect(1);
    camera->set_zNear(0.5);
    camera->set_zFar(50);
    // Seen from above and to the side: a quad that turned with the world would be skewed.
    camera->lookTo(5, -6, 4, 0, 0, 0);
    camera->updateView();

    auto solid = rt::make<ParticleSystem3D>(definition("ff0000"));
    auto picture = paint(8, 8, [](int, int y) { return y < 4 ? kBlue : kYellow; });
    auto textured = rt::make<ParticleSystem3D>(definition("ffffff", picture));
    batches = {solid, textured};
    // Each quad spans its unit square scaled by 1.2, centred on the particle.
    const struct {
        ParticleSystem3D* batch;
        double x, y, z;
    } placed[] = {{solid.get(), -1, 0, 1}, {textured.get(), 1.5, 1, -1}};
    constexpr double kSpan = 1.2;
    // World pictures are filtered: half a texel of the 8 x 8 picture, and a little more.
    constexpr double kBlur = 0.1;
    std::vector<std::pair<Box, Colouring>> boxes;
    for (const auto& p : placed) {
        p.batch->addParticle(
            rt::Dynamic(particle(p.x, p.y, p.z, kSpan, kSpan, p.x - kSpan / 2, p.y - kSpan / 2, 8, 8)));
        // The quad's corners are offsets added after projection, scaled by 1.8 (over the
        // aspect ratio of 1), before the division by w.
        renderer::Point at(p.x, p.y, p.z, 1);
        camera->getTransform()->mul(&at, false);
        const double half = kSpan / 2 * 1.8 / at.w;
        const double cx = at.x / at.w, cy = at.y / at.w;
        const Box box{(cx - half + 1) / 2 * kSize, (1 - (cy + half)) / 2 * kSize, (cx + half + 1) / 2 * kSize,
                      (1 - (cy - half)) / 2 * kSize};
        boxes.emplace_back(box, p.batch == solid.get() ? halves(kRed, kRed) : halves(kBlue, kYellow, kBlur));
    }
    drawAfterRoot = [&](platform::Framebuffer& fb) {
        for (const auto& p : placed)
            p.batch->render(&fb.g4(), camera.get(), renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    };
    drawAndCheckBoxes(boxes);
}

TEST_F(ParticleDrawGlTest, AnEffectDrawsItsParticlesInItsSpritesPlace) {
    // A solid effect at (4, 6), and a textured one at (30, 20) drawn twice as large; each
    // holds one particle whose quad covers (2, 3) to (14, 13) of the sprite.
    auto picture = paint(8, 8, [](int, int y) { return y < 4 ? kBlue : kYellow; });
    const struct {
        rt::Ref<ParticleInfo> info;
        double x, y, scale;
        Colouring colours;
    } effects[] = {{definition("00ff00"), 4, 6, 1, halves(kGreen, kGreen)},
                   {definition("ffffff", picture), 30, 20, 2, halves(kBlue, kYellow)}};
    std::vector<std::pair<Box, Colouring>> boxes;
    for (const auto& e : effects) {
        const rt::Dynamic image =
            e.info->sheet.isObject() ? rt::readMember(e.info->sheet, "image", false) : rt::Dynamic();
        auto quads = rt::make<ParticleDisplayable>(image, e.info->color);
        auto effect = rt::make<ParticleSystem>(e.info, quads);
        effect->set_x(e.x);
        effect->set_y(e.y);
        effect->set_scaleX(e.scale);
        effect->set_scaleY(e.scale);
        quads->addParticle(rt::Dynamic(particle(0, 0, 0, 12, 10, 2, 3, 8, 8)));
        app->root->addChild(effect.get());
        boxes.emplace_back(Box{e.x + 2 * e.scale, e.y + 3 * e.scale, e.x + 14 * e.scale, e.y + 13 * e.scale},
                           e.colours);
    }
    drawAndCheckBoxes(boxes);
}

}  // namespace
}  // namespace quonda::particles::testing
