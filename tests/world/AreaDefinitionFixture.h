#pragma once

// Areas made from area definitions, with a small material registry, for the tests of the
// area's life, members, update step and record.

#include <string>
#include <vector>

#include "DefinitionFixture.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Register.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/state/GameState.h"

namespace world::testing {

class AreaDefinitionTest : public DefinitionTest {
protected:
    using Material = quonda::voxels::world::Material;
    using Materials = quonda::voxels::world::Materials;

    // Flags of the cells that block light.
    static constexpr int32_t kBlockLight = 0x800;

    int32_t cube = 0;       // solid, opaque top and bottom
    int32_t ramp = 0;       // solid ramp, no opaque faces
    int32_t dark = 0;       // blocks light, not solid
    int32_t floorOnly = 0;  // opaque bottom only

    void SetUp() override {
        DefinitionTest::SetUp();
        quonda::voxels::world::registerClasses();
        quonda::voxels::renderer::registerClasses();
        quonda::voxels::animation::registerClasses();
        Materials::reset();
        auto& reg = *Materials::get_materials();
        cube =
            reg.addMaterial(withFlags(Material::FLAG_BLOCK | Material::FLAG_VISIBLE | Material::FLAG_OPAQUE, 0).get());
        ramp = reg.addMaterial(withFlags(Material::FLAG_BLOCK | Material::FLAG_VISIBLE, 69).get());
        dark = reg.addMaterial(withFlags(kBlockLight, 0).get());
        floorOnly = reg.addMaterial(withFlags(Material::FLAG_OPAQUE_BOTTOM, 0).get());
    }
    void TearDown() override {
        objectXml = nullptr;
        Materials::reset();
        DefinitionTest::TearDown();
    }

    static rt::Ref<Material> withFlags(int32_t flags, int32_t rampCode) {
        return rt::make<Material>(rt::makeArray({1, 1, 1, 1, 1, 1}), flags, rampCode);
    }
    // A registered area definition of the given size in chunks and extra children.
    rt::Ref<AreaInfo> areaInfo(const std::string& id, int32_t w = 1, int32_t h = 1, int32_t d = 1,
                               const std::string& children = "", const std::string& attributes = "") {
        const std::string text = "<area id=\"" + id + "\" width=\"" + std::to_string(w * 16) + "\" height=\"" +
                                 std::to_string(h * 16) + "\" depth=\"" + std::to_string(d * 16) + "\" " + attributes +
                                 ">" + children + "</area>";
        rt::Ref<AreaInfo> info = define<AreaInfo>(text);
        BaseInfo::loadInfo(info);
        return info;
    }
    rt::Ref<Area> area(const std::string& id = "a", int32_t w = 1, int32_t h = 1, int32_t d = 1,
                       const std::string& children = "", rt::Ref<GameState> state = nullptr) {
        return withLog(rt::make<Area>(areaInfo(id, w, h, d, children), state));
    }
    // The area's scripts can write to log through log(x).
    rt::Ref<Area> withLog(rt::Ref<Area> a) {
        a->vars->set("log", quonda::data::ModHandler::vars->get("log"));
        return a;
    }
    // An object of a plain object definition with the given groups.
    rt::Ref<BaseObject> object(const std::string& id = "thing", int32_t self = 0, int32_t block = 0) {
        if (!objectXml) objectXml = view("<object id=\"thing\"/>");
        auto info = rt::make<BaseObjectInfo>(rt::String(id), rt::String("object"), objectXml);
        info->self = self;
        info->block = block;
        return rt::make<BaseObject>(info, nullptr);
    }
    rt::Ref<quonda::eventscript::IXml> objectXml;
    // A listener that writes "<prefix><event type>" into lines.
    rt::Dynamic recorder(const std::string& prefix) {
        return rt::makeFunction(
            [this, prefix](rt::Args a) {
                lines.push_back(prefix + rt::toText(rt::readMember(rt::argOr(a, 0), "type", true)).str());
                return rt::Dynamic();
            },
            1);
    }

    std::vector<std::string> lines;
};

}  // namespace world::testing
