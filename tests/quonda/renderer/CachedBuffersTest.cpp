// The CPU copy and its lazily made GPU buffer, for vertices and indices alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeGpu.h"
#include "quonda/renderer/CachedIndices.h"
#include "quonda/renderer/CachedVertices.h"
#include "runtime/Reflect.h"
#include "support/ByNameTest.h"
#include "support/ScriptError.h"

namespace quonda::renderer::test {
namespace {

using platform::graphics4::GpuHandle;

// What the typed tests need to know of each kind.
struct VerticesKind {
    using Cache = CachedVertices;
    // Without the newline, which the tests append when they compare the captured output.
    static constexpr const char* kWarning = "Warn: VBO not cleaned up!";
    // 3 vertices of 2 floats: 6 elements.
    static rt::Ref<Cache> make(int32_t count = 3) { return rt::make<Cache>(count, FakeGpuTest::floats({2}), 0); }
    // The factor 2 must match the {2} structure passed in make: 7 vertices hold 14 floats.
    static int32_t elementsFor(int32_t count) { return 2 * count; }
    // 0 stands for "no buffer", so a test can ask before the first get and after a release without
    // touching a null pointer.
    static GpuHandle handle(Cache& c) { return c.vbo ? c.vbo->handle() : 0; }
    static int32_t count(const Cache& c) { return c.vertexCount; }
    // Writes base, base + 1, and so on, so fills with different bases can be told apart after an
    // upload. It leaves out unlock on purpose: callers decide whether the change is announced.
    static void fill(Cache& c, float base) {
        auto& d = c.lock()->data;
        for (size_t i = 0; i < d.size(); ++i) d[i] = base + static_cast<float>(i);
    }
    // Widened to double so that one comparison serves floats and 32-bit indices alike; a double
    // holds both exactly.
    static std::vector<double> uploaded(GpuHandle h) {
        const auto& v = FakeGpuTest::gpu().buffers[h].vertices;
        return {v.begin(), v.end()};
    }
};

struct IndicesKind {
    using Cache = CachedIndices;
    static constexpr const char* kWarning = "Warn: IBO not cleaned up!";
    static rt::Ref<Cache> make(int32_t count = 6) { return rt::make<Cache>(count, 0); }
    static int32_t elementsFor(int32_t count) { return count; }
    static GpuHandle handle(Cache& c) { return c.ibo ? c.ibo->handle() : 0; }
    static int32_t count(const Cache& c) { return c.indexCount; }
    static void fill(Cache& c, float base) {
        auto& d = c.lock()->data;
        for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint32_t>(base) + static_cast<uint32_t>(i);
    }
    static std::vector<double> uploaded(GpuHandle h) {
        const auto& v = FakeGpuTest::gpu().buffers[h].indexData;
        return {v.begin(), v.end()};
    }
};

// Runs the same test bodies for vertices and indices. Whatever differs between them goes through
// Kind, so a new cache type needs only its own Kind struct and an entry in Kinds.
template <class Kind>
class CachedBufferTest : public FakeGpuTest {
protected:
    static int32_t counter() { return Kind::Cache::buffers.load(); }
    static std::vector<double> cpu(typename Kind::Cache& c) {
        const auto& d = c.data->data;
        return {d.begin(), d.end()};
    }
};

using Kinds = ::testing::Types<VerticesKind, IndicesKind>;
TYPED_TEST_SUITE(CachedBufferTest, Kinds);

TYPED_TEST(CachedBufferTest, FirstGetMakesAndFillsTheBufferLaterGetsUploadOnlyAfterUnlock) {
    // The counter is static and outlives a single test, so only differences from this starting
    // value mean anything.
    const int32_t before = this->counter();
    auto c = TypeParam::make();
    EXPECT_EQ(TypeParam::handle(*c), 0u);  // nothing on the GPU until drawn
    EXPECT_FALSE(c->dirty);
    // No unlock follows, yet the data must arrive: the get that makes the buffer fills it whether
    // or not dirty is set.
    TypeParam::fill(*c, 10);
    auto first = c->get();
    auto second = c->get();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(this->counter(), before + 1);
    const GpuHandle h = TypeParam::handle(*c);
    EXPECT_EQ(this->gpu().buffers[h].uploads, 1);
    EXPECT_EQ(TypeParam::uploaded(h), this->cpu(*c));
    EXPECT_FALSE(c->dirty);

    // Written after the upload without unlock: the GPU keeps the old data.
    const std::vector<double> old = this->cpu(*c);
    // The array now differs from the GPU copy, but dirty is still false, so the next get has no
    // reason to upload.
    TypeParam::fill(*c, 50);
    c->get();
    EXPECT_EQ(TypeParam::uploaded(h), old);
    // unlock only raises the flag. The upload happens in the get after it, which brings the total
    // to 2.
    c->unlock();
    EXPECT_TRUE(c->dirty);
    c->get();
    EXPECT_EQ(TypeParam::uploaded(h), this->cpu(*c));
    EXPECT_EQ(this->gpu().buffers[h].uploads, 2);
    // Released by hand, since dropping c with a live buffer would print the warning and leave the
    // GPU release to a later frame.
    c->delete_();
}

TYPED_TEST(CachedBufferTest, DeleteReleasesOnceAndTheNextGetUploadsTheKeptData) {
    const int32_t before = this->counter();
    auto c = TypeParam::make();
    TypeParam::fill(*c, 3);
    c->get();
    const GpuHandle h = TypeParam::handle(*c);
    c->delete_();
    // The second call finds no buffer, so the counter falls once and the GPU sees a single
    // release.
    c->delete_();
    EXPECT_EQ(this->counter(), before);
    EXPECT_FALSE(this->gpu().owns(h));
    EXPECT_EQ(this->gpu().count("release"), 1);

    // dirty was never set here; having no buffer is enough to make get create one and upload the
    // CPU data, which delete_ left alone.
    c->get();
    EXPECT_EQ(this->counter(), before + 1);
    const GpuHandle again = TypeParam::handle(*c);
    EXPECT_NE(again, h);
    EXPECT_EQ(TypeParam::uploaded(again), this->cpu(*c));
    c->delete_();
}

TYPED_TEST(CachedBufferTest, ResizeKeepsEverythingForTheSameCountAndDropsTheBufferOtherwise) {
    const int32_t before = this->counter();
    auto c = TypeParam::make(4);
    c->get();
    // Holding the old array keeps it alive, so a new array could not pass the check below by
    // landing at the same address.
    auto data = c->data;
    c->resize(4);
    EXPECT_EQ(c->data.get(), data.get());
    EXPECT_NE(TypeParam::handle(*c), 0u);
    EXPECT_EQ(this->counter(), before + 1);

    c->unlock();  // dirty survives a resize untouched
    // A different count drops the GPU buffer at once, because its size no longer fits. The
    // replacement is not made until the next get.
    c->resize(7);
    EXPECT_EQ(this->counter(), before);
    EXPECT_EQ(TypeParam::handle(*c), 0u);
    EXPECT_TRUE(c->dirty);
    EXPECT_EQ(TypeParam::count(*c), 7);
    EXPECT_EQ(c->data->length(), TypeParam::elementsFor(7));
    TypeParam::fill(*c, 1);
    c->get();
    EXPECT_EQ(TypeParam::uploaded(TypeParam::handle(*c)), this->cpu(*c));
    // The buffer's count is in vertices or indices, not in elements: 7 for both kinds, although
    // the vertex data holds 14 floats.
    EXPECT_EQ(this->gpu().buffers[TypeParam::handle(*c)].count, 7);
    c->delete_();
}

TYPED_TEST(CachedBufferTest, ObjectDroppedWithItsBufferWarnsOnceAndTheNextFrameReleasesIt) {
    const int32_t before = this->counter();
    auto c = TypeParam::make();
    c->get();
    const GpuHandle h = TypeParam::handle(*c);
    testing::internal::CaptureStdout();
    // Drops the last reference, so the object is destroyed right here, while stdout is being
    // captured.
    c = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(TypeParam::kWarning) + "\n");
    // The counter falls immediately, even though the GPU still owns the buffer until the next
    // frame begins.
    EXPECT_EQ(this->counter(), before);
    // The owner may have gone on a worker thread: the GPU release waits for a frame.
    EXPECT_TRUE(this->gpu().owns(h));
    rt::make<platform::graphics4::Graphics>()->begin();
    EXPECT_FALSE(this->gpu().owns(h));

    // Released or never drawn: silent.
    testing::internal::CaptureStdout();
    // Needs delete_ before the reference goes; the temporary made further down never calls get and
    // so has nothing to release.
    auto released = TypeParam::make();
    released->get();
    released->delete_();
    released = nullptr;
    (void)TypeParam::make();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TYPED_TEST(CachedBufferTest, OnFinalizeByNameReleasesAndWarnsOnlyWhenABufferIsAlive) {
    const int32_t before = this->counter();
    auto c = TypeParam::make();
    // The class as a script value, through which static members are reached by name.
    rt::Dynamic cls = TypeParam::Cache::staticClassInfo()->classValue();
    c->get();
    testing::internal::CaptureStdout();
    rt::callMethod(cls, "onFinalize", std::vector<rt::Dynamic>{rt::Dynamic(c)});
    // The buffer is already gone, so this call adds no second warning to the captured text.
    rt::callMethod(cls, "onFinalize", std::vector<rt::Dynamic>{rt::Dynamic(c)});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(TypeParam::kWarning) + "\n");
    EXPECT_EQ(this->counter(), before);
    EXPECT_EQ(TypeParam::handle(*c), 0u);
    // buffers is public by name: chunks count their own vertex buffers in it.
    rt::writeMember(cls, "buffers", rt::Dynamic(int32_t(before + 5)), true);
    EXPECT_EQ(rt::toInt(rt::readMember(cls, "buffers", true)), before + 5);
    // Puts the shared count back, as the 5 added by name had no buffers behind them and would
    // upset later readings.
    TypeParam::Cache::buffers = before;
}

// The length is the count times the sum of the structure, as in 5 * (2 + 4 + 1) = 35, and a
// negative count gives an empty array. Sizes are worked out in 32 bits: 0x20000000 * 16 is 2^33,
// which wraps to 0.
TEST_F(FakeGpuTest, VertexArraySizeFollowsTheStructureWithWrappingIntegers) {
    struct Case {
        int32_t count;
        std::vector<int> structure;
        int32_t elements;
    } cases[] = {
        {3, {3}, 9},
        {5, {2, 4, 1}, 35},
        {0, {4}, 0},
        {-2, {4}, 0},
        // 0x20000000 vertices of 16 bytes wrap to 0 bytes.
        {0x20000000, {4}, 0},
    };
    for (const Case& c : cases) {
        auto v = rt::make<CachedVertices>(c.count, floats(c.structure), 1);
        EXPECT_EQ(v->data->length(), c.elements) << c.count;
        // The count is stored as given, even when it is negative or its array came out empty.
        EXPECT_EQ(v->vertexCount, c.count);
    }
    EXPECT_EQ(rt::make<CachedIndices>(-1, 0)->data->length(), 0);
    // The usage reaches the GPU buffer.
    auto dynamic = rt::make<CachedVertices>(1, floats({1}), 1);
    dynamic->get();
    EXPECT_EQ(gpu().buffers[dynamic->vbo->handle()].usage, platform::graphics4::Usage::DynamicUsage);
    dynamic->delete_();
}

// A named array because a string literal cannot be a template argument.
constexpr char kPackage[] = "com.brellwick.quonda.renderer.";

class CachedByName : public testsupport::ByNameTest<kPackage> {
protected:
    // Runs once, before the first test of the suite, so the lookups by name below find their
    // classes.
    static void SetUpTestSuite() {
        platform::graphics4::registerClasses();
        registerClasses();
    }
};

TEST_F(CachedByName, FieldsInOrderWritableByNameAndConstructedWithMissingNumbersAsZero) {
    // Numbers passed by name are truncated, so 2.9 gives 2 vertices, and a null usage becomes 0.
    rt::Dynamic v = create("CachedVertices", {rt::Dynamic(2.9), rt::Dynamic(FakeGpuTest::floats({3})), rt::Dynamic()});
    EXPECT_EQ(names(v), (std::vector<std::string>{"vbo", "data", "vertexCount", "structure", "usage", "dirty"}));
    EXPECT_EQ(rt::toInt(rt::readMember(v, "vertexCount", true)), 2);
    EXPECT_EQ(rt::toInt(rt::readMember(v, "usage", true)), 0);
    // Writing by name truncates in the same way as construction: 1.7 is stored as 1.
    rt::writeMember(v, "usage", rt::Dynamic(1.7), true);
    EXPECT_EQ(v.as<CachedVertices>()->usage, 1);
    // The wrong class in an object field counts as null.
    rt::writeMember(v, "vbo", rt::Dynamic(rt::makeArray()), true);
    EXPECT_TRUE(rt::readMember(v, "vbo", true).isNull());
    testsupport::expectScriptError([&] { rt::writeMember(v, "vbos", rt::Dynamic(), true); }, "Invalid field:vbos");

    // The usage is left out altogether here rather than passed as null.
    rt::Dynamic i = create("CachedIndices", {rt::Dynamic(int32_t(4))});
    EXPECT_EQ(names(i), (std::vector<std::string>{"ibo", "data", "indexCount", "usage", "dirty"}));
    EXPECT_EQ(rt::readMember(i, "data", true).as<rt::Uint32Array>()->length(), 4);
    call(i, "unlock");
    EXPECT_TRUE(rt::toBool(rt::readMember(i, "dirty", true)));
}

}  // namespace
}  // namespace quonda::renderer::test
