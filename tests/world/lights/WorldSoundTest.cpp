// Sounds at places of an area: the distance rule, one-shot sounds and shared loops.

#include <cmath>

#include "WorldSoundFixture.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace world::testing {
namespace {

using platform::AudioChannel;

TEST_F(WorldSoundTest, VolumeFollowsTheNearestCameraOfTheArea) {
    struct Case {
        double camera, scale, expected;
    };
    // Full up to 3 x scale, linear down to silence at 13 x scale; no attenuation for scale <= 0.
    for (const Case& c : {Case{0, 1, 0.8}, Case{3, 1, 0.8}, Case{8, 1, 0.4}, Case{13, 1, 0}, Case{40, 1, 0},
                          Case{9, 3, 0.8}, Case{24, 3, 0.4}, Case{1e6, 0, 0.8}, Case{1e6, -1, 0.8}}) {
        cameraAt(c.camera);
        auto s = rt::make<WorldSoundBase>(area, at(0, 0, 0), 0.8, c.scale);
        EXPECT_NEAR(s->getVol(), c.expected, 1e-12) << c.camera << " " << c.scale;
    }
    // A second screen on the same area: the nearer camera decides.
    auto near = rt::make<quonda::renderer::Camera>();
    near->x = 5;
    ScreensMain::screens->items.emplace_back(
        rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"__area", rt::Dynamic(area)}, {"camera", rt::Dynamic(near)}}));
    cameraAt(100);
    EXPECT_NEAR(rt::make<WorldSoundBase>(area, at(0, 0, 0), 1.0)->getVol(), 0.8, 1e-12);
    // A game screen holds the renderer of the area it shows, not the area.
    ScreensMain::screens->items.back() = rt::Dynamic(rt::make<rt::AnonObj>(
        std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"__area", rt::Dynamic(rt::make<render::AreaRenderer>(rt::Dynamic(area)))}, {"camera", rt::Dynamic(near)}}));
    EXPECT_NEAR(rt::make<WorldSoundBase>(area, at(0, 0, 0), 1.0)->getVol(), 0.8, 1e-12);
    // No screen shows the area: silent unless attenuation is off.
    ScreensMain::screens = nullptr;
    EXPECT_EQ(rt::make<WorldSoundBase>(area, at(0, 0, 0), 1.0, 76923)->getVol(), 0);
    EXPECT_EQ(rt::make<WorldSoundBase>(area, at(0, 0, 0), 1.0, 0)->getVol(), 1.0);
    // Killed: no area, no volume, stopped.
    auto s = rt::make<WorldSoundBase>(area, at(0, 0, 0), 1.0, 0);
    s->stop();
    EXPECT_TRUE(s->isStopped());
    EXPECT_EQ(s->getVol(), 0);
}

TEST_F(WorldSoundTest, OneShotPlaysOnceFollowsTheDistanceAndEndsWhenQuiet) {
    const int32_t listening = listeners();
    // Volume 0: never plays, stopped at once, nothing listens.
    auto mute = rt::make<WorldSound>(area, at(0, 0, 0), rt::String("data/a"), 0.0);
    EXPECT_TRUE(mute->isStopped());
    EXPECT_EQ(listeners(), listening);

    cameraAt(0);
    auto s = rt::make<WorldSound>(area, at(0, 0, 0), rt::String("data/a"), 0.5);
    EXPECT_EQ(s->volume, 0);
    update();  // the first update measures without smoothing and asks for playback
    EXPECT_EQ(s->volume, 0.5);
    EXPECT_FALSE(s->channel);
    cameraAt(8);  // half volume from now on
    update();     // still loading: only the volume moves
    EXPECT_NEAR(s->volume, 0.5 * 0.8 + 0.25 * 0.2, 1e-12);
    loadAll();
    ASSERT_TRUE(s->channel);
    rt::Ref<AudioChannel> c = s->channel;
    update();
    EXPECT_NEAR(c->get_volume(), sfx(s->volume), 1e-6);
    // The camera walks away: the volume falls below the threshold and the sound ends.
    cameraAt(20);
    int n = 0;
    while (!s->isStopped() && n < 200) update(), ++n;
    EXPECT_TRUE(s->isStopped());
    EXPECT_GT(n, 40);  // faded, not cut
    EXPECT_TRUE(c->get_finished());
    EXPECT_FALSE(s->channel);
    EXPECT_EQ(listeners(), listening);
}

TEST_F(WorldSoundTest, OneShotEndsWithItsCarrierItsAreaOrItsPlayback) {
    cameraAt(0);
    // Dropped on its first update when no screen shows the area.
    rt::Ref<rt::ArrayObj> shown = ScreensMain::screens;
    ScreensMain::screens = nullptr;
    auto unseen = rt::make<WorldSound>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    update();
    EXPECT_TRUE(unseen->isStopped());
    loadAll();
    EXPECT_FALSE(unseen->channel);
    ScreensMain::screens = shown;

    // The carrier leaves the area.
    auto o = objectAt(*area, "box", 0, 0, 1);
    auto carried = rt::make<WorldSound>(area, rt::Dynamic(rt::Ref<BaseObject>(o)), rt::String("data/a"), 1.0);
    update();
    loadAll();
    ASSERT_TRUE(carried->channel);
    rt::Ref<AudioChannel> c = carried->channel;
    update();
    EXPECT_FALSE(carried->isStopped());
    o->area = nullptr;
    update();
    EXPECT_TRUE(carried->isStopped());
    EXPECT_TRUE(c->get_finished());

    // The area ends.
    auto fixed = rt::make<WorldSound>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    update(2);
    EXPECT_FALSE(fixed->isStopped());
    area->isInit = false;
    update();
    EXPECT_TRUE(fixed->isStopped());
    area->isInit = true;

    // A file that cannot play: the start callback brings null and the sound ends.
    auto missing = rt::make<WorldSound>(area, at(0, 0, 0), rt::String("data/none"), 1.0);
    update();
    loadAll();
    EXPECT_TRUE(missing->isStopped());

    // The playback finishes: the next update ends the sound.
    auto shortOne = rt::make<WorldSound>(area, at(0, 0, 0), rt::String("data/b"), 1.0);
    update();
    loadAll();
    ASSERT_TRUE(shortOne->channel);
    shortOne->channel->stop();
    update();
    EXPECT_TRUE(shortOne->isStopped());
}

TEST_F(WorldSoundTest, SoundStoppedWhileLoadingStopsTheChannelThatArrives) {
    cameraAt(0);
    auto s = rt::make<WorldSound>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    update();
    s->stop();
    EXPECT_TRUE(s->isStopped());
    loadAll();
    EXPECT_FALSE(s->channel);
    // A channel that arrives for the stopped sound is stopped at once: nothing plays on.
    rt::Dynamic late;
    quonda::sound::SoundManager::playSFX(rt::String("data/b"), false, 1.0, rt::makeFunction([&](rt::Args a) {
                                             late = a[0];
                                             return rt::Dynamic();
                                         }));
    loadAll();
    ASSERT_TRUE(late.as<AudioChannel>());
    EXPECT_FALSE(late.as<AudioChannel>()->get_finished());
    s->start(late);
    EXPECT_TRUE(late.as<AudioChannel>()->get_finished());
    EXPECT_FALSE(s->channel);
}

TEST_F(WorldSoundTest, LoopsOfOneFileShareOneChannelAtTheLoudestVolume) {
    cameraAt(0);
    auto nearLoop = rt::make<WorldSoundLoop>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    auto farLoop = rt::make<WorldSoundLoop>(area, at(8, 0, 0), rt::String("data/a"), 1.0);  // half volume
    rt::Ref<WorldSoundChannel> shared = channelOf("data/a");
    ASSERT_TRUE(shared);
    EXPECT_EQ(nearLoop->channel, shared);
    EXPECT_EQ(farLoop->channel, shared);
    EXPECT_EQ(shared->loops->items.size(), 2u);

    // Loops fade in: target x (1 - 0.8^n).
    update();
    EXPECT_TRUE(shared->waitForSFX);
    loadAll();
    EXPECT_FALSE(shared->waitForSFX);
    ASSERT_TRUE(shared->channel);
    update(2);
    EXPECT_NEAR(nearLoop->volume, 1 - std::pow(0.8, 3), 1e-12);
    EXPECT_NEAR(farLoop->volume, 0.5 * (1 - std::pow(0.8, 3)), 1e-12);
    EXPECT_NEAR(shared->channel->get_volume(), sfx(nearLoop->volume), 1e-6);

    // The near one leaves: the far one alone sets the volume, on the same channel.
    rt::Ref<AudioChannel> playing = shared->channel;
    nearLoop->stop();
    EXPECT_FALSE(nearLoop->channel);
    update();
    EXPECT_EQ(shared->channel, playing);
    EXPECT_NEAR(playing->get_volume(), sfx(farLoop->volume), 1e-6);

    // The last one leaves: the channel stops and its path is free for a fresh channel.
    farLoop->kill();
    EXPECT_TRUE(playing->get_finished());
    EXPECT_FALSE(channelOf("data/a"));
    const int32_t listening = listeners();
    auto again = rt::make<WorldSoundLoop>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    EXPECT_NE(channelOf("data/a"), shared);
    EXPECT_EQ(listeners(), listening + 1);
    again->kill();
    again->kill();  // killing twice changes nothing
    EXPECT_EQ(listeners(), listening);
}

TEST_F(WorldSoundTest, SilentLoopsStayUntilTheirCarrierOrAreaGoes) {
    cameraAt(100);  // out of reach
    auto quiet = rt::make<WorldSoundLoop>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    auto zero = rt::make<WorldSoundLoop>(area, at(0, 0, 0), rt::String("data/a"), 0.0);
    rt::Ref<WorldSoundChannel> shared = channelOf("data/a");
    update(5);
    EXPECT_FALSE(shared->waitForSFX);  // nothing asked for while silent
    EXPECT_FALSE(shared->channel);
    EXPECT_FALSE(quiet->isStopped());
    // The camera comes near: the loop sounds again, the zero-volume one adds nothing.
    cameraAt(0);
    update();
    EXPECT_TRUE(shared->waitForSFX);
    loadAll();
    ASSERT_TRUE(shared->channel);
    rt::Ref<AudioChannel> playing = shared->channel;
    // The camera goes: the playback stops, the loops stay registered.
    cameraAt(100);
    update(60);
    EXPECT_TRUE(playing->get_finished());
    EXPECT_FALSE(shared->channel);
    EXPECT_EQ(shared->loops->items.size(), 2u);
    // A carrier that leaves its area ends its loop; an area that ends, the rest.
    auto o = objectAt(*area, "box", 0, 0, 1);
    auto carried = rt::make<WorldSoundLoop>(area, rt::Dynamic(rt::Ref<BaseObject>(o)), rt::String("data/a"), 1.0);
    o->area = nullptr;
    update();
    EXPECT_TRUE(carried->isStopped());
    EXPECT_EQ(shared->loops->items.size(), 2u);
    area->isInit = false;
    update();
    EXPECT_TRUE(quiet->isStopped() && zero->isStopped());
    EXPECT_FALSE(channelOf("data/a"));
    // By name, a killed loop's volume is a null reference.
    try {
        quiet->updateVolume();
        ADD_FAILURE() << "no error";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Null Object Reference");
    }
}

// A carrier's script that replaces the channel's loop list and the shared kill list while it
// is asked whether it is in its area: the update ends on the lists it began with.
TEST_F(WorldSoundTest, CarrierScriptsThatReplaceTheListsLeaveTheUpdateSound) {
    cameraAt(0);
    rt::Ref<WorldSoundChannel> shared;
    auto carrier = rt::make<rt::AnonObj>();
    carrier->set("inArea", rt::makeFunction(
                               [&](rt::Args) {
                                   if (shared) shared->loops = rt::make<rt::ArrayObj>();
                                   WorldSoundChannel::kill = rt::make<rt::ArrayObj>();
                                   return rt::Dynamic(false);
                               },
                               1));
    rt::make<WorldSoundLoop>(area, rt::Dynamic(carrier), rt::String("data/a"), 1.0);
    auto fixed = rt::make<WorldSoundLoop>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    shared = channelOf("data/a");
    ASSERT_TRUE(shared);
    update();
    EXPECT_TRUE(shared->loops->items.empty());
    EXPECT_FALSE(fixed->isStopped());
}

TEST_F(WorldSoundTest, ChannelEmptiedWhileLoadingStopsTheArrivingPlayback) {
    cameraAt(0);
    auto loop = rt::make<WorldSoundLoop>(area, at(0, 0, 0), rt::String("data/a"), 1.0);
    rt::Ref<WorldSoundChannel> shared = channelOf("data/a");
    update();
    ASSERT_TRUE(shared->waitForSFX);
    loop->kill();
    loadAll();
    EXPECT_FALSE(shared->waitForSFX);
    EXPECT_FALSE(shared->channel);
    // A file that cannot play leaves the channel silent; it asks again on the next update.
    auto missing = rt::make<WorldSoundLoop>(area, at(0, 0, 0), rt::String("data/none"), 1.0);
    rt::Ref<WorldSoundChannel> none = channelOf("data/none");
    update();
    loadAll();
    EXPECT_FALSE(none->waitForSFX);
    EXPECT_FALSE(none->channel);
    update(3);
    loadAll();
    EXPECT_FALSE(missing->isStopped());
    EXPECT_EQ(channelOf("data/none"), none);
    missing->kill();
    EXPECT_FALSE(channelOf("data/none"));
}

TEST_F(WorldSoundTest, ScriptsReachTheSoundsByName) {
    const rt::ClassInfo* kind = rt::ClassRegistry::find("world.WorldSoundLoop");
    ASSERT_TRUE(kind);
    const rt::Dynamic args[] = {rt::Dynamic(area), at(1, 2, 3), rt::Dynamic(rt::String("data/a")), rt::Dynamic(0.5)};
    const rt::Dynamic loop = rt::createInstance(kind, rt::Args(args, 4));
    EXPECT_EQ(rt::toNumber(rt::readMember(loop, "scale", true)), 1.0);
    EXPECT_FALSE(rt::toBool(rt::callMethod(loop, "isStopped", rt::Args())));
    rt::callMethod(loop, "stop", rt::Args());
    EXPECT_TRUE(rt::toBool(rt::callMethod(loop, "isStopped", rt::Args())));
    EXPECT_FALSE(channelOf("data/a"));
    // A loop needs a carrier and a file.
    const rt::Dynamic bad[] = {rt::Dynamic(area), rt::Dynamic(), rt::Dynamic(rt::String("data/a")), rt::Dynamic(0.5)};
    EXPECT_THROW(rt::createInstance(kind, rt::Args(bad, 4)), rt::ScriptException);
    // A fixed place answers with the point it was given.
    auto p = rt::make<quonda::renderer::Point>(0, 0, 0, 7);
    auto fixed = rt::make<StaticPos>(1, 2, 3);
    EXPECT_EQ(fixed->getWorldPosition(p.get()), p.get());
    EXPECT_EQ(p->x + p->y + p->z, 6);
    EXPECT_EQ(p->w, 1);
    EXPECT_TRUE(fixed->inArea(rt::Dynamic()));
}

}  // namespace
}  // namespace world::testing
