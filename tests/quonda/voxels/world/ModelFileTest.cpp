/*
 * Checks the binary model format from both sides: what the reader accepts, what it refuses and
 * with which message, and what the writer will store. Files are either built field by field with
 * ModelBytes, so that mistakes shared by reader and writer still show, or taken from ModelSamples.
 * The parts come in a fixed order: counts, vertices, indices, bounds, clips and nodes if there are
 * clips, then subsets. Many tests read a file and write it again, expecting the same bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelBytes.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/Register.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::voxels::world::test {
namespace {

using animation::Animation;
using animation::AnimationTrack;
using animation::AnimTreeNode;
using quonda::renderer::IndexedRenderable;
using testsupport::expectScriptError;

class ModelFileTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so both packages' classes are registered
    // before any model is read.
    static void SetUpTestSuite() {
        registerClasses();
        animation::registerClasses();
    }
};

// The error text a read raises, or "" when it succeeds.
std::string readError(const std::vector<uint8_t>& bytes) {
    // An empty result means success, so callers that expect a refusal must check for a message and
    // not just for the absence of an exception.
    try {
        readModel(bytes);
        return "";
    } catch (const rt::ScriptException& e) {
        return rt::toText(e.value()).str();
    }
}

TEST_F(ModelFileTest, AStaticTriangleIsExactly135Bytes) {
    ModelBytes golden;
    // Two 4-byte counts and a 2-byte clip count make a 10-byte head. With no clips, the vertices
    // use the static layout and the file has no node section.
    golden.i32(3).i32(3).u16(0);
    // Each vertex is 8 floats, and the first holds the vertex number. Float 8 of the data is
    // therefore the start of vertex 1 and reads 1.0.
    for (int v = 0; v < 3; ++v) golden.f32(static_cast<float>(v)).floats(7, 0.5f);
    golden.u8(0).u8(2).u8(1);
    // The box is stored as the three minimums, then the three maximums. The closing 0 is the
    // subset count, which reads back as a null list and not as an empty one.
    golden.f32(0).f32(0).f32(0).f32(2).f32(1).f32(1).u16(0);
    // 10 for the head, 3 * 32 for the vertices, 3 for the indices, 24 for the box and 2 for the
    // subset count.
    ASSERT_EQ(golden.b.size(), 135u);

    auto mesh = readModel(golden.b);
    auto* r = dynamic_cast<IndexedRenderable*>(mesh->renderable.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->vertices->structure.get(), ObjectRenderable::getFormat(false).get());
    EXPECT_EQ(r->indices->data->data, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_FLOAT_EQ(r->vertices->data->data[8], 1.0f);
    EXPECT_DOUBLE_EQ(mesh->bounds->max_x, 2.0);
    EXPECT_EQ(mesh->meshes.get(), nullptr);
    EXPECT_EQ(mesh->animations->length(), 0);
    EXPECT_EQ(writeModel(*mesh), golden.b);
}

TEST_F(ModelFileTest, IndexWidthFollowsTheVertexCountAlone) {
    // The file stores no index width, so reader and writer must derive it from the vertex count by
    // the same rule. With 256 vertices the highest index, 255, would still fit in one byte, yet
    // the width is already 2.
    for (const auto& [vertices, width] : std::vector<std::pair<int32_t, size_t>>{{255, 1}, {256, 2}, {65536, 4}}) {
        auto r = rt::make<IndexedRenderable>(vertices, 3, ObjectRenderable::getFormat(false));
        auto mesh = rt::make<ObjectRenderable>(r, rt::make<common::Bounds3D_Float>());
        const auto bytes = writeModel(*mesh);
        // The head takes 10 bytes, the box 24 and the subset count 2. For 255 vertices that is 10
        // + 8160 + 3 + 24 + 2 = 8199.
        EXPECT_EQ(bytes.size(), 10 + 32u * vertices + 3 * width + 24 + 2) << vertices;
        EXPECT_EQ(dynamic_cast<IndexedRenderable*>(readModel(bytes)->renderable.get())->indices->indexCount, 3);
    }
}

TEST_F(ModelFileTest, TheSampleCharacterReadsBackAndRewritesByteForByte) {
    const auto bytes = ModelSamples::bytes("character");
    // The two calls must agree, since the comparisons below ask for the sample's bytes again.
    EXPECT_EQ(bytes, ModelSamples::bytes("character"));  // the same on every run
    auto mesh = readModel(bytes);
    ASSERT_EQ(mesh->animations->length(), 2);
    EXPECT_EQ(mesh->animations->items[1].as<Animation>()->name.str(), "walk");
    EXPECT_EQ(mesh->tree->length(), 3);
    EXPECT_EQ(mesh->tree->items[2].as<AnimTreeNode>()->boneIdx, ModelSamples::HEAD_BONE);
    ASSERT_EQ(mesh->meshes->length(), 3);
    EXPECT_EQ(mesh->meshes->items[2].as<MeshSubsetInfo>()->name.str(), "cape");
    EXPECT_EQ(writeModel(*mesh), bytes);
    for (const auto& kind : ModelSamples::kinds())
        EXPECT_EQ(writeModel(*readModel(ModelSamples::bytes(kind))), ModelSamples::bytes(kind));
}

TEST_F(ModelFileTest, NamesCountsAndLeavesRoundTrip) {
    ModelBytes f;
    // A null clip name, a rotation array of 7 values (one key plus two), a leaf node.
    f.skinnedHead(1).u16(0xFFFF).f32(4).i32(1).u16(0).i32(0).i32(7).floats(7, 1).i32(-3);
    // A leaf writes no child index, which is why childIdx reads back as 0. The subset runs from 0
    // to 0, which is valid even though this file has no indices.
    f.u16(1).node(0, 0, -1).u16(1).text("").i32(0).i32(0);
    auto mesh = readModel(f.b);
    const auto* clip = mesh->animations->items[0].as<Animation>();
    // Length 0xFFFF marks a null name and length 0 an empty one. The two must stay distinct, as
    // the subset name below shows.
    EXPECT_TRUE(clip->name.isNull());
    const auto* track = clip->tracks->items[0].as<AnimationTrack>();
    EXPECT_EQ(track->rotations->items.size(), 7u);
    // A rotation key takes five values, so 7 values hold 7 / 5 = 1 whole key. The two left over
    // stay in the array but are not counted.
    EXPECT_EQ(track->getRotationCount(), 1);
    EXPECT_EQ(mesh->tree->items[0].as<AnimTreeNode>()->childIdx, 0);
    const auto* subset = mesh->meshes->items[0].as<MeshSubsetInfo>();
    EXPECT_FALSE(subset->name.isNull());
    EXPECT_EQ(subset->name.str(), "");
    // Written back, the negative count is stored as the 0 it meant.
    auto again = readModel(writeModel(*mesh));
    EXPECT_TRUE(again->animations->items[0].as<Animation>()->name.isNull());
}

TEST_F(ModelFileTest, MalformedFilesAreRefusedNamingTheFieldAndByte) {
    struct Case {
        const char* what;
        ModelBytes file;
        // The start of the expected text after the "Bad model file: " prefix. Cases may leave out
        // the tail, such as the byte position.
        std::string message;
    };
    auto staticHead = [](int32_t vertices, int32_t indices) { return ModelBytes().i32(vertices).i32(indices).u16(0); };
    // Three vertices of 8 floats put the first index at byte 10 + 96 = 106. With three indices and
    // the box, the subset count is at 133 and the first subset record at 135.
    auto triangle = [&](std::vector<int32_t> idx) {
        ModelBytes f = staticHead(3, static_cast<int32_t>(idx.size())).floats(24);
        for (int32_t i : idx) f.u8(i);
        return f.floats(6);
    };
    // A chain of 300 nodes, each the only child of the one before. The root has depth 0, so node
    // 256 is still allowed and node 257 is the first one refused.
    ModelBytes chain = ModelBytes().skinnedHead(1).clipOnNode(0).u16(300);
    for (int i = 0; i < 300; ++i) chain.node(i < 299 ? 1 : 0, i + 1, -1);
    chain.u16(0);

    // Counts are checked against the bytes left in the file, so a huge count is refused by name. A
    // track id can only be checked once the nodes are known, yet the message gives the id's own
    // position: 98 bytes of head, 3 of name, 4 of rate and 4 of track count make 109.
    const std::vector<Case> cases{
        {"negative vertices", staticHead(-1, 0), "vertexCount -1 is negative (byte 0)"},
        {"negative indices", staticHead(0, -5), "indexCount -5 is negative (byte 4)"},
        {"vertices beyond the file", staticHead(1 << 30, 0).floats(8), "vertexCount 1073741824 needs"},
        {"indices beyond the file", staticHead(1, 1000).floats(8), "indexCount 1000 needs 1000 bytes, 0 left"},
        {"index past the vertices", triangle({0, 1, 3}).u16(0),
         "Bad mesh: index 2 is 3, not below the vertex count 3 (byte 108)"},
        {"subset count beyond the file", triangle({0, 1, 2}).u16(4000), "subsetCount 4000 needs"},
        {"subset past the indices", triangle({0, 1, 2}).u16(1).text("a").i32(1).i32(4),
         "subset 0 runs from 1 to 4, outside 0 to indexCount 3 (byte 135)"},
        {"subset backwards", triangle({0, 1, 2}).u16(1).text("a").i32(2).i32(1), "subset 0 runs from 2 to 1"},
        {"negative subset", triangle({0, 1, 2}).u16(1).text("a").i32(-1).i32(1), "subset 0 runs from -1 to 1"},
        {"clip name beyond the file", ModelBytes().skinnedHead(1).u16(500).floats(3),
         "animation name length 500 needs"},
        {"tracks beyond the file", ModelBytes().skinnedHead(1).text("c").f32(1).i32(100000), "trackCount 100000 needs"},
        {"keys beyond the file", ModelBytes().skinnedHead(1).text("c").f32(1).i32(1).u16(0).i32(1 << 28).floats(4),
         "positions count 268435456 needs"},
        {"nodes beyond the file", ModelBytes().skinnedHead(1).clipOnNode(0).u16(60000), "nodeCount 60000 needs"},
        {"track without node", ModelBytes().skinnedHead(1).clipOnNode(5).u16(1).node(0, 0, -1).u16(0),
         "track id 5 has no node (1 nodes) (byte 109)"},
        {"negative track id", ModelBytes().skinnedHead(1).clipOnNode(-1).u16(1).node(0, 0, -1).u16(0),
         "track id -1 has no node"},
        {"child run outside", ModelBytes().skinnedHead(1).clipOnNode(0).u16(1).node(2, 0, -1).u16(0),
         "node 0 has children 0 to 1, outside the 1 nodes"},
        {"node its own child", ModelBytes().skinnedHead(1).clipOnNode(0).u16(2).node(1, 1, -1).node(1, 1, -1).u16(0),
         "node 1 is reached twice from node 0"},
        {"root as a child", ModelBytes().skinnedHead(1).clipOnNode(0).u16(1).node(1, 0, -1).u16(0),
         "node 0 is reached twice from node 0"},
        {"tree too deep", chain, "node 257 lies deeper than 256"},
        {"bone slot too high", ModelBytes().skinnedHead(1).clipOnNode(0).u16(1).node(0, 0, 1024).u16(0),
         "boneIdx 1024 is above 1023"},
    };
    for (const Case& c : cases) {
        const std::string error = readError(c.file.b);
        EXPECT_NE(error.find("Bad model file: " + c.message), std::string::npos) << c.what << ": " << error;
    }
    // Counts of 0 or less read nothing, as they always have.
    EXPECT_EQ(readError(ModelBytes().skinnedHead(1).text("c").f32(1).i32(-7).u16(0).u16(0).b), "");
}

TEST_F(ModelFileTest, EveryCutOfAFileIsRefused) {
    const auto bytes = ModelSamples::bytes("character");
    // Covers each length from the empty file up to one byte short of the whole.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::string error = readError(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
        // A cut may end in a plain "Eof" or in a count that no longer fits. An empty error would
        // mean that the shortened file was accepted, and fails here.
        EXPECT_TRUE(error == "Eof" || error.rfind("Bad model file: ", 0) == 0) << n << ": " << error;
    }
}

TEST_F(ModelFileTest, TheWriterRefusesWhatWouldReadBackDifferently) {
    auto mesh = ModelSamples::character();
    auto* clip = mesh->animations->items[0].as<Animation>();
    auto* track = clip->tracks->items[0].as<AnimationTrack>();
    auto* root = mesh->tree->items[0].as<AnimTreeNode>();
    // The lambda writes the mesh as it stands. Each change below is undone before the next one, so
    // that an Overflow can only come from the field being tested.
    auto expectOverflow = [&] { expectScriptError([&] { writeModel(*mesh); }, "Overflow"); };

    // 65535 is 0xFFFF, the mark for a null name, so the longest name that can be stored is 65534
    // characters.
    clip->name = rt::String(std::string(65535, 'n'));
    expectOverflow();
    clip->name = rt::String(std::string(65534, 'n'));
    EXPECT_EQ(readModel(writeModel(*mesh))->animations->items[0].as<Animation>()->name.view().size(), 65534u);
    clip->name = rt::String("idle");

    // The child count is a single byte, in which 256 would become 0 and turn the root into a leaf.
    root->childCount = 256;
    expectOverflow();
    root->childCount = 1;
    // Track ids are read as signed 16-bit values, so 40000 would come back as 40000 - 65536 =
    // -25536.
    track->id = 40000;
    expectOverflow();
    track->id = 1;
    // In 16 bits, -40000 would come back as 65536 - 40000 = 25536, a bone slot instead of a
    // negative value for no bone.
    root->boneIdx = -40000;
    expectOverflow();
    root->boneIdx = -1;

    // A skinned layout without clips would read back as static vertices.
    mesh->animations = rt::makeArray();
    expectScriptError([&] { writeModel(*mesh); }, "The vertex layout does not match the animation count.");
    // Mask 1 picks one of three subsets, so this is a real view. It draws through a
    // SubsetRenderable, and the writer takes only an IndexedRenderable.
    auto view = ModelSamples::character()->makeSubset(1);
    expectScriptError([&] { writeModel(*view); }, "Can only write indexed objects.");
}

}  // namespace
}  // namespace quonda::voxels::world::test
