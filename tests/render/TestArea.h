#pragma once

// The parts of an area the frame renderer reads by name, over a grid of chunks: its models,
// the box the walk may cross empty, its ground images and their animation counter.

#include "quonda/common/Bounds3D_Int.h"
#include "quonda/common/Storage.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace render::testing {

class TestGround : public rt::RefObj {
    RT_CLASS(TestGround)
public:
    rt::Ref<rt::ArrayObj> textures = rt::makeArray(), emissions = rt::makeArray(), normals = rt::makeArray();
    bool mipmapTextures = false;
};
inline void TestGround::reflect(rt::ClassBuilder<TestGround>& c) {
    c.name("render.testing.TestGround")
        .noCtor()
        .field("textures", &TestGround::textures)
        .field("emissions", &TestGround::emissions)
        .field("normals", &TestGround::normals)
        .field("mipmapTextures", &TestGround::mipmapTextures);
}

class TestAreaInfo : public rt::RefObj {
    RT_CLASS(TestAreaInfo)
public:
    rt::Ref<TestGround> groundInfo = rt::make<TestGround>();
};
inline void TestAreaInfo::reflect(rt::ClassBuilder<TestAreaInfo>& c) {
    c.name("render.testing.TestAreaInfo").noCtor().field("groundInfo", &TestAreaInfo::groundInfo);
}

class TestArea : public quonda::voxels::world::GridChunkList {
    RT_CLASS(TestArea)
public:
    rt::Ref<TestAreaInfo> info = rt::make<TestAreaInfo>();
    rt::Ref<rt::ArrayObj> models = rt::makeArray();
    rt::Ref<quonda::common::Bounds3D_Int> unsaved_bounds = rt::make<quonda::common::Bounds3D_Int>();
    int32_t groundCt = 0;
    rt::Ref<rt::IntMap> unsaved_chunks = rt::make<rt::IntMap>();
    TestArea(int32_t x, int32_t y, int32_t z) : GridChunkList(x, y, z) {}
    // The walk asks its manager for the list and tells it of drawn chunks.
    rt::Dynamic getList() { return rt::Dynamic(this); }
    void chunkLoaded(const rt::Dynamic&) {}
};
inline void TestArea::reflect(rt::ClassBuilder<TestArea>& c) {
    c.name("render.testing.TestArea")
        .parent<quonda::voxels::world::GridChunkList>()
        .noCtor()
        .field("info", &TestArea::info)
        .field("models", &TestArea::models)
        .field("unsaved_bounds", &TestArea::unsaved_bounds)
        .field("groundCt", &TestArea::groundCt)
        .field("unsaved_chunks", &TestArea::unsaved_chunks)
        .method("getList", &TestArea::getList)
        .method("chunkLoaded", &TestArea::chunkLoaded);
}

// A player object as the visibility modes see it: its storage.
class TestViewer : public rt::RefObj {
    RT_CLASS(TestViewer)
public:
    rt::Ref<quonda::common::Storage> storage = rt::make<quonda::common::Storage>();
};
inline void TestViewer::reflect(rt::ClassBuilder<TestViewer>& c) {
    c.name("render.testing.TestViewer").noCtor().field("storage", &TestViewer::storage);
}

// A chunk's ground mesh: counts its draws.
class TestGroundMesh : public rt::RefObj {
    RT_CLASS(TestGroundMesh)
public:
    rt::Ref<quonda::voxels::world::Chunk> chunk;
    bool drawable = true;
    int32_t draws = 0;
    bool canRender() { return drawable; }
    void render(const rt::Dynamic&) { ++draws; }
    void dispose() {}
};
inline void TestGroundMesh::reflect(rt::ClassBuilder<TestGroundMesh>& c) {
    c.name("render.testing.TestGroundMesh")
        .noCtor()
        .field("chunk", &TestGroundMesh::chunk)
        .method("canRender", &TestGroundMesh::canRender)
        .method("render", &TestGroundMesh::render)
        .method("dispose", &TestGroundMesh::dispose);
}

inline void registerTestArea() {
    rt::registerClass<TestViewer>();
    rt::registerClass<TestGroundMesh>();
    rt::registerClass<TestGround>();
    rt::registerClass<TestAreaInfo>();
    rt::registerClass<TestArea>();
}

}  // namespace render::testing
