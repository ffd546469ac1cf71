// A chunk's ground mesh whose vertex storage a script cleared by name: rebuilding it is a
// null-reference script error, not a write through null.

#include "quonda/voxels/world/Chunk.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"
#include "world/AreaDefinitionFixture.h"
#include "world/info/GroundInfo.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world::testing {
namespace {

class GroundNullFieldsTest : public AreaDefinitionTest {};

TEST_F(GroundNullFieldsTest, ARebuildIntoClearedStorageIsAScriptError) {
    rt::Ref<Area> a = area();
    a->info->groundInfo = define<GroundInfo>(R"(<ground id="g"/>)");
    a->setGround(0, 0, 0, GroundWord::POWERED);
    auto r = rt::make<GroundRenderer>(a, rt::Ref<quonda::voxels::world::Chunk>(a->getChunk(0, 0, 0)));
    for (int32_t x = 2; x < 6; ++x) a->setGround(x, 3, 1, GroundWord::BELT);
    r->update(GroundWord::BELT);
    rt::writeMember(rt::Dynamic(r), "vertices", rt::Dynamic(), true);
    testsupport::expectScriptError([&] { r->canRender(); }, "Null Object Reference");
}

}  // namespace
}  // namespace world::testing
