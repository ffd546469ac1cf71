/*
 * Builds the sound stack afresh around each test and takes it down afterwards. Time and loading
 * move by hand: update() dispatches ticks on the application, and loadAll() delivers the playbacks
 * those ticks asked for, so a test can act between request and arrival. Volumes depend on the
 * screens in a static array, which a hook hands to the world code. That array and the channel map
 * outlive a single test, so SetUp and TearDown both assign them.
 */
#pragma once

// Sounds at places of an area: an area over the fake platform, an application whose
// "update" the tests dispatch, sound files in a data folder, and a game root whose screens
// (a camera looking at an area) the tests place.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../AreaFixture.h"
#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "quonda/Register.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Camera.h"
#include "quonda/sound/Register.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "script/Register.h"
#include "support/AssetFolder.h"
#include "support/HeadlessApp.h"
#include "world/base/WorldHost.h"
#include "world/objects/StaticPos.h"
#include "world/sound/WorldSound.h"
#include "world/sound/WorldSoundChannel.h"
#include "world/sound/WorldSoundLoop.h"

namespace world::testing {

// Stands in for the game root: the screens that show areas.
class ScreensMain {
public:
    // Null means that no screen shows an area. Tests may swap or extend the array at any time,
    // because the hook below reads it at each call.
    static inline rt::Ref<rt::ArrayObj> screens;
    static void install() {
        world::WorldHost::Hooks hooks;
        hooks.getGameScreens = [] { return screens; };
        world::WorldHost::install(hooks);
    }
};

class WorldSoundTest : public AreaTest {
protected:
    WorldSoundTest() : folder("worldsound") {}

    // The base fixture and the class registrations come first, then the application, then the
    // sound manager with an empty cache and a fresh Storage. The screens are filled after the area
    // and the camera exist, since they hold both.
    void SetUp() override {
        AreaTest::SetUp();
        platform::registerClasses();
        script::registerClasses();
        quonda::registerClasses();
        quonda::common::mutable_::registerClasses();
        quonda::display::registerClasses();
        quonda::sound::registerClasses();
        ScreensMain::install();
        testsupport::HeadlessApp::start(0, 0, 10);
        app = rt::make<quonda::app::Application>();
        platform::Audio1::setDeviceEnabled(false);
        platform::Audio1::stopAll();
        quonda::common::Assets::reset();
        quonda::common::Assets::soundCache = rt::Dynamic(rt::make<rt::StringMap>());
        quonda::sound::SoundManager::reset();
        quonda::sound::SoundManager::init(rt::Dynamic(rt::make<quonda::common::Storage>()));
        std::ifstream in(SOUND_TONE, std::ios::binary);
        const std::string tone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // One tone under two names, data/a.ogg and data/b.ogg. Tests give the paths without the
        // extension, and data/none stays absent for the failing case.
        for (const char* name : {"a", "b"}) folder.write(std::string("data/") + name + ".ogg", tone);
        area = rt::make<Area>(1, 1, 1);
        area->isInit = true;  // as the area's init leaves it, without its own update
        camera = rt::make<quonda::renderer::Camera>();
        ScreensMain::screens = rt::makeArray(
            {rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"__area", rt::Dynamic(area)}, {"camera", rt::Dynamic(camera)}}))});
        WorldSoundChannel::channels = rt::make<rt::StringMap>();
    }
    // Pending loads are delivered first, while the application and the area still exist for their
    // callbacks. The statics are reset next, then the references go, and the headless application
    // stops before the base fixture does.
    void TearDown() override {
        testsupport::pumpLoads();
        platform::Audio1::stopAll();
        WorldSoundChannel::channels = rt::make<rt::StringMap>();
        ScreensMain::screens = nullptr;
        world::WorldHost::install({});
        quonda::sound::SoundManager::reset();
        area = nullptr;
        camera = nullptr;
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        AreaTest::TearDown();
    }

    void update(int n = 1) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
    // The camera of the one screen at distance d from the origin, along x.
    void cameraAt(double d) { camera->x = d, camera->y = 0, camera->z = 0; }
    static rt::Dynamic at(double x, double y, double z) { return rt::Dynamic(rt::make<StaticPos>(x, y, z)); }
    // Tests compare this count before and after a sound's life, which shows a listener left behind
    // or added twice.
    int32_t listeners() { return quonda::adv::AdvApp::countListeners(rt::Dynamic(app), rt::String("update")); }
    static void loadAll() { ASSERT_TRUE(testsupport::pumpLoads()); }
    static double sfx(double v) { return quonda::sound::SoundManager::getSFXVolume(v); }
    // Gives a null reference when the map has no channel for the path.
    static rt::Ref<WorldSoundChannel> channelOf(const char* path) {
        return WorldSoundChannel::channels->get(rt::String(path)).asRef<WorldSoundChannel>();
    }

    testsupport::AssetFolder folder;
    rt::Ref<quonda::app::Application> app;
    rt::Ref<Area> area;
    rt::Ref<quonda::renderer::Camera> camera;
};

}  // namespace world::testing
