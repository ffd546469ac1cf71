// The particle kinds: tile choice, transforms, the generic step and the animation clock.

#include <cmath>

#include "ParticleTest.h"
#include "platform/Image.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/TileAnimation.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::particles::testing {
namespace {

using ParticleKindsTest = ParticleTest;

std::vector<double> transformOf(Particle& p) {
    auto m = rt::make<renderer::Matrix2D>(9, 9, 9, 9, 9, 9);
    p.getTransform(m.get());
    return {m->a, m->b, m->c, m->d, m->tx, m->ty};
}

std::vector<double> tileOf(Particle& p) {
    auto r = rt::make<display::Rectangle2D>(9, 9, 9, 9);
    p.getImageTile(r.get());
    return {rt::toNumber(r->x), rt::toNumber(r->y), rt::toNumber(r->width), rt::toNumber(r->height)};
}

TEST_F(ParticleKindsTest, OnlyTheKindsThatMoveCanStep) {
    testsupport::expectScriptError([] { rt::make<Particle>()->step(1, 0); }, "abstract method, must override");
    testsupport::expectScriptError([] { rt::make<TileParticle>()->step(1, 0); }, "abstract method, must override");
    auto p = rt::make<Particle>();
    p->x = 3, p->y = 4;
    EXPECT_EQ(transformOf(*p), (std::vector<double>{1, 0, 0, 1, 3, 4}));
    EXPECT_EQ(tileOf(*p), (std::vector<double>{9, 9, 9, 9}));
    // The alpha by name is the colour's.
    const rt::Dynamic d(p);
    rt::writeMember(d, "alpha", rt::Dynamic(0.25), true);
    EXPECT_EQ(p->color->a, 0.25);
    EXPECT_EQ(rt::toNumber(rt::readMember(d, "alpha", true)), 0.25);
}

TEST_F(ParticleKindsTest, TileParticlesPlaceHalfTheirTile) {
    auto none = rt::make<TileParticle>();
    EXPECT_EQ(transformOf(*none), (std::vector<double>(6, 0)));
    EXPECT_EQ(tileOf(*none), (std::vector<double>(4, 0)));

    auto p = rt::make<TileParticle>(sheet(4, 2), 1, 1);
    p->x = 10, p->y = 20;
    EXPECT_EQ(tileOf(*p), (std::vector<double>{16, 16, 16, 16}));
    EXPECT_EQ(transformOf(*p), (std::vector<double>{8, 0, 0, 8, 18, 28}));
}

TEST_F(ParticleKindsTest, TileChoiceWithAndWithoutAFrameTable) {
    // Plain sheet: the cell index is the rectangle index; outside it there is no tile and
    // the offsets stay.
    auto p = rt::make<TileParticle>(sheet(4, 2), 3, 1);
    EXPECT_EQ(tileOf(*p), (std::vector<double>{48, 16, 16, 16}));
    p->offsetX = 5;
    p->setTile(sheet(4, 2), -1, 0);
    EXPECT_FALSE(p->tile_rect);
    EXPECT_EQ(p->offsetX, 5);
    p->setTile(sheet(4, 2), 0, 2);
    EXPECT_FALSE(p->tile_rect);
    // Without a sheet nothing changes.
    p->setTile(sheet(4, 2), 1, 0);
    p->setTile(rt::Dynamic(), 2, 0);
    EXPECT_EQ(tileOf(*p), (std::vector<double>{16, 0, 16, 16}));

    // Frame table: entry 1 shows rectangle 3 with offsets; a gap or a cell past the table
    // shows nothing and has no offset.
    auto frames = rt::makeArray(
        {record({{"id", rt::Dynamic(0)}, {"offsetX", rt::Dynamic(0)}, {"offsetY", rt::Dynamic(0)}}),
         record({{"id", rt::Dynamic(3)}, {"offsetX", rt::Dynamic(2)}, {"offsetY", rt::Dynamic(-1)}}), rt::Dynamic(),
         record({{"id", rt::Dynamic(-1)}, {"offsetX", rt::Dynamic(7)}, {"offsetY", rt::Dynamic(7)}})});
    const rt::Dynamic table = sheet(4, 1, 16, 16, rt::Dynamic(frames));
    auto t = rt::make<TileParticle>(table, 1, 0);
    EXPECT_EQ(tileOf(*t), (std::vector<double>{48, 0, 16, 16}));
    EXPECT_EQ(t->offsetX, 2);
    EXPECT_EQ(t->offsetY, -1);
    for (int32_t cell : {2, 9, -1}) {
        t->setTile(table, 1, 0);
        t->setTile(table, cell, 0);
        EXPECT_FALSE(t->tile_rect) << cell;
        EXPECT_EQ(t->offsetX, 0) << cell;
        EXPECT_EQ(t->offsetY, 0) << cell;
    }
    t->setTile(table, 3, 0);
    EXPECT_FALSE(t->tile_rect);
    EXPECT_EQ(t->offsetX, 7);
}

TEST_F(ParticleKindsTest, GenericParticlesScaleAboutTheirPosition) {
    auto bare = rt::make<GenericParticle>();
    EXPECT_EQ(bare->width_, 1);
    EXPECT_EQ(bare->height_, 1);
    bare->x = 10, bare->y = 20, bare->scale = 2, bare->offsetX = 1;
    // scale x scale at (x - scale / 2 + offsetX * scale, y - scale / 2).
    EXPECT_EQ(transformOf(*bare), (std::vector<double>{2, 0, 0, 2, 11, 19}));

    auto tiled = rt::make<GenericParticle>(sheet(4, 2, 16, 8), 0, 0);
    EXPECT_EQ(tiled->width_, 16);
    EXPECT_EQ(tiled->height_, 8);
    tiled->scale = 0.5;
    EXPECT_EQ(transformOf(*tiled), (std::vector<double>{8, 0, 0, 4, -4, -2}));
}

TEST_F(ParticleKindsTest, GenericStepMovesShrinksAndFades) {
    auto p = rt::make<GenericParticle>();
    p->velX = 1, p->velY = -2, p->velZ = 0.5, p->scale_decay = 0.25, p->decay = 0.5;
    EXPECT_TRUE(p->step(1, 0));
    EXPECT_EQ(p->x, 1);
    EXPECT_EQ(p->y, -2);
    EXPECT_EQ(p->z, 0.5);
    EXPECT_EQ(p->scale, 0.75);
    EXPECT_EQ(p->color->a, 0.5);
    EXPECT_FALSE(p->step(1, 0));
    EXPECT_EQ(p->color->a, 0);

    const struct {
        double decay;
        bool colourDecay;
        bool aliveAfterTen;
        double alpha;
    } cases[] = {
        {-1, false, true, 1},    // never fades, never dies
        {0, false, true, 1},     // keeps its alpha
        {0, true, false, -1.5},  // the colour decay takes the alpha
        {-1, true, true, -1.5},  // below zero, but a negative decay keeps it alive
        {0.01, false, true, 0.9},
    };
    for (const auto& c : cases) {
        auto q = rt::make<GenericParticle>();
        q->decay = c.decay;
        if (c.colourDecay) q->color_decay = rt::make<renderer::Color>(0.1, 0, 0, 0.25);
        bool alive = true;
        for (int i = 0; i < 10; ++i) alive = q->step(1, 0);
        EXPECT_EQ(alive, c.aliveAfterTen) << c.decay << " " << c.colourDecay;
        EXPECT_NEAR(q->color->a, c.alpha, 1e-9) << c.decay << " " << c.colourDecay;
    }
    auto tinted = rt::make<GenericParticle>();
    tinted->color_decay = rt::make<renderer::Color>(0.5, 0.25, 2, 0);
    tinted->decay = 0;
    tinted->step(1, 0);
    EXPECT_EQ(tinted->color->r, 0.5);
    EXPECT_EQ(tinted->color->g, 0.75);
    EXPECT_EQ(tinted->color->b, -1);
}

TEST_F(ParticleKindsTest, AnimatedParticlesShowTheirFrames) {
    // Three frames of length 1 at one animation unit per step, each a column further.
    const rt::Dynamic anim = animation({{0, 0, 0, 0, 1}, {1, 0, 2, 0, 1}, {2, 0, 0, 3, 1}}, 1);
    auto p = rt::make<AnimatedParticle>(sheet(4, 2), 0, 1, anim, 10);
    EXPECT_EQ(p->deltaFrame, 1);
    EXPECT_EQ(tileOf(*p), (std::vector<double>{0, 16, 16, 16}));
    p->decay = 0;
    // The clock: 1 is still frame 0 (a boundary belongs to the frame that ends there).
    EXPECT_FALSE(p->advanceFrames(1));
    EXPECT_TRUE(p->advanceFrames(0.5));
    EXPECT_EQ(p->last, 1);
    EXPECT_EQ(tileOf(*p), (std::vector<double>{16, 16, 16, 16}));
    EXPECT_EQ(p->offsetX, 2);
    EXPECT_TRUE(p->advanceFrames(1));
    EXPECT_EQ(p->last, 2);
    // On a plain sheet the offsets of the frame shown replace those of the one before.
    EXPECT_EQ(p->offsetX, 0);
    EXPECT_EQ(p->offsetY, 3);
    // Landing exactly on the period wraps to 0.
    EXPECT_TRUE(p->advanceFrames(0.5));
    EXPECT_EQ(p->frame, 0);
    EXPECT_EQ(p->last, 0);
    EXPECT_EQ(p->offsetY, 0);
}

TEST_F(ParticleKindsTest, AnAnimatedParticleWithoutDecayLivesOnePass) {
    const rt::Dynamic anim = animation({{0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {2, 0, 0, 0, 1}}, 1);
    auto once = rt::make<AnimatedParticle>(sheet(4, 1), 0, 0, anim, 10);
    once->decay = 0;
    EXPECT_TRUE(once->step(1, 0));
    EXPECT_TRUE(once->step(1, 0));
    EXPECT_FALSE(once->step(1, 0));  // the clock wraps from 2 to 0

    auto looping = rt::make<AnimatedParticle>(sheet(4, 1), 0, 0, anim, 10);
    looping->decay = 0.01;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(looping->step(1, 0)) << i;

    // Without an animation the clock never moves and the generic rule alone applies.
    auto still = rt::make<AnimatedParticle>(sheet(4, 1), 0, 0, rt::Dynamic(), 30);
    still->decay = 0;
    EXPECT_EQ(still->deltaFrame, 0.5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(still->step(1, 0));
    EXPECT_EQ(still->frame, 0);
}

TEST_F(ParticleKindsTest, AnimationsThatCannotWrapShowTheirLastFrame) {
    // Frames of length 0: the clock never wraps, the last frame shows from the first step.
    const rt::Dynamic flat = animation({{0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}, 1);
    auto p = rt::make<AnimatedParticle>(sheet(4, 1), 0, 0, flat, 10);
    p->decay = 0;
    EXPECT_TRUE(p->step(1, 0));
    EXPECT_EQ(p->last, 1);
    EXPECT_EQ(tileOf(*p), (std::vector<double>{48, 0, 16, 16}));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(p->step(1, 0));

    // An animation without a frame step of its own and a rate of 0; an animation that a
    // script replaced by something else.
    const rt::Dynamic noStep = animation({{0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}}, 0);
    auto zero = rt::make<AnimatedParticle>(sheet(4, 1), 0, 0, noStep, 0);
    zero->decay = 0;
    EXPECT_TRUE(zero->step(1, 0));
    EXPECT_EQ(zero->last, 0);
    auto odd = rt::make<AnimatedParticle>(sheet(4, 1), 0, 0, record({{"frames", rt::Dynamic(7)}}), 10);
    EXPECT_FALSE(odd->advanceFrames(1));
    EXPECT_EQ(odd->deltaFrame, 10.0 / 60);
}

TEST_F(ParticleKindsTest, AnimationFramesOnAFrameTableSheetAddToTheTilesOffsets) {
    auto frames =
        rt::makeArray({record({{"id", rt::Dynamic(0)}, {"offsetX", rt::Dynamic(1)}, {"offsetY", rt::Dynamic(1)}}),
                       record({{"id", rt::Dynamic(1)}, {"offsetX", rt::Dynamic(4)}, {"offsetY", rt::Dynamic(0)}})});
    const rt::Dynamic table = sheet(2, 1, 16, 16, rt::Dynamic(frames));
    const rt::Dynamic anim = animation({{0, 0, 10, 0, 1}, {1, 0, 20, 0, 1}}, 1);
    auto p = rt::make<AnimatedParticle>(table, 0, 0, anim, 10);
    EXPECT_EQ(p->offsetX, 11);
    EXPECT_TRUE(p->advanceFrames(1.5));
    EXPECT_EQ(p->offsetX, 24);
    EXPECT_EQ(p->offsetY, 0);
    EXPECT_EQ(rt::readMember(rt::Dynamic(p), "__sheet", false).asObject(), table.asObject());
}

TEST_F(ParticleKindsTest, TheEnginesSheetsAndAnimationsServeTheParticles) {
    auto grid = rt::make<tile::AutoTileBitmap>(rt::String("fx"), rt::Dynamic(platform::Image::create(64, 32)), 16, 16);
    grid->loadGrid();
    tile::TileAnimation::setAnimation(rt::String("spin"), view("<animation id='spin' count='3' fps='60'/>"));
    auto p = rt::make<AnimatedParticle>(rt::Dynamic(grid), 0, 1,
                                        rt::Dynamic(tile::TileAnimation::get(rt::String("spin"))), 10);
    EXPECT_EQ(p->deltaFrame, 1);
    EXPECT_EQ(p->width_, 16);
    EXPECT_EQ(tileOf(*p), (std::vector<double>{0, 16, 16, 16}));
    EXPECT_TRUE(p->advanceFrames(1.5));
    EXPECT_EQ(tileOf(*p), (std::vector<double>{16, 16, 16, 16}));
    tile::TileAnimation::reset();
}

}  // namespace
}  // namespace quonda::particles::testing
