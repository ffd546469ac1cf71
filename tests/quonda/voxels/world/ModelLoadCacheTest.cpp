/*
 * Checks how ObjectRenderable::loadCached answers: after the load while a file is still loading,
 * at once when the path is cached, and with null when the load failed. Each test finds a valid and
 * a broken model in an asset folder, requests paths with recording callbacks and lets pumpLoads
 * carry out the loads. Answers collect in call order, and traced text is kept beside them. The
 * object cache and the request counters are static, so both are reset before and after every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/ObjectData.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"

namespace quonda::voxels::world::test {

using app::Application;

namespace {

using common::Assets;
using testsupport::pumpLoads;

class ModelLoadCacheTest : public ::testing::Test {
protected:
    ModelLoadCacheTest() : folder("model-cache") {}

    void SetUp() override {
        common::registerClasses();
        registerClasses();
        animation::registerClasses();
        Assets::reset();
        ObjectRenderable::objectCache = rt::make<rt::StringMap>();
        const auto prop = ModelSamples::bytes("prop");
        folder.write("data/models/prop.mdl", std::string(prop.begin(), prop.end()));
        // Four bytes are too few for a model, so reading it runs off the end; the failure test
        // looks for that "Eof" in the traced text.
        folder.write("data/models/bad.mdl", std::string("\x05\x00\x00\x00", 4));
        // The function captures this fixture, so TearDown has to unhook it before the fixture is
        // destroyed.
        common::TraceOutput::set(rt::makeFunction(
            [this](rt::Args a) {
                lines.push_back(rt::toText(a[0]).str());
                return rt::Dynamic();
            },
            2));
    }
    void TearDown() override {
        // Finishes pending loads while the fixture still exists, because their callbacks write
        // into its members.
        pumpLoads();
        common::TraceOutput::set(rt::Dynamic());
        Assets::reset();
        ObjectRenderable::objectCache = rt::make<rt::StringMap>();
        Application::setCriticalError(rt::Dynamic());
    }

    // A callback recording what it gets, tagged.
    rt::Dynamic recorder(const char* tag) {
        return rt::makeFunction(
            [this, tag](rt::Args a) {
                // A call without arguments is stored as null and so looks the same as an explicit
                // null answer.
                got.emplace_back(tag, a.empty() ? rt::Dynamic() : a[0]);
                return rt::Dynamic();
            },
            1);
    }
    void expectCounters(int32_t started, int32_t finished) {
        EXPECT_EQ(Assets::requests, started);
        EXPECT_EQ(Assets::requests_complete, finished);
    }

    testsupport::AssetFolder folder;
    std::vector<std::pair<std::string, rt::Dynamic>> got;
    std::vector<std::string> lines;
};

TEST_F(ModelLoadCacheTest, EarlyRequestsShareOneLoadAndAnswerInOrder) {
    ObjectRenderable::loadCached("data/models/prop.mdl", recorder("first"));
    // A requester whose callback fails keeps the mesh from nobody after it.
    ObjectRenderable::loadCached("data/models/prop.mdl", rt::Dynamic());
    ObjectRenderable::loadCached("data/models/prop.mdl", recorder("second"));
    expectCounters(3, 2);  // one load, two hits counted done at once
    // Requests for a path still loading count as finished, yet their callbacks wait for the load
    // itself.
    EXPECT_TRUE(got.empty());
    pumpLoads();
    expectCounters(3, 3);
    // Two answers for three requests: the null callback records nothing, and the requester after
    // it is still served.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "first");
    EXPECT_EQ(got[1].first, "second");
    ASSERT_NE(got[0].second.as<ObjectRenderable>(), nullptr);
    // Equal pointers show that both callers share one mesh rather than getting a copy each.
    EXPECT_EQ(got[0].second.as<ObjectRenderable>(), got[1].second.as<ObjectRenderable>());
    // Loaded: answered before the call returns.
    ObjectRenderable::loadCached("data/models/prop.mdl", recorder("third"));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].second.as<ObjectRenderable>(), got[0].second.as<ObjectRenderable>());
    expectCounters(4, 4);
    // The failing callback is not passed over in silence: its error text arrives through the trace
    // function.
    bool printed = false;
    for (const auto& l : lines) printed = printed || l.find("Null Function Pointer") != std::string::npos;
    EXPECT_TRUE(printed);
}

TEST_F(ModelLoadCacheTest, FailedPathsStayNullForTheRun) {
    ObjectRenderable::loadCached("data/models/missing.mdl", recorder("missing"));
    ObjectRenderable::loadCached("data/models/bad.mdl", recorder("bad"));
    // A path that climbs out of the asset folder ends in the same null answer as a missing file.
    ObjectRenderable::loadCached("../secret.txt", recorder("outside"));
    pumpLoads();
    ASSERT_EQ(got.size(), 3u);
    for (const auto& [tag, value] : got) EXPECT_TRUE(value.isNull()) << tag;
    // The malformed file's error was printed, and nothing is tried again.
    bool printed = false;
    for (const auto& l : lines) printed = printed || l.find("Eof") != std::string::npos;
    EXPECT_TRUE(printed);
    // Taken before the repeat, which must add exactly one request and be answered without another
    // pumpLoads.
    const int32_t made = Assets::requests;
    ObjectRenderable::loadCached("data/models/bad.mdl", recorder("again"));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(got[3].second.isNull());
    EXPECT_EQ(Assets::requests, made + 1);
    // The failed entry stays in the cache with loading off, which tells it apart from a load under
    // way.
    EXPECT_FALSE(ObjectRenderable::objectCache->get(rt::String("data/models/bad.mdl")).as<ObjectData>()->loading);
}

TEST_F(ModelLoadCacheTest, TheNullPathAnswersAtOnceUncounted) {
    // The path is the four-letter text "null", which leaves neither a count nor a cache entry.
    ObjectRenderable::loadCached("null", recorder("null"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].second.isNull());
    expectCounters(0, 0);
    EXPECT_EQ(ObjectRenderable::objectCache->size(), 0u);
}

}  // namespace
}  // namespace quonda::voxels::world::test
