// The emitter: spawning by rate and total, the cap on held particles, gravity, the scripts
// and what their failures leave behind.

#include "ParticleTest.h"
#include "quonda/particles/AParticleSystem.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "runtime/Reflect.h"

namespace quonda::particles::testing {
namespace {

// Each call of emitter() replaces both the container and the definition, so the helpers below
// always work on the newest system's particles. A test that needs particles in place must fill the
// container after making the emitter.
class EmitterTest : public ParticleTest {
protected:
    rt::Ref<AParticleSystem> emitter(const std::string& text) {
        array = rt::make<ParticleDisplayable>();
        info = definition(text);
        return rt::make<AParticleSystem>(array.get(), info);
    }
    // Fills the container with n particles that do not fade.
    void fill(int n) {
        for (int i = 0; i < n; ++i) {
            auto p = rt::make<GenericParticle>();
            p->decay = 0;
            array->addParticle(rt::Dynamic(p));
        }
    }
    // An index out of range throws, but the particle must be of the generic kind, since the cast
    // result is dereferenced unchecked.
    GenericParticle& particle(size_t i) { return *array->particles->items.at(i).as<GenericParticle>(); }

    rt::Ref<ParticleDisplayable> array;
    rt::Ref<ParticleInfo> info;
};

TEST_F(EmitterTest, FractionsOfTheRateCarryOverBetweenSteps) {
    auto s = emitter("<particles power='2.5'><spawn>particle.decay = 0;</spawn></particles>");
    // The whole part of the rate is born each step and the fraction is added to `partial`; one
    // more is born only when that exceeds 1. Step 2 reaches exactly 1 and still gives 2. Step 3
    // makes 1.5, so 3 are born and 0.5 stays.
    const int expected[] = {2, 4, 7, 9, 12, 14};
    const double partial[] = {0.5, 1, 0.5, 1, 0.5, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(s->step(1));
        EXPECT_EQ(array->count(), expected[i]) << i;
        EXPECT_EQ(s->partial, partial[i]) << i;
    }
    EXPECT_EQ(s->spawned, 14);
}

TEST_F(EmitterTest, TheTotalEndsTheEffectOnceTheLastParticleHasDied) {
    auto s = emitter("<particles power='100' spawnCount='10'><spawn>particle.decay = 0.5;</spawn></particles>");
    // All 10 are born in the first step, as the total is below the rate of 100. They start at full
    // strength, so a decay of 0.5 kills them on their second update.
    EXPECT_TRUE(s->step(1));
    EXPECT_EQ(array->count(), 10);
    EXPECT_TRUE(s->step(1));  // the particles fade to 0.5; nothing more is born
    EXPECT_EQ(array->count(), 10);
    EXPECT_EQ(s->spawned, 10);
    EXPECT_TRUE(s->step(1));  // they die now
    EXPECT_EQ(array->count(), 0);
    // The step in which the last particle dies still returns true; the end is reported by the next
    // one, which finds nothing held and nothing left to spawn.
    EXPECT_FALSE(s->step(1));

    // The last step spawns only what is left.
    auto few = emitter("<particles power='4' spawnCount='10'><spawn>particle.decay = 0;</spawn></particles>");
    // The steps give 4, 4 and then 2. The total is used up, but the particles do not fade, so the
    // effect goes on.
    for (int i = 0; i < 3; ++i) few->step(1);
    EXPECT_EQ(few->spawned, 10);
    EXPECT_EQ(array->count(), 10);
    EXPECT_TRUE(few->step(1));

    // Without a total the effect never ends by itself, also when empty.
    auto endless = emitter("<particles power='0'/>");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(endless->step(1));
}

TEST_F(EmitterTest, NoMoreThanTheCapIsHeldAfterSpawning) {
    const struct {
        int held;
        // The cap is 512: 510 held leave room for 2 of the 5. A container filled beyond the cap
        // from elsewhere is not trimmed, it just gets no new particles.
        int spawned;
    } cases[] = {{510, 2}, {512, 0}, {600, 0}, {0, 5}};
    for (const auto& c : cases) {
        auto s = emitter("<particles power='5'><spawn>particle.decay = 0;</spawn></particles>");
        fill(c.held);
        s->step(1);
        EXPECT_EQ(s->spawned, c.spawned) << c.held;
        EXPECT_EQ(array->count(), c.held + c.spawned) << c.held;
    }
    // Particles that die in the step still count against the cap in that step.
    auto full = emitter("<particles power='5'><spawn>particle.decay = 0;</spawn></particles>");
    fill(512);
    // A decay of 2 kills them all in the next update. The room is still counted with them in it,
    // so that step spawns nothing and the following one spawns the full 5.
    for (const rt::Dynamic& p : array->particles->items) p.as<GenericParticle>()->decay = 2;
    full->step(1);
    EXPECT_EQ(full->spawned, 0);
    EXPECT_EQ(array->count(), 0);
    full->step(1);
    EXPECT_EQ(array->count(), 5);
    // A rate from data as large as a double holds no more.
    auto huge = emitter("<particles power='1e300'><spawn>particle.decay = 0;</spawn></particles>");
    // The rate is beyond the range of any integer type, so besides the cap the carried fraction is
    // checked to stay between 0 and 1 after two such steps.
    huge->step(1);
    huge->step(1);
    EXPECT_EQ(array->count(), AParticleSystem::MAX_PARTICLES);
    EXPECT_GE(huge->partial, 0);
    EXPECT_LE(huge->partial, 1);
    // Nor does a script that asks for more.
    auto asked = emitter("<particles/>");
    // Calling this directly bypasses the rate, so the cap has to hold inside the spawning itself.
    asked->spawnParticles(100000);
    EXPECT_EQ(array->count(), AParticleSystem::MAX_PARTICLES);
}

TEST_F(EmitterTest, GravityActsBeforeTheParticleMovesAndFollowsTheDefinition) {
    auto s = emitter(
        "<particles power='1' spawnCount='1' gravityX='1' gravityZ='-0.5'>"
        "<spawn>particle.decay = 0; particle.velY = 2;</spawn></particles>");
    s->step(1);  // born after the update: not moved yet
    EXPECT_EQ(particle(0).z, 0);
    s->step(1);
    // Gravity is added to the velocity first and the move uses the result: x is 1 after a single
    // update, where moving first would leave it at 0.
    EXPECT_EQ(particle(0).velX, 1);
    EXPECT_EQ(particle(0).velZ, -0.5);
    EXPECT_EQ(particle(0).x, 1);
    EXPECT_EQ(particle(0).y, 2);
    EXPECT_EQ(particle(0).z, -0.5);
    // A script that changes the definition through "this" changes every system of it.
    auto other = rt::make<AParticleSystem>(array.get(), info);
    // In scripts "this" is the definition, not the system, so a second system of the same
    // definition can change gravity for the first. The velocity already gained stays at -0.5;
    // another step of the old gravity would have made it -1.
    other->evalOrReport(rt::String("this.gravityZ = 0"));
    s->step(1);
    EXPECT_EQ(particle(0).velZ, -0.5);
}

TEST_F(EmitterTest, TheSpawnScriptsSeeTheSystemAndTheNewParticle) {
    auto s = emitter(
        "<particles power='3' spawnCount='3'>"
        "<init>system.vars.set('n', 0);</init>"
        "<spawn x='n * 2' y='1'>n = n + 1; particle.x = n; particle.decay = 0;</spawn></particles>");
    // The variable "particle" is set only while a spawn script runs and is null before and after,
    // so a script run later does not reach the last particle through it.
    EXPECT_EQ(s->vars->get("particle").isNull(), true);
    s->step(1);
    ASSERT_EQ(array->count(), 3);
    // Bare names in the scripts read and write the system's variables, so n counts on from one
    // particle to the next and the third gets 3.
    EXPECT_EQ(particle(2).x, 3);
    EXPECT_EQ(s->vars->get("n").asInt(), 3);
    EXPECT_TRUE(s->vars->get("particle").isNull());
    EXPECT_EQ(s->vars->get("system").as<AParticleSystem>(), s.get());
    EXPECT_EQ(s->vars->get("this").as<ParticleInfo>(), info.get());
}

TEST_F(EmitterTest, CellScriptsAreTruncatedAndTheirFailuresAreSilent) {
    const struct {
        const char* x;
        int32_t column;
    } cases[] = {{"2.7", 2}, {"-2.7", -2}, {"7", 7}, {"null", 0}, {"undefinedName.field", 0}, {"'text'", 0}};
    // The cell is cut toward zero, so -2.7 gives -2 and not -3. A null, a failing script and text
    // that is no number all give 0, and none of them prints anything, unlike the other scripts.
    for (const auto& c : cases) {
        traces.clear();
        // The attribute is in double quotes because one of the scripts contains single quotes.
        auto s = emitter(std::string("<particles power='1'><spawn x=\"") + c.x + "\" y='1'/></particles>");
        // Animated particles keep the cell they were given.
        s->animation = animation({{0, 0, 0, 0, 1}}, 1);
        s->step(1);
        ASSERT_EQ(array->count(), 1) << c.x;
        const auto* p = array->particles->items[0].as<AnimatedParticle>();
        ASSERT_TRUE(p) << c.x;
        EXPECT_EQ(p->column, c.column) << c.x;
        EXPECT_EQ(p->row, 1) << c.x;
        EXPECT_TRUE(traces.empty()) << c.x;
    }
}

TEST_F(EmitterTest, FailingScriptsArePrintedAndTheEffectGoesOn) {
    auto s = emitter(
        "<particles power='2'><init>nothing.here = 1;</init>"
        "<spawn>particle.decay = 0; missing.call();</spawn><updatePos>also.missing = 1;</updatePos></particles>");
    // The init script runs during construction, so its failure is printed before any step. One
    // step then adds a line for each of the two particles, and the position script adds one when
    // updatePos is called; step alone does not run it.
    EXPECT_EQ(traces.size(), 1u);
    s->step(1);
    EXPECT_EQ(array->count(), 2);  // kept although their script failed
    EXPECT_EQ(traces.size(), 3u);
    s->updatePos();
    EXPECT_EQ(traces.size(), 4u);

    traces.clear();
    // A script that cannot be parsed gives null instead of throwing, and its source is printed on
    // a new line after the message.
    EXPECT_TRUE(s->evalOrReport(rt::String("1 +")).isNull());
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces[0].rfind("Script Error: ", 0), 0u) << traces[0];
    EXPECT_NE(traces[0].find("\n1 +"), std::string::npos) << traces[0];
    EXPECT_EQ(rt::toInt(s->evalOrReport(rt::String("2 * 3"))), 6);
    // Scripts reach it as "eval".
    EXPECT_EQ(rt::toInt(s->evalOrReport(rt::String("eval('4 + 1')"))), 5);
}

TEST_F(EmitterTest, AnimatedDefinitionsSpawnAnimatedParticles) {
    auto s = emitter("<particles power='1' animation='nowhere'><spawn>particle.decay = 0;</spawn></particles>");
    // An animation that is not registered is reported and left out.
    EXPECT_TRUE(s->animation.isNull());
    s->animation = animation({{0, 0, 0, 0, 1}}, 0);
    // The definition is read when a particle is born, so a rate set after construction still
    // counts: 30 gives an advance of half a frame per step.
    info->fps = 30;
    s->step(1);
    auto* p = array->particles->items.at(0).as<AnimatedParticle>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->deltaFrame, 0.5);
}

TEST_F(EmitterTest, ASystemWithoutADefinitionEndsWithItsParticles) {
    array = rt::make<ParticleDisplayable>();
    auto s = rt::make<AParticleSystem>(array.get(), nullptr);
    // With no definition there are no script variables and nothing is spawned, but particles
    // already in the container are still updated, so the effect lasts until they are gone.
    EXPECT_FALSE(s->vars);
    EXPECT_FALSE(s->step(1));
    auto p = rt::make<GenericParticle>();
    p->decay = 0.5;
    array->addParticle(rt::Dynamic(p));
    // The particle fades to 0.5, then dies in the second step, which still returns true.
    EXPECT_TRUE(s->step(1));
    EXPECT_TRUE(s->step(1));
    EXPECT_EQ(array->count(), 0);
    EXPECT_FALSE(s->step(1));
    s->updatePos();
}

TEST_F(EmitterTest, ParticlesOfOtherKindsAreSteppedWithoutGravityOrDropped) {
    auto s = emitter("<particles gravityZ='-1'/>");
    array->addParticle(rt::Dynamic(rt::make<TileParticle>()));  // cannot step
    array->addParticle(rt::Dynamic(3));                         // no particle
    auto kept = rt::make<GenericParticle>();
    kept->decay = 0;
    array->addParticle(rt::Dynamic(kept));
    s->step(1);
    // No rate is given, so nothing is born and the one left is the generic particle. The tile
    // particle is dropped after printing its one line, the number without any, and neither stops
    // the update of those after it.
    ASSERT_EQ(array->count(), 1);
    EXPECT_EQ(kept->velZ, -1);
    EXPECT_EQ(tracesStartingWith("abstract method"), 1);
}

}  // namespace
}  // namespace quonda::particles::testing
