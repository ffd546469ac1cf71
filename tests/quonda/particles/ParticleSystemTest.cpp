// The 2D particle effect: stepping by the frame events, standing still while transparent,
// the frame speed, the tint from the definition and leaving the parent when done.

#include "ParticleTest.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/Register.h"
#include "quonda/particles/GenericParticle.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "quonda/particles/ParticleSystem.h"
#include "runtime/Reflect.h"

namespace quonda::particles::testing {
namespace {

// Drives effects without a running frame loop: the stepping tests build a definition from XML, put
// the effect under a container and feed it hand-made enterFrame events whose amount is the step.
// They then look at the number of particles held, a particle's position or the parent link. A
// particle is first moved in the frame after the one that made it, so expected positions and
// deaths lag the spawn by a frame. Where spawns are counted over several frames, a decay of 0
// keeps deaths from hiding them.
class ParticleSystemTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        event::registerClasses();
        lerp::registerClasses();
    }
    // The returned reference keeps the effect alive after it leaves its parent, so a test can
    // still read the empty parent link.
    rt::Ref<ParticleSystem> effect(const std::string& text) {
        auto s = rt::make<ParticleSystem>(definition(text));
        layer->addChild(s.get());
        return s;
    }
    static void frame(ParticleSystem& s, double amount) {
        auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), amount);
        s.handle_frame(e.get());
    }
    static int32_t held(ParticleSystem& s) { return s.system->particleArray()->count(); }

    // Built with the fixture, so before SetUp runs, and new for each test.
    rt::Ref<display::DisplayObjectContainer> layer = rt::make<display::DisplayObjectContainer>();
};

TEST_F(ParticleSystemTest, AnEffectWithATotalLeavesItsParentTheFrameAfterItsLastParticleDied) {
    auto s = effect("<particles power='10' spawnCount='10'><spawn>particle.decay = 0.5;</spawn></particles>");
    frame(*s, 1);
    EXPECT_EQ(held(*s), 10);
    // Alpha starts at 1 and loses 0.5 a step: the spawn frame leaves it at 1, this one at 0.5, the
    // next at 0.
    frame(*s, 1);
    frame(*s, 1);  // all ten die here
    EXPECT_EQ(held(*s), 0);
    EXPECT_EQ(s->parent.get(), layer.get());
    frame(*s, 1);
    EXPECT_FALSE(s->parent);

    // Without a spawnCount there is no total to reach, so the deaths of its particles do not end
    // the effect.
    auto endless = effect("<particles power='10'><spawn>particle.decay = 1;</spawn></particles>");
    for (int i = 0; i < 5; ++i) frame(*endless, 1);
    EXPECT_EQ(endless->parent.get(), layer.get());
}

// Once a finished effect has left its parent and is dropped, nothing of it stays alive.
TEST_F(ParticleSystemTest, AFinishedEffectLeavesNoObjectAlive) {
    const rt::Ref<ParticleInfo> info =
        definition("<particles power='10' spawnCount='10'><spawn>particle.decay = 0.5; particle.velX = 1;</spawn>"
                   "</particles>");
    auto play = [&] {
        auto s = rt::make<ParticleSystem>(info);
        layer->addChild(s.get());
        for (int i = 0; i < 5; ++i) frame(*s, 1);
        EXPECT_FALSE(s->parent);
    };
    // The first run parses the definition's scripts, which the definition keeps.
    play();
    // Collecting before both counts keeps unreachable cycles from being counted as live objects.
    rt::Collector::collect();
    const int64_t before = rt::RefObj::liveCount();
    play();
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

TEST_F(ParticleSystemTest, ATransparentEffectStandsStill) {
    auto s = effect("<particles power='1'><spawn>particle.decay = 0; particle.velX = 1;</spawn></particles>");
    frame(*s, 1);
    ASSERT_EQ(held(*s), 1);
    // The alpha is set on the container, so the effect has to notice transparency that it
    // inherits.
    layer->colorTransform->alpha = 0;
    layer->invalidate(false);
    frame(*s, 1);
    frame(*s, 1);
    EXPECT_EQ(held(*s), 1);
    auto& p = *static_cast<ParticleDisplayable*>(s->displayable.get())->particles->items[0].as<GenericParticle>();
    EXPECT_EQ(p.x, 0);
    layer->colorTransform->alpha = 1;
    layer->invalidate(false);
    // The two transparent frames are not made up for: this frame adds one particle and moves the
    // first by 1.
    frame(*s, 1);
    EXPECT_EQ(held(*s), 2);
    EXPECT_EQ(p.x, 1);
}

TEST_F(ParticleSystemTest, TheFrameSpeedScalesTheStep) {
    auto s = effect("<particles power='1'><spawn>particle.decay = 0; particle.velX = 1;</spawn></particles>");
    s->frameSpeed = 2;
    frame(*s, 1);
    EXPECT_EQ(held(*s), 2);
    // A negative or zero speed neither spawns nor removes, so the count stays at 2.
    s->frameSpeed = -1;
    frame(*s, 1);
    EXPECT_EQ(held(*s), 2);
    s->frameSpeed = 0;
    frame(*s, 1);
    EXPECT_EQ(held(*s), 2);
}

TEST_F(ParticleSystemTest, EffectsOfASheetAreTintedByTheirSprite) {
    auto plain = rt::make<ParticleSystem>(definition("<particles color='ff8000'/>"));
    EXPECT_EQ(plain->colorTransform->green, 1);
    EXPECT_EQ(static_cast<ParticleDisplayable*>(plain->displayable.get())->color, int32_t(0xFFFF8000u));

    auto info = definition("<particles color='ff8000' white='128'/>");
    info->sheet = sheet(1, 1);
    auto tinted = info->create();
    // Each channel is divided by white: 255 / 128 is about 1.99, 128 / 128 is 1 and 0 / 128 is 0.
    EXPECT_EQ(tinted->colorTransform->red, 255 / 128.0);
    EXPECT_EQ(tinted->colorTransform->green, 1);
    EXPECT_EQ(tinted->colorTransform->blue, 0);
    // Made without a definition is a null reference.
    EXPECT_THROW(rt::make<ParticleSystem>(nullptr), rt::ScriptException);
}

}  // namespace
}  // namespace quonda::particles::testing
