// Volumes of one byte per texel over the recording fake: their size rules, their texel
// order and what reaches the GPU on unlock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/Register.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptMemory.h"
#include "support/ScriptError.h"

namespace platform::graphics4 {
namespace {

using testsupport::expectScriptError;

class Image3DTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerClasses(); }
    void SetUp() override {
        SystemOptions options;
        options.backend = BackendKind::Fake;
        System::start(options);
    }
    void TearDown() override { System::shutdown(); }
    static FakeDevice& gpu() { return FakeBackend::current()->device(); }
};

TEST_F(Image3DTest, SizesAreChecked) {
    expectScriptError([] { Image::create3D(-1, 4, 4); }, "Invalid image size -1x4x4");
    expectScriptError([] { Image::create3D(4, 4, 2049); }, "Invalid image size 4x4x2049");
    // Each side allowed, the whole too large.
    expectScriptError([] { Image::create3D(2048, 2048, 64); }, "Invalid image size 2048x2048x64");
    EXPECT_EQ(Image::create3D(0, 5, 5)->lock().size(), 0u);
}

TEST_F(Image3DTest, UnlockSendsTheSlicesInTexelOrder) {
    rt::Ref<Image> v = Image::create3D(4, 3, 2);
    EXPECT_EQ(v->get_depth(), 2);
    EXPECT_EQ(v->format(), TextureFormat::L8);
    std::span<uint8_t> bytes = v->lock();
    ASSERT_EQ(bytes.size(), 24u);
    bytes[1 + 4 * (2 + 3 * 1)] = 200;  // texel (1, 2, 1)
    v->unlock();
    GpuHandle tex = v->texture();
    ASSERT_TRUE(gpu().owns(tex));
    EXPECT_EQ(gpu().count("createTexture3D " + std::to_string(tex) + " 4x3x2 1"), 1);
    EXPECT_EQ(gpu().textures[tex].depth, 2);
    ASSERT_EQ(gpu().textures[tex].texels.size(), 24u);
    EXPECT_EQ(gpu().textures[tex].texels[21], 200);
    EXPECT_EQ(Image::create(2, 2)->get_depth(), 0);
}

// Images a script makes hold their texels in its memory: keeping them fails at the run's
// budget, checked before the texels are made, and what they held is given back.
TEST_F(Image3DTest, ImagesAScriptMakesAreHeldInItsMemory) {
    constexpr size_t kMB = rt::ScriptMemory::kMegabyte;
    rt::ScriptMemory::setLimit(4 * kMB);
    const rt::Dynamic image = rt::registerClass<Image>()->classValue();
    const auto raise = [](const std::string& m) { rt::throwError(m); };
    struct Case {
        const char* name;
        std::vector<rt::Dynamic> args;
        int times;  // more than 4 MB in all
    };
    const Case cases[] = {
        {"create", {rt::Dynamic(512), rt::Dynamic(512)}, 8},
        {"create3D", {rt::Dynamic(128), rt::Dynamic(128), rt::Dynamic(64)}, 8},
        {"createRenderTarget", {rt::Dynamic(512), rt::Dynamic(512)}, 8},
        // One of 64 MB fails before its texels are asked for.
        {"create", {rt::Dynamic(2048), rt::Dynamic(2048), rt::Dynamic(2)}, 1},
    };
    const int64_t before = rt::ScriptMemory::held();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const rt::ScriptMemory::Bound bound(+raise);
            expectScriptError(
                [&] {
                    std::vector<rt::Dynamic> kept;
                    for (int i = 0; i < c.times; ++i)
                        kept.push_back(rt::callMethod(image, c.name, rt::Args(c.args.data(), c.args.size())));
                },
                "The script ran past its memory budget (4 MB)");
        }
        EXPECT_EQ(rt::ScriptMemory::held(), before);
    }
    rt::ScriptMemory::setLimit(rt::ScriptMemory::kDefaultBytes);
}

}  // namespace
}  // namespace platform::graphics4
