// The 2D shader family over the recording fake: shared instances, binds, the uniforms
// every get sets, colours and the texture settings of the image shaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeShaderFixture.h"
#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Shaders.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "quonda/renderer/shader/GradColorShader2D.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/renderer/shader/SolidColorShader2DTint.h"
#include "quonda/renderer/shader/UVBitmapShader2D.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "quonda/renderer/shader/UVBitmapShader2DTint.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::renderer::shader {
namespace {

using platform::graphics4::FakeDevice;
using platform::graphics4::Graphics;
using testsupport::expectScriptError;

// Adds the two matrices that the 2D shaders take in get.
class Shader2DTest : public test::FakeShaderFixture {
protected:
    void SetUp() override {
        FakeShaderFixture::SetUp();
        // The non-zero entries all differ, so a wrong order in the uniform would show.
        transform = rt::make<renderer::Matrix2D>(2, 0, 0, 3, 5, 7);
        colors = rt::make<ColorMatrix>();
    }

    // The sampler settings the last texture bind sent: "U V W MIN MAG MIP COMPARE".
    static std::string lastSampler() {
        // Searches backwards for the latest call. "setSampler " is 11 characters long, so the
        // search for a space from 11 on skips the unit's handle: "setSampler 0 2 2 2 1 1 0 0"
        // gives "2 2 2 1 1 0 0". With no such call the result is empty.
        for (auto it = gpu().calls.rbegin(); it != gpu().calls.rend(); ++it)
            if (it->rfind("setSampler ", 0) == 0) return it->substr(it->find(' ', 11) + 1);
        return "";
    }

    // Only the blend mode varies between the calls, so a new bind can come from nothing else.
    SolidColorShader2D* solid(BlendMode* blend) {
        return SolidColorShader2D::get(g.get(), transform.get(), colors.get(), blend);
    }

    rt::Ref<renderer::Matrix2D> transform;
    rt::Ref<ColorMatrix> colors;
};

TEST_F(Shader2DTest, ColoursArePremultipliedByTheirAlpha) {
    // Something must be bound first: constant() reads from the pipeline bound last.
    solid(BlendMode::ALPHA().get());
    struct Case {
        uint32_t argb;
        std::vector<float> sent;
    };
    // Each component is divided by 255 and the colours are then multiplied by alpha. In 0x80FF0000
    // alpha is 128/255 and red 1 · 128/255; with alpha 0 even white becomes all zeros.
    const Case cases[] = {{0xFF336699u, {0.2f, 0.4f, 0.6f, 1.0f}},
                          {0x80FF0000u, {128.0f / 255.0f, 0, 0, 128.0f / 255.0f}},
                          {0x00FFFFFFu, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SolidColorShader2D::instance->setColor(g.get(), static_cast<int32_t>(c.argb));
        EXPECT_EQ(constant("color"), c.sent) << std::hex << c.argb;
    }
    auto grad = GradColorShader2D::get(g.get(), transform.get(), colors.get(), BlendMode::ALPHA().get());
    // The two ends are premultiplied separately: the opaque start keeps its colour while 0 sends
    // four zeros.
    grad->setColor(g.get(), static_cast<int32_t>(0xFF336699u), 0);
    EXPECT_EQ(constant("from"), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(constant("to"), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(Shader2DTest, GetBindsTheClassInstanceOnlyWhenItChanges) {
    EXPECT_EQ(SolidColorShader2D::instance.get(), nullptr);
    auto* first = solid(BlendMode::ALPHA().get());
    // Same class and same blend mode: the same instance comes back and no second bind is recorded.
    EXPECT_EQ(solid(BlendMode::ALPHA().get()), first);
    EXPECT_EQ(gpu().count("setPipeline"), 1);
    solid(BlendMode::ADD().get());
    // Another blend mode needs another pipeline. The instance keeps both, so going back to the
    // first needs no building.
    EXPECT_EQ(first->compiled->size(), 2u);

    // Every get sets the two matrices, bound or not: the 2D matrix by columns, the
    // colour matrix transposed so the program sees its rows.
    colors->_set(3, 0.5);  // row 0, column 3
    solid(BlendMode::ADD().get());
    // The matrix (2, 0, 0, 3, 5, 7) goes out as the columns (2,0,0), (0,3,0) and (5,7,1).
    EXPECT_EQ(constant("transform"), (std::vector<float>{2, 0, 0, 0, 3, 0, 5, 7, 1}));
    // Row 0, column 3 is index 3 in the matrix; transposed it lands at 3 · 4 + 0 = 12.
    EXPECT_EQ(constant("colorTransform")[12], 0.5f);

    // The tint class has its own instance: a second bind, and setColor through the plain
    // class writes the tint pipeline's colour.
    SolidColorShader2DTint::get(g.get(), transform.get(), colors.get(), BlendMode::ADD().get());
    // One bind each for ALPHA, ADD and the tint class. The repeated ADD get above added none.
    EXPECT_EQ(gpu().count("setPipeline"), 3);
    EXPECT_EQ(SolidColorShader2DAlpha::instance.get(), nullptr);
    first->setColor(g.get(), static_cast<int32_t>(0xFFFFFFFFu));
    // compile hands back the pipeline already made for this mode, so its address can be compared
    // with the bound one.
    EXPECT_EQ(Shader::bound.get(), SolidColorShader2DTint::instance->compile(BlendMode::ADD().get()));
    EXPECT_EQ(constant("color"), (std::vector<float>{1, 1, 1, 1}));

    // After the pass ends the same get sets the pipeline again, building nothing.
    const int built = gpu().count("compilePipeline");
    Shader::end(g.get());
    SolidColorShader2DTint::get(g.get(), transform.get(), colors.get(), BlendMode::ADD().get());
    // The pass forgot its pipeline, so the bind is sent once more although class and blend mode
    // are unchanged.
    EXPECT_EQ(gpu().count("setPipeline"), 4);
    EXPECT_EQ(gpu().count("compilePipeline"), built);

    // Only the transform is null here, so the error must come from reading it.
    expectScriptError([&] { SolidColorShader2D::get(g.get(), nullptr, colors.get(), BlendMode::ADD().get()); },
                      "Null Object Reference");
}

TEST_F(Shader2DTest, StructuresAreSharedWhereTheLayoutsAgree) {
    auto plain = SolidColorShader2D::getStructure();
    EXPECT_EQ(plain, SolidColorShader2D::getStructure());
    // These classes take position only, so they share one layout object and one quad can serve
    // them all.
    EXPECT_EQ(GradColorShader2D::getStructure(), plain);
    EXPECT_EQ(BitmapShader2D::getStructure(), plain);
    auto alpha = SolidColorShader2DAlpha::getStructure();
    EXPECT_NE(alpha, plain);
    // Position and alpha travel in a single element of three floats, hence 12 bytes.
    ASSERT_EQ(alpha->size(), 1);
    EXPECT_EQ(alpha->byteSize(), 12);
    // Six floats of 4 bytes: two for the position and four for the colour.
    EXPECT_EQ(SolidColorShader2DTint::getStructure()->byteSize(), 24);
    EXPECT_EQ(UVBitmapShader2D::getStructure()->byteSize(), 16);
    EXPECT_EQ(UVBitmapShader2DAlpha::getStructure()->byteSize(), 20);
    // Eight floats: position, texture coordinates and a colour of four, which is the third
    // element.
    EXPECT_EQ(UVBitmapShader2DTint::getStructure()->byteSize(), 32);
    EXPECT_EQ(UVBitmapShader2DTint::getStructure()->elements()[2].name, "vCol");
    // Each instance draws with the programs of its class.
    solid(BlendMode::ALPHA().get());
    EXPECT_EQ(SolidColorShader2D::instance->vertexShader, platform::Shaders::vertex("solidcolor2d.vert"));
    EXPECT_EQ(SolidColorShader2D::instance->fragmentShader, platform::Shaders::fragment("solidcolor.frag"));
    EXPECT_EQ(SolidColorShader2D::instance->depthMode, 0);
    EXPECT_EQ(SolidColorShader2D::instance->cullMode, 2);
}

TEST_F(Shader2DTest, ImagesAreSampledAsTheFlagsSay) {
    auto image = platform::Image::create(4, 4);
    auto mipmapped = platform::Image::create(4, 4);
    // Gives only this image mipmaps; the cases below depend on the difference between the two.
    mipmapped->generateMipmaps(2);
    rt::Dynamic cls = BitmapShader2D::staticClassInfo()->classValue();
    const rt::Dynamic common[] = {rt::Dynamic(g), rt::Dynamic(transform), rt::Dynamic(colors),
                                  rt::Dynamic(BlendMode::ALPHA()), rt::Dynamic(image)};
    // Calls get as a script does, with the five common arguments followed by the given flags. The
    // vector stays alive through the call, as Args is built on its raw data pointer.
    auto byName = [&](std::vector<rt::Dynamic> flags) {
        std::vector<rt::Dynamic> args(std::begin(common), std::end(common));
        args.insert(args.end(), flags.begin(), flags.end());
        rt::callFunction(cls, rt::Dynamic("get"), rt::Args(args.data(), args.size()));
        return lastSampler();
    };
    EXPECT_EQ(byName({}), "2 2 2 1 1 0 0");
    // Null flags count as left out and give the same defaults.
    EXPECT_EQ(byName({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()}), "2 2 2 1 1 0 0");
    // The first flag alone turns U and V from 2 to 0; W stays at 2.
    EXPECT_EQ(byName({rt::Dynamic(false)}), "0 0 2 1 1 0 0");
    // The other two flags together take filtering from 1 1 to 0 0 and mipmaps from 0 to 2.
    EXPECT_EQ(byName({rt::Dynamic(true), rt::Dynamic(false), rt::Dynamic(true)}), "2 2 2 0 0 2 0");
    // The last get by name left the bitmap shader bound, so the crop goes to its pipeline.
    BitmapShader2D::instance->setCrop(g.get(), 0.5, 0, 0.5, 1);
    EXPECT_EQ(constant("crop"), (std::vector<float>{0.5f, 0, 0.5f, 1}));

    struct Case {
        bool linearDefault;
        platform::Image* image;
        const char* sampler;
    };
    // Mipmaps are used only when linear filtering is on and the image has them. With filtering off
    // the image isn't asked, so even a null one gets through.
    const Case cases[] = {{true, mipmapped.get(), "2 2 2 1 1 2 0"},
                          {true, image.get(), "2 2 2 1 1 0 0"},
                          {false, mipmapped.get(), "2 2 2 0 0 0 0"},
                          {false, nullptr, "2 2 2 0 0 0 0"}};
    for (const Case& c : cases) {
        // A static shared by the image shaders; the fixture sets it back to true around each test.
        BitmapShader2D::linearDefault = c.linearDefault;
        UVBitmapShader2D::get(g.get(), transform.get(), colors.get(), BlendMode::ALPHA().get(), c.image);
        EXPECT_EQ(lastSampler(), c.sampler) << c.linearDefault;
    }
    // A missing image is read for its mipmaps only while linear filtering is on: then it
    // fails after the bind, before the matrices.
    BitmapShader2D::linearDefault = true;
    // Empties the log so that the counts below cover the failing get alone.
    gpu().calls.clear();
    expectScriptError(
        [&] { UVBitmapShader2DTint::get(g.get(), transform.get(), colors.get(), BlendMode::ALPHA().get(), nullptr); },
        "Null Object Reference");
    // The bind is recorded but no uniform is, so a failed get leaves the new pipeline bound
    // without its matrices.
    EXPECT_EQ(gpu().count("setPipeline"), 1);
    EXPECT_EQ(gpu().count("setConstant"), 0);
}

}  // namespace
}  // namespace quonda::renderer::shader
