#pragma once

// World objects made from definitions, in areas with voxel ground: the definitions test's
// script globals and console capture, the area test's materials, and a game root whose model
// table the tests fill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AreaFixture.h"
#include "DefinitionFixture.h"
#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/Register.h"
#include "quonda/app/Application.h"
#include "quonda/common/Settings.h"
#include "quonda/ui/Register.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/RenderHost.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "support/HeadlessApp.h"
#include "ui/Register.h"
#include "world/base/WorldHost.h"
#include "world/info/ObjectInfo.h"
#include "world/objects/Object.h"
#include "world/state/GameState.h"

namespace world::testing {

// Stands in for the game root: the model table objects look their model data up in, and
// its positional sounds.
class TestMain {
public:
    static inline rt::Ref<rt::StringMap> models;
    // The root's positional sounds: a function a test puts here, or null.
    static inline rt::Dynamic playSoundAt;

    static void install() {
        render::RenderHost::Hooks hooks;
        hooks.models = &models;
        render::RenderHost::install(hooks);
        world::WorldHost::Hooks host;
        host.playSoundAt = [](const rt::Dynamic& area, const rt::Dynamic& source, const rt::String& id, bool loop,
                              double scale, double volume) {
            if (!rt::isFunctionValue(playSoundAt)) return rt::Dynamic();
            return rt::call(playSoundAt, {area, source, rt::Dynamic(id), rt::Dynamic(loop), rt::Dynamic(scale),
                                          rt::Dynamic(volume)});
        };
        world::WorldHost::install(host);
    }
};

// The application that runs definition events; no screens.
class WorldTestApp : public quonda::adv::AdvApp {
public:
    using AdvApp::AdvApp;
    int32_t getUILayer() override { return 4; }
    int32_t getTransitionLayer() override { return 5; }
    rt::Dynamic getRootContainer() override { return rt::Dynamic(); }
    void reload(const rt::Dynamic&) override {}
};

class ObjectTest : public DefinitionTest {
protected:
    void SetUp() override {
        DefinitionTest::SetUp();
        registerAll();
        quonda::ui::registerClasses();
        ::ui::registerClasses();
        quonda::adv::registerClasses();
        testsupport::HeadlessApp::start();
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        app = rt::make<WorldTestApp>();
        TestMain::install();
        TestMain::models = rt::make<rt::StringMap>();
        Materials::reset();
        cube = Materials::get_materials()->addMaterial(Material::createSolid(1).get());
        quonda::voxels::animation::AnimationData::STEP_FUNCS()->items.clear();
        state = rt::make<GameState>();
    }
    void TearDown() override {
        quonda::voxels::animation::AnimationData::STEP_FUNCS()->items.clear();
        TestMain::models = nullptr;
        TestMain::playSoundAt = rt::Dynamic();
        render::RenderHost::install({});
        world::WorldHost::install({});
        Materials::reset();
        state = nullptr;
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        DefinitionTest::TearDown();
    }

    // An object definition of kind "object" registered under its id.
    rt::Ref<ObjectInfo> objectDef(const std::string& id, const std::string& body) {
        auto def = BaseInfo::create<ObjectInfo>(rt::String(id), rt::String("object"), view(body));
        BaseInfo::loadInfo(def);
        return def;
    }
    // A unit box that meets the ground (group 2, mask ground and group 2).
    static std::string box(const std::string& attrs = "", const std::string& children = "") {
        return R"(<object self="2" block="258" )" + attrs + R"(><shape type="box" width="1" height="1" depth="1"/>)" +
               children + "</object>";
    }
    rt::Ref<Object> make(const rt::Ref<ObjectInfo>& def) {
        return rt::Ref<Object>(def->create(rt::Dynamic(state), false).as<Object>());
    }
    static rt::Ref<Area> floorArea(int32_t material) {
        auto a = rt::make<Area>(1, 1, 1);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) a->setIndex(x, y, 0, material);
        return a;
    }
    // Into the area as the area's add does: join, then the body into the world.
    static void put(const rt::Ref<Area>& a, const rt::Ref<BaseObject>& o) {
        if (a->classInfo()->findMember("add")) {
            rt::callMethod(rt::Dynamic(a), "add", std::vector<rt::Dynamic>{rt::Dynamic(o), rt::Dynamic(false)});
            return;
        }
        o->addToArea(a);
        a->world->addRigidBody(o->body);
    }
    static void stepN(Area& a, int n) {
        for (int i = 0; i < n; ++i) a.world->step(1.0 / 120);
    }
    static rt::Ref<quonda::voxels::world::TexturedObject> modelData(bool animated = false) {
        auto anims = rt::make<rt::ArrayObj>();
        if (animated) anims->items.push_back(rt::Dynamic(rt::make<rt::AnonObj>()));
        auto r = rt::make<quonda::voxels::world::ObjectRenderable>(nullptr, nullptr, anims, nullptr);
        return rt::make<quonda::voxels::world::TexturedObject>(r);
    }

    // The lines object scripts wrote with trace('> ' + ...), without the mark.
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const std::string& t : traces)
            if (t.rfind("> ", 0) == 0) out.push_back(t.substr(2));
        return out;
    }

    int32_t cube = 0;
    rt::Ref<GameState> state;
    rt::Ref<WorldTestApp> app;
};

}  // namespace world::testing
